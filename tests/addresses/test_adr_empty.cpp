// Empty address and rental object files: one that is there with 0 bytes is opened as a
// new file, and the user is told once, with its path, that it was empty; a missing one
// is made without a word.
#include "AdrTestSupport.h"
#include "OBJ_F.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>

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
