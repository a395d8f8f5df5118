// A product file whose values file was cut: reported with its path, left as it is, and
// no new product is written past the cut.
#include "LgrTestSupport.h"

#include "LGR_F.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using lgrtest::LgrDir;
using lgrtest::readAll;

TEST(LgrValuesCut, ACutValuesFileIsReportedAndLeftByteForByte)
{
    constexpr int ValLen = rt::recordSize<LGR_F::LgrValRecord>();
    struct Case {
        const char* what;
        qsizetype length;   // the values file's length after the cut
    } cases[] = {
        {"1 byte", 1},
        {"3,000 bytes", 3000},
        {"inside the last product", 6 * ValLen + 100},
        {"at the end of the third product", 4 * ValLen},
        {"before the first product", ValLen},
        {"emptied", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LgrDir d;
        const std::vector<int> made = lgrtest::makeProducts(6);
        ASSERT_EQ(made, (std::vector<int>{1, 2, 3, 4, 5, 6}));
        for (int n : made) {
            LGR_F::LgrFile("get", n);
            LGR_F::LgrVal.Preis[0] = 10.0 * n;
            LGR_F::LgrFile("put", n);
        }
        LGR_F::LgrReset();
        const QString path = d.products("LGRVAL.qvd");
        QByteArray bytes = readAll(path);
        ASSERT_EQ(bytes.size(), 7 * ValLen);
        bytes.truncate(c.length);
        rt::test::writeFile(path, bytes);
        const QByteArray master = readAll(d.products("LGRSTM.qvd"));
        {
            // Each refused use tells it.
            const QString told = "Artikeldatei beschädigt: " + QFileInfo(path).absoluteFilePath();
            rt::test::MsgScript boxes{{told}, {told}};
            EXPECT_EQ(LGR_F::LgrFile("open", 0), 0);
            int pos = 0;
            EXPECT_EQ(LGR_F::LgrNewRec(1, pos, 1), 0);
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(readAll(path), bytes);
        EXPECT_EQ(readAll(d.products("LGRSTM.qvd")), master);
    }
}
