// An address book whose master counts more addresses than it holds (cut at a record
// boundary): every use refuses it as damaged, and "Reparieren" mends it.
#include "AdrOps.h"
#include "AdrTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace ADR_F;
using adrtest::AdrDir;
using adrtest::readAll;
using adrtest::writeAll;

// Nine addresses, the master cut behind the sixth (or its header's count raised past the
// file's end): the repair takes the header's counts to the six the file holds, names the
// numbers it no longer counts, and keeps the index unless asked; the book then reads its
// addresses and takes the next new one as number 7.
TEST(AdrRepairAhead, RepairSetsTheCountsToTheRecordsTheFileHoldsAndTheBookWorksAgain)
{
    struct Case {
        const char* what;
        int made;           // addresses made before the cut
        bool dropIndex;     // the answer to "Soll die Index-Datei neu erstellt werden?"
        QString dropped;    // the numbers the box names, and that they are counted no more
    } cases[] = {
        {"cut behind the sixth of nine, index kept", 9, false,
         "die Nummern 7 bis 9 ohne Datensatz in der Datei. Sie werden nicht mehr gezählt."},
        {"cut behind the sixth of nine, index dropped", 9, true,
         "die Nummern 7 bis 9 ohne Datensatz in der Datei. Sie werden nicht mehr gezählt."},
        {"cut behind the sixth of seven", 7, false, "die Nummer 7 ohne Datensatz in der Datei. Sie wird nicht mehr gezählt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdrDir d("DBT");
        for (int i = 1; i <= c.made; ++i) {
            int fu = 0;
            ASSERT_EQ(AdrNewRec(1, fu, 1, [&] { Adr.Name = "Name " + QString::number(i); }), i);
        }
        IDX_F::IdxFile("close", QString());
        AdrReset();
        const QString master = d.book("DBTSTM.qvd");
        const QByteArray whole = readAll(master);
        ASSERT_TRUE(writeAll(master, whole.left(7 * 256)));
        const QString dix = QDir(d.book()).absoluteFilePath("DBTSTM.dix");
        const bool indexThere = QFile::exists(dix);
        {
            rt::test::MsgScript boxes{{"Adressdatei beschädigt: " + QFileInfo(master).absoluteFilePath()}};
            EXPECT_EQ(AdrFile("open"), 0) << "refused before the repair";
            EXPECT_TRUE(boxes.done());
        }
        AdrReset();
        bool asked = false, told = false;
        {
            rt::test::MsgScript boxes{{"Adressdatei " + QFileInfo(master).absoluteFilePath() + ":\r\nDer Kopf zählte "
                                       + c.dropped}};
            EXPECT_TRUE(AdrOps::Repair([&] { asked = true; return c.dropIndex; }, [&] { told = true; }));
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_TRUE(asked);
        EXPECT_EQ(told, c.dropIndex);
        EXPECT_EQ(QFile::exists(dix), indexThere && !c.dropIndex);
        ASSERT_EQ(AdrFile("open"), 1);
        AdrFile("get", 0);
        EXPECT_EQ(AdrHead.RecMax, 6);
        EXPECT_EQ(AdrHead.anzd, 6);
        for (int i = 1; i <= 6; ++i) {
            AdrFile("get", i);
            EXPECT_EQ(Adr.Name.str().trimmed(), "Name " + QString::number(i));
        }
        AdrFile("close");
        int fu = 0;
        EXPECT_EQ(AdrNewRec(1, fu, 1, [] { Adr.Name = "Neu"; }), 7);
        AdrFile("get", 7);
        EXPECT_EQ(Adr.Name.str().trimmed(), "Neu");
        AdrFile("get", 0);
        EXPECT_EQ(AdrHead.RecMax, 7);
        EXPECT_EQ(AdrHead.anzd, 7);
    }
}

// A master damaged otherwise (cut inside a record) is not repaired: the repair says so
// through the damage box, changes no file and keeps the index.
TEST(AdrRepairAhead, ADamagedMasterIsNotRepairedAndItsIndexStays)
{
    AdrDir d("DBT");
    for (int i = 1; i <= 3; ++i) {
        int fu = 0;
        ASSERT_EQ(AdrNewRec(1, fu, 1), i);
    }
    IDX_F::IdxFile("close", QString());
    AdrReset();
    const QString master = d.book("DBTSTM.qvd");
    const QByteArray cut = readAll(master).left(3 * 256 + 100);
    ASSERT_TRUE(writeAll(master, cut));
    const QString dix = QDir(d.book()).absoluteFilePath("DBTSTM.dix");
    const QByteArray index = readAll(dix);
    rt::test::MsgScript boxes{{"Adressdatei beschädigt: " + QFileInfo(master).absoluteFilePath()}};
    bool asked = false;
    EXPECT_FALSE(AdrOps::Repair([&] { asked = true; return true; }, [] {}));
    EXPECT_TRUE(boxes.done());
    EXPECT_FALSE(asked);
    EXPECT_EQ(readAll(master), cut);
    EXPECT_EQ(readAll(dix), index);
}
