// Empty address and rental object files: one that is there with 0 bytes is opened as a
// new file, and the user is told once, with its path, that it was empty; a missing one
// is made without a word.
#include "AdrTestSupport.h"
#include "OBJ_F.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstring>
#include <functional>
#include <string>

namespace {

struct Kind {
    const char* name;                       // the name the notice gives
    std::function<QString(const adrtest::AdrDir&)> path;
    std::function<int()> open;              // 1 when opened
    std::function<void()> close;
    int newSize;                            // bytes of the new file's header
};

const Kind kinds[] = {
    {"Adressdatei", [](const adrtest::AdrDir& d) { return d.book("KRDSTM.qvd"); },
     [] { return ADR_F::AdrFile("open"); }, [] { ADR_F::AdrFile("close"); }, 256},
    {"Objektdatei", [](const adrtest::AdrDir& d) { return d.dir.data() + "/MDT001/OBJEKT/OBJSTM.qvd"; },
     [] { return OBJ_F::ObjFile("open", 1); }, [] { OBJ_F::ObjFile("close", 1); }, OBJ_F::ObjRecLen},
};

} // namespace

TEST(EmptyFiles, AnEmptyAddressOrObjectFileIsMadeNewAndToldOnceWithItsPath)
{
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        adrtest::AdrDir d("KRD");
        const QString path = k.path(d);
        rt::test::writeFile(path, QByteArray());
        {
            rt::test::MsgScript boxes{rt::test::Expect(QString(k.name) + " war leer und wurde neu angelegt: "
                                                       + QFileInfo(path).absoluteFilePath())};
            EXPECT_EQ(k.open(), 1);
            k.close();
            EXPECT_EQ(k.open(), 1);   // now a file with its header: nothing more is said
            k.close();
            EXPECT_TRUE(boxes.done());
        }
        const QByteArray bytes = rt::test::readFile(path);
        ASSERT_EQ(bytes.size(), k.newSize);
        EXPECT_EQ(bytes.left(2), QByteArray("JX"));
    }
}

TEST(EmptyFiles, AMissingAddressOrObjectFileIsMadeWithoutAWord)
{
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        adrtest::AdrDir d("KRD");
        const QString path = k.path(d);
        ASSERT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(k.open(), 1);   // the test main fails any box
        k.close();
        EXPECT_EQ(rt::test::readFile(path).size(), k.newSize);
    }
}

// A rental object file cut inside its header or a unit has lost part of a unit: it is
// told with its path and left as it is.
TEST(EmptyFiles, AnObjectFileCutInsideAUnitIsToldAndLeftAsItIs)
{
    struct Case {
        const char* name;
        const char* file;
        int cutTo;
    } cases[] = {
        {"units cut inside the second unit", "OBJSTM.qvd", 2 * OBJ_F::ObjRecLen + 100},
        {"units cut inside the header", "OBJSTM.qvd", 40},
        {"values cut inside a unit", "OBJVAL.qvd", 2 * OBJ_F::ObjRecLen + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adrtest::AdrDir d("KRD");
        ASSERT_EQ(OBJ_F::ObjFile("open", 1), 1);
        OBJ_F::ObjFile("get", 1, 0);
        OBJ_F::ObjHead.Anzahl = 2;
        OBJ_F::ObjFile("put", 1, 0);
        for (int n = 1; n <= 2; ++n) {
            OBJ_F::ObjFile("init", 1);
            OBJ_F::ObjUnit.Bez = QString("Wohnung %1").arg(n);
            OBJ_F::ObjFile("put", 1, n);
        }
        OBJ_F::ObjFile("close", 1);
        const QString dir = d.dir.data() + "/MDT001/OBJEKT/";
        ASSERT_EQ(rt::test::readFile(dir + "OBJSTM.qvd").size(), 3 * OBJ_F::ObjRecLen);
        const QString path = dir + c.file;
        const QByteArray bytes = rt::test::readFile(path).left(c.cutTo);
        rt::test::writeFile(path, bytes);
        const QByteArray stm = rt::test::readFile(dir + "OBJSTM.qvd");
        const QByteArray val = rt::test::readFile(dir + "OBJVAL.qvd");
        {
            // Each use that opens the files finds the damage again.
            rt::test::MsgScript boxes{rt::test::Expect("Objektdatei beschädigt: "),
                                      rt::test::Expect("Objektdatei beschädigt: "),
                                      rt::test::Expect("Objektdatei beschädigt: ")};
            EXPECT_EQ(OBJ_F::ObjFile("open", 1), 0);
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_TRUE(boxes.seen()[0].text.contains(QString("MDT001/OBJEKT/") + c.file)) << qPrintable(boxes.seen()[0].text);
            OBJ_F::ObjFile("get", 1, 1);
            OBJ_F::ObjFile("put", 1, 1);
            EXPECT_TRUE(boxes.done());
        }
        OBJ_F::ObjFile("close", 1);
        EXPECT_EQ(rt::test::readFile(dir + "OBJSTM.qvd"), stm);
        EXPECT_EQ(rt::test::readFile(dir + "OBJVAL.qvd"), val);
    }
}

// An address header counts no number whose address the file does not hold (a new address
// is written before its number is counted): a count ahead of the file is a file cut at a
// record boundary or a header that is not the file's, damage, told with its path and left
// as it is, also where the read would otherwise store the working year in a header
// without one. An object header counts units that need not be written yet (a unit's
// record is written when its rent is first set), so any count beyond its file is sound.
TEST(EmptyFiles, AHeaderCountingFurtherAheadThanCopiesCanWriteIsDamage)
{
    struct Count {
        const char* name;
        int offset;     // of the count in the header
        int tolerated;  // records the header may count beyond the file
        bool bounded;   // a count further ahead is damage
    };
    const Count counts[] = {
        {"Adressdatei", rt::fieldOffset<ADR_F::AdrHeadRecord>("RecMax"), 0, true},
        {"Objektdatei", rt::fieldOffset<OBJ_F::ObjHeadRecord>("Anzahl"), 0, false},
    };
    struct Case {
        const char* name;
        int beyond;     // records the header counts beyond what is tolerated
        bool damaged;
    } cases[] = {
        {"as far ahead as tolerated", 0, false},
        {"one further", 1, true},
        {"two further", 2, true},
        {"a hundred further", 100, true},
    };
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kinds[k].name) + ": " + c.name);
            adrtest::AdrDir d("KRD");
            const QString path = kinds[k].path(d);
            ASSERT_EQ(kinds[k].open(), 1);
            kinds[k].close();
            QByteArray bytes = rt::test::readFile(path);
            ASSERT_EQ(bytes.size(), kinds[k].newSize);   // the header alone
            const qint16 count = qint16(counts[k].tolerated + c.beyond);
            std::memcpy(bytes.data() + counts[k].offset, &count, 2);
            if (k == 0) {
                // Every number in use, and no working year yet.
                std::memcpy(bytes.data() + rt::fieldOffset<ADR_F::AdrHeadRecord>("anzd"), &count, 2);
                bytes.replace(rt::fieldOffset<ADR_F::AdrHeadRecord>("Jahr"), 2, QByteArray(2, '\0'));
            }
            rt::test::writeFile(path, bytes);
            const bool damaged = counts[k].bounded && c.damaged;
            rt::test::MsgScript boxes;
            if (damaged) boxes.add(rt::test::Expect(QString(kinds[k].name) + " beschädigt: "));
            EXPECT_EQ(kinds[k].open(), damaged ? 0 : 1);
            if (k == 0) ADR_F::AdrFile("get", 0);
            kinds[k].close();
            EXPECT_TRUE(boxes.done());
            if (damaged) {
                ASSERT_EQ(boxes.seen().size(), 1u);
                EXPECT_TRUE(boxes.seen()[0].text.contains(QFileInfo(path).fileName())) << qPrintable(boxes.seen()[0].text);
                EXPECT_EQ(rt::test::readFile(path), bytes);
            }
        }
    }
}
