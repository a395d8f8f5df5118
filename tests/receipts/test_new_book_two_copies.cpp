// Two copies opening the same person book at once: a book that is not there yet appears
// whole, with its header, so the other copy never takes it for an emptied one; and a
// book another copy appends to while it is checked is never told damaged.
#include "RbxTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>

using namespace RBX_F;
using namespace rbxtest;

namespace {

struct Book {
    const char* kind;    // the helper's name of the book
    const char* file;    // the book's name in the year directory of client 1, 2024
    int recLen;
    std::function<int(const QString&)> command;
};

const Book Books[] = {
    {"RB", "RBDBT24.001", 384, [](const QString& c) { RbHead.Gruppe = "DBT"; return RbFile(c, 1, 124, 0); }},
    {"ZB", "ZBDBT24.001", 256, [](const QString& c) { ZbHead.Gruppe = "DBT"; return ZbFile(c, 1, 124, 0); }},
    {"OP", "OPDBT24.001", 384, [](const QString& c) { OpHead.Gruppe = "DBT"; return OpFile(c, 1, 124, 0); }},
};

} // namespace

// One copy stops when its open has found the book it went to make; the other opens the
// same book meanwhile. Neither is told the book was empty, and the book holds one header.
TEST(NewBookTwoCopies, NeitherIsToldANewBookWasEmpty)
{
    for (const Book& b : Books) {
        SCOPED_TRACE(b.kind);
        RbxDir d;
        const QString path = d.year(1, 124, b.file);
        ASSERT_FALSE(QFileInfo::exists(path));
        auto first = rt::test::spawnHelper("book-open-and-stop", d.dir, QStringList{b.kind, "DBT"});
        ASSERT_TRUE(first->ready()) << "the first copy found its book";
        EXPECT_EQ(b.command("open"), 1);   // the test main fails any box
        b.command("close");
        EXPECT_EQ(first->send("go"), "1|") << "the first copy opened it without a box";
        first->finish();
        const QByteArray bytes = readAll(path);
        EXPECT_EQ(bytes.size(), b.recLen);
        EXPECT_EQ(bytes.left(2), "JX");
    }
}

// While this copy checks a book it has just found, another appends a receipt to it: the
// header then counts a record this copy's look at the length did not see. The book is
// sound and opens without a box.
TEST(NewBookTwoCopies, AnAppendDuringTheCheckIsNoDamage)
{
    RbxDir d;
    fillBook("DBT", {receipt("R-1", 100.0, 19.0)});
    RbFile("close", 1, 124, 0);
    const QString path = d.year(1, 124, "RBDBT24.001");
    QString failed;
    OnBookFound = [&](const QString&) {
        OnBookFound = nullptr;
        // The other copy appends one receipt ("A1") and is done before this open goes on.
        auto other = rt::test::spawnHelper("book-append", d.dir, QStringList{"RB", "DBT", "1", "124", "1", "0", "50"});
        failed = other->send("done");
        other->finish();
    };
    RbHead.Gruppe = "DBT";
    EXPECT_EQ(RbFile("open", 1, 124, 0), 1);   // the test main fails any box
    OnBookFound = nullptr;
    EXPECT_EQ(failed, "0") << "the other copy appended its receipt";
    RbFile("get", 1, 124, 0);
    EXPECT_EQ(RbHead.AnzDat, 2);
    RbFile("get", 1, 124, 2);
    EXPECT_EQ(Rb.BelNr.str().trimmed(), "A1");
    RbFile("close", 1, 124, 0);
    EXPECT_EQ(readAll(path).size(), 3 * 384);
}
