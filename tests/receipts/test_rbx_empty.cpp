// Empty receipt, payment and open-item books: a book that is there with 0 bytes is
// opened as a new one, and the user is told once, with its path, that it was empty.
// A book that is not there at all is made without a word.
#include "RbxTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>

using namespace RBX_F;
using namespace rbxtest;

namespace {

struct Book {
    const char* kind;     // the name the notice gives
    const char* file;     // the book's name in the year directory of client 1, 2024
    int recLen;
    std::function<int(const QString&, int)> command;   // the kind's command procedure
    std::function<void()> select;                      // sets the group in its header buffer
};

const Book books[] = {
    {"Belegbuch", "RBDBT24.001", 384, [](const QString& c, int n) { return RbFile(c, 1, 124, n); },
     [] { RbHead.Gruppe = "DBT"; }},
    {"Zahlungsbuch", "ZBDBT24.001", 256, [](const QString& c, int n) { return ZbFile(c, 1, 124, n); },
     [] { ZbHead.Gruppe = "DBT"; }},
    {"OP-Datei", "OPDBT24.001", 384, [](const QString& c, int n) { return OpFile(c, 1, 124, n); },
     [] { OpHead.Gruppe = "DBT"; }},
};

} // namespace

TEST(RbxEmpty, AnEmptyBookIsMadeNewAndToldOnceWithItsPath)
{
    for (const Book& b : books) {
        SCOPED_TRACE(b.kind);
        RbxDir d;
        const QString path = d.year(1, 124, b.file);
        rt::test::writeFile(path, QByteArray());
        b.select();
        {
            rt::test::MsgScript boxes{
                rt::test::Expect(QString(b.kind) + " war leer und wurde neu angelegt: "
                                 + QFileInfo(path).absoluteFilePath())};
            EXPECT_EQ(b.command("open", 0), 1);
            b.command("close", 0);
            // Opened again, the book holds its header and nothing more is said.
            EXPECT_EQ(b.command("open", 0), 1);
            b.command("close", 0);
            EXPECT_TRUE(boxes.done());
        }
        const QByteArray bytes = rt::test::readFile(path);
        ASSERT_EQ(bytes.size(), b.recLen);
        EXPECT_EQ(bytes.left(2), QByteArray("JX"));
    }
}

TEST(RbxEmpty, AMissingBookIsMadeWithoutAWord)
{
    for (const Book& b : books) {
        SCOPED_TRACE(b.kind);
        RbxDir d;
        const QString path = d.year(1, 124, b.file);
        b.select();
        ASSERT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(b.command("open", 0), 1);   // the test main fails any box
        b.command("close", 0);
        EXPECT_EQ(rt::test::readFile(path).size(), b.recLen);
    }
}
