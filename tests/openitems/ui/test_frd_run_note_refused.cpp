// The receivables window's debit and transfer runs whose note cannot be made (its file
// cannot be written where it belongs): the run sends nothing out. Printed slips are not
// printed and no receipt is marked issued; collector runs add no item. The box names the
// note's file, and no note is left behind.
#include "ADRFRD.h"

#include "ADRFRD_slips.h"
#include "FrdOrdersSupport.h"
#include "RBX_F_bookmark.h"

#include "../../documents/ui/PdfSupport.h"
#include "QV_Sys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace frdtest;

namespace {

struct Case {
    const char* name;
    ADRFRD_F::SlipKind kind;
    bool clearing;   // collector items, else printed slips
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FrdRunNoteRefused : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(FrdRunNoteRefused, SendsNothingOut)
{
    const Case& c = GetParam();
    const bool debit = c.kind == ADRFRD_F::SlipKind::Debit;
    OrdersEnv env(c.clearing, !debit);
    const QString out = env.dir.path("slips.pdf");
    pdf::ScopedOutput output(out);
    rt::test::Restore<bool> atOnce{QV_Sys::PrnStdFlag, false};
    ADRFRD* w = env.open("DBT");

    // A folder stands where this copy's run note would be written.
    const QString note = QDir(env.client("FIBU2010"))
                             .filePath(RBX_F::RbBookingMarkName("DBT", 1, Year, QCoreApplication::applicationPid(), "ZL"));
    ASSERT_TRUE(QDir().mkpath(note));

    Boxes boxes;
    if (debit) w->PrintLastschriften();
    else w->PrintGutschriften();
    const QString said = boxes.all();
    EXPECT_TRUE(said.contains("der Vermerk des Laufs ließ sich nicht anlegen")) << qPrintable(said);
    EXPECT_TRUE(said.contains(QFileInfo(QV_STD::FileNative(note)).fileName())) << "the box names the note's file\n"
                                                                                  << qPrintable(said);
    EXPECT_FALSE(QFileInfo::exists(out) && QFileInfo(out).size() > 0) << "nothing was printed";
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(OrdersEnv::issued(i)) << Numbers[i - 1];
        EXPECT_EQ(OrdersEnv::items(i), 0) << Numbers[i - 1];
    }
    env.closeWindow();
    EXPECT_TRUE(env.marks().isEmpty()) << qPrintable(env.marks().join(", "));
}

INSTANTIATE_TEST_SUITE_P(Runs, FrdRunNoteRefused,
                         ::testing::Values(Case{"DebitSlips", ADRFRD_F::SlipKind::Debit, false},
                                           Case{"TransferSlips", ADRFRD_F::SlipKind::Transfer, false},
                                           Case{"DebitCollector", ADRFRD_F::SlipKind::Debit, true}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });
