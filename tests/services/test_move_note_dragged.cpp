// A move's note that carries what the move drags along as bytes (a payment link each,
// for a receipt book) reads back whole with them, is refused when cut or changed, and a
// note that drags no bytes keeps the form that every build reads.
#include "MoveNote.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

constexpr int Len = 8;

MoveNote::Note note(const QByteArray& dragged)
{
    MoveNote::Note n;
    n.recLen = Len;
    n.before = 3;
    n.first = 2;
    n.head = QByteArray("HEADER03");
    n.records = QByteArray("RECORD-3");
    n.drags = dragged.isEmpty() ? 0 : 2;
    n.dragged = dragged;
    return n;
}

struct Case {
    const char* name;
    QByteArray dragged;
    void (*spoil)(QByteArray& b);   // what happens to the note on disk (null: nothing)
    MoveNote::Found found;
    char version;                   // the form written
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const QByteArray Links = QByteArray("\x01\x00\x00\x00\x05\x00\x04\x00", 8) + QByteArray("X-1       ABC\x02\x00", 15);

const Case Cases[] = {
    {"NothingDraggedKeepsTheOlderForm", {}, nullptr, MoveNote::Found::Whole, 2},
    {"DraggedBytesComeBackWhole", Links, nullptr, MoveNote::Found::Whole, 3},
    {"CutInTheDraggedBytesIsDamaged", Links, [](QByteArray& b) { b.remove(b.size() - 5, 1); }, MoveNote::Found::Damaged, 3},
    {"OneBitOfALinkChangedIsDamaged", Links, [](QByteArray& b) { b[b.size() - 20] = char(b[b.size() - 20] ^ 0x01); },
     MoveNote::Found::Damaged, 3},
    {"LengthOfTheDraggedBytesChangedIsDamaged", Links, [](QByteArray& b) { b[23] = char(b[23] + 1); }, MoveNote::Found::Damaged, 3},
};

class MoveNoteDragged : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(MoveNoteDragged, ReadsBackWholeOrIsRefused)
{
    const Case& c = GetParam();
    QTemporaryDir t;
    const QString p = t.filePath("RBDBT24.001.MOV");
    const MoveNote::Note written = note(c.dragged);
    ASSERT_TRUE(MoveNote::place(p, written));
    QByteArray b = rt::test::readAll(p);
    EXPECT_EQ(b.left(2), "MN");
    EXPECT_EQ(b[2], c.version);
    if (c.spoil) {
        c.spoil(b);
        ASSERT_TRUE(rt::test::writeAll(p, b));
    }
    MoveNote::Note read;
    ASSERT_EQ(MoveNote::read(p, Len, read), c.found);
    if (c.found != MoveNote::Found::Whole) return;
    EXPECT_EQ(read.before, 3);
    EXPECT_EQ(read.first, 2);
    EXPECT_EQ(read.head, written.head);
    EXPECT_EQ(read.records, written.records);
    EXPECT_EQ(read.drags, written.drags);
    EXPECT_EQ(read.dragged, c.dragged);
    EXPECT_EQ(read.after(), 2);
}

INSTANTIATE_TEST_SUITE_P(Forms, MoveNoteDragged, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });
