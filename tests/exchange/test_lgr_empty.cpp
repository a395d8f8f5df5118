// Empty and cut product master files: an empty one is opened as a new file and the user
// is told once, with its path; one cut inside its header or a product, or whose header
// counts more products than it holds (a new product is written before its number is
// counted), is told and left as it is.
#include "LgrTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstring>
#include <functional>

using namespace LGR_F;
using lgrtest::LgrDir;

namespace {

void setHead(QByteArray& b, const char* field, int value)
{
    const qint16 v = qint16(value);
    std::memcpy(b.data() + rt::fieldOffset<LgrHeadRecord>(field), &v, 2);
}

} // namespace

TEST(LgrEmpty, AnEmptyMasterFileIsMadeNewAndToldOnceWithItsPath)
{
    LgrDir d;
    const QString path = d.products("LGRSTM.qvd");
    rt::test::writeFile(path, QByteArray());
    {
        rt::test::MsgScript boxes{
            rt::test::Expect("Artikeldatei war leer und wurde neu angelegt: " + QFileInfo(path).absoluteFilePath())};
        EXPECT_EQ(LgrFile("open"), 1);
        LgrFile("close");
        EXPECT_EQ(LgrFile("open"), 1);   // a file with its header now: nothing more is said
        LgrFile("close");
        EXPECT_TRUE(boxes.done());
    }
    const QByteArray bytes = rt::test::readFile(path);
    ASSERT_EQ(bytes.size(), 256);
    EXPECT_EQ(bytes.left(2), QByteArray("JX"));
}

TEST(LgrEmpty, AMissingMasterFileIsMadeWithoutAWord)
{
    LgrDir d;
    EXPECT_EQ(LgrFile("open"), 1);   // the test main fails any box
    LgrFile("close");
    EXPECT_EQ(rt::test::readFile(d.products("LGRSTM.qvd")).size(), 256);
}

TEST(LgrEmpty, ACutMasterFileIsToldAndLeftAsItIs)
{
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
    } cases[] = {
        {"cut inside the header after its tag", [](QByteArray& b) { b.truncate(2); }},
        {"cut inside the header", [](QByteArray& b) { b.truncate(200); }},
        {"cut inside a product", [](QByteArray& b) { b.truncate(2 * 256 + 17); }},
        // A file cut at a product's boundary: the header counts 3, the file holds 1. The
        // read would store the working year in a header without one.
        {"counting 3 products and holding 1, no year",
         [](QByteArray& b) {
             setHead(b, "SatzZahl", 3);
             setHead(b, "Anzahl", 3);
             setHead(b, "Jahr", 0);
             b.truncate(2 * 256);
         }},
        {"counting one product more than it holds",
         [](QByteArray& b) {
             setHead(b, "SatzZahl", 3);
             setHead(b, "Anzahl", 3);
         }},
        {"cut at a product's boundary far behind its count",
         [](QByteArray& b) {
             setHead(b, "SatzZahl", 100);
             setHead(b, "Anzahl", 100);
             b.truncate(256);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LgrDir d;
        ASSERT_EQ(LgrFile("open"), 1);
        for (int n = 1; n <= 2; ++n) {
            LgrFile("init");
            LgrStm.Code = QString::number(n);
            LgrFile("put", n);
        }
        LgrFile("recreate");
        LgrFile("close");
        const QString path = d.products("LGRSTM.qvd");
        QByteArray bytes = rt::test::readFile(path);
        ASSERT_EQ(bytes.size(), 3 * 256);
        ASSERT_EQ(rt::decodeRecord<LgrHeadRecord>(bytes.left(256)).SatzZahl, 2);
        c.damage(bytes);
        rt::test::writeFile(path, bytes);
        {
            rt::test::MsgScript boxes{rt::test::Expect("Artikeldatei beschädigt: ")};
            EXPECT_EQ(LgrFile("open"), 0);
            EXPECT_TRUE(boxes.done());
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_TRUE(boxes.seen()[0].text.contains("PRODUKTE/LGRSTM.qvd")) << qPrintable(boxes.seen()[0].text);
        }
        EXPECT_EQ(rt::test::readFile(path), bytes);
    }
}
