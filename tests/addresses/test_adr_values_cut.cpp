// An address book whose values file was cut: reported with its path, left as it is, and
// no new address is written past the cut.
#include "AdrTestSupport.h"

#include <gtest/gtest.h>

using namespace ADR_F;
using adrtest::AdrDir;
using adrtest::readAll;
using adrtest::writeAll;

TEST(AdrValuesCut, ACutValuesFileIsReportedAndLeftByteForByte)
{
    constexpr int ValLen = rt::recordSize<AdrValRecord>();
    struct Case {
        const char* what;
        qsizetype length;   // the values file's length after the cut
    } cases[] = {
        {"1 byte", 1},
        {"3,000 bytes", 3000},
        {"inside the last address", 6 * ValLen + 100},
        {"at the end of the fourth address", 5 * ValLen},
        {"before the first address", ValLen},
        {"emptied", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdrDir d("DBT");
        for (int i = 1; i <= 6; ++i) {
            int fu = 0;
            ASSERT_EQ(AdrNewRec(1, fu, 1, [&] { AdrVal.Telefon = "0711 " + QString::number(i); }), i);
        }
        AdrReset();
        const QString path = d.book("DBTVAL.qvd");
        QByteArray bytes = readAll(path);
        ASSERT_EQ(bytes.size(), 7 * ValLen);
        bytes.truncate(c.length);
        ASSERT_TRUE(writeAll(path, bytes));
        const QByteArray master = readAll(d.book("DBTSTM.qvd"));
        {
            rt::test::MsgScript boxes{{"Adressdatei beschädigt: " + QFileInfo(path).absoluteFilePath()}};
            EXPECT_EQ(AdrFile("open"), 0);
            int fu = 0;
            EXPECT_EQ(AdrNewRec(1, fu, 1), 0);
            EXPECT_EQ(AdrFile("get", 2), 0);
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(readAll(path), bytes);
        EXPECT_EQ(readAll(d.book("DBTSTM.qvd")), master);
    }
}
