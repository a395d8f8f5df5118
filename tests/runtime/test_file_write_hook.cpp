#include "File.h"
#include "FileWriteHook.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using rt::test::TempDataDir;

// The hook sees each write of file data before it reaches the file.
TEST(FileWriteHook, CalledBeforeEachWriteAndCut)
{
    TempDataDir dir;
    const QString p = dir.data() + "/W.DAT";
    static std::vector<qint64> sizes;
    sizes.clear();
    rt::OnFileWrite = [](const rt::File& f) { sizes.push_back(f.size()); };
    {
        rt::File f;
        ASSERT_TRUE(f.open(p, rt::File::ReadWrite, true));
        EXPECT_EQ(f.readAt(0, 4), QByteArray());
        EXPECT_TRUE(f.writeRecord(1, "abcd"));
        EXPECT_TRUE(f.writeRecord(2, "efgh"));
        EXPECT_TRUE(f.resize(4));
        f.lock(0, 1);
        f.unlock(0, 1);
    }
    rt::OnFileWrite = nullptr;
    EXPECT_EQ(sizes, (std::vector<qint64>{0, 4, 8}));
}

// A copy killed by the hook at its k-th write leaves the writes before it and none after.
// The helper writes four records and then cuts the file to two ("write-killed" of
// tests/helper/runtime_helpers.cpp).
TEST(FileWriteHook, CopyKilledAtItsKthWrite)
{
    const struct {
        int k;
        QByteArray left;
    } cases[] = {
        {1, ""},
        {3, "rec1rec2"},
        {4, "rec1rec2rec3"},
        {5, "rec1rec2rec3rec4"},
        {0, "rec1rec2"},
    };
    for (const auto& c : cases) {
        TempDataDir dir;
        const QString p = dir.data() + "/K.DAT";
        auto copy = rt::test::spawnHelper("write-killed", dir, QStringList{p, QString::number(c.k)});
        ASSERT_TRUE(copy->ready()) << "k " << c.k;
        copy->finish();
        EXPECT_EQ(rt::test::readFile(p), c.left) << "killed at write " << c.k;
    }
}
