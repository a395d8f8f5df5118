// An address import cut by the end of its copy: the new address's number is counted
// together with the whole address, so the book never keeps a blank one ("00002", no
// name) that nobody is told of.
#include "AdrOps.h"
#include "AdrTestSupport.h"
#include "ADR_U.h"
#include "IDX_F.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ADR_F;
using adrtest::AdrDir;

namespace {

void named(int n, const QString& name)
{
    int fu = 0;
    ASSERT_EQ(AdrNewRec(1, fu, 1), n);
    AdrFile("get", n);
    Adr.Name = name;
    ASSERT_EQ(AdrFile("put", n), 1);
}

} // namespace

TEST(AdrImportCut, AnImportKilledOnceItsNumberIsCountedLeavesTheWholeAddress)
{
    struct Case {
        const char* name;
        std::function<void()> before;   // the book before the import
        int recMax;                     // afterwards
    } cases[] = {
        {"a new number", [] { named(1, "Debitor Eins"); }, 2},
        {"a number a deletion freed",
         [] {
             named(1, "Debitor Eins");
             named(2, "Debitor Alt");
             AdrFile("get", 0);
             AdrHead.aktsm = 0;
             const QString master = AdrHead.Grp.str() + "STM";
             ASSERT_EQ(IDX_F::IdxFile("ot", master, AdrHead.RecMax), 1);
             ASSERT_EQ(AdrFile("lock", 0), 1);
             int fu = 0;
             EXPECT_EQ(AdrOps::RemoveOne(2, AdrHead.Jahr, AdrHead.Jahr, fu), 1);
             AdrFile("unlock");
             IDX_F::IdxFile("ct", master);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdrDir d("DBT");
        c.before();
        AdrDir::reset();
        AdrHead.Grp = "DBT";
        auto other = rt::test::spawnHelper("adrimportstop", d.dir, QStringList{"DBT", "Importiert"});
        ASSERT_TRUE(other->ready());
        other->kill();

        // The next open finds the header counting the address, and the address whole
        // (the test main fails any box).
        ASSERT_EQ(AdrFile("get", 0), 1);
        EXPECT_EQ(AdrHead.RecMax, c.recMax);
        EXPECT_EQ(AdrHead.anzd, 2);
        ASSERT_EQ(AdrFile("get", 2), 1);
        EXPECT_EQ(Adr.Name.str().trimmed(), "Importiert");
        EXPECT_EQ(Adr.Code.str().trimmed(), "00002");
        EXPECT_EQ(adrtest::indexEntries("DBTSTM", 2), (std::vector<int>{1, 2}));
        AdrFile("close");
    }
}
