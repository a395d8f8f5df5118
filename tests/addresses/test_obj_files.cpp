// The rental object files: records byte for byte, creation, rent figures on read and
// write, the use counter, refused and damaged files, the move of the older files and
// the object lock between two copies.
#include "AdrTestSupport.h"

#include "OBJ_F.h"
#include "CommandWordCheck.h"

#include <gtest/gtest.h>

using namespace OBJ_F;
using adrtest::golden;
using adrtest::readAll;
using adrtest::writeAll;

namespace {

// The object functions work on shared global records, so these are emptied before and after each
// test. The destructor's clear() runs before the base class is torn down.
struct ObjDir : adrtest::AdrDir {
    ObjDir() { clear(); }
    ~ObjDir() { clear(); }
    static void clear()
    {
        ObjReset();
        ObjHead = ObjHeadRecord();
        ObjHeadVal = ObjValRecord();
        ObjUnit = ObjUnitRecord();
        ObjVal = ObjValRecord();
    }
    QString obj(const QString& name = QString()) const { return client("OBJEKT/" + name); }
    // Record numbers in the file count from 1 and the first record belongs to the object itself,
    // so unit n is record n + 1.
    QByteArray record(const QString& file, int n) const { return adrtest::fileRecord(obj(file), n, 768); }
    // An object of count units, every unit empty.
    void makeObject(int count) const
    {
        // The count must be stored before the units, because a unit above ObjHead.Anzahl is not
        // written. Reading the header first also creates the files when there are none.
        ObjFile("get", 1, 0);
        ObjHead.Anzahl = qint16(count);
        ObjFile("put", 1, 0);
        ObjFile("init", 1);
        for (int n = 1; n <= count; ++n) ObjFile("put", 1, n);
    }
};

// Unit n with the given rent parts and VAT key, as the writer leaves it.
void putUnit(int n, int vatKey, double base, double heat, double oper, std::initializer_list<double> surcharges)
{
    // Unit n must lie within the object's count, otherwise the write is dropped. The buffers are
    // blanked first so that values of the previous unit don't get into this one.
    ObjFile("init", 1);
    ObjUnit.Bez = QString("Wohnung %1").arg(n);
    ObjUnit.UstIdx = qint16(vatKey);
    ObjVal.Wert[1][4] = base;
    ObjVal.Wert[1][5] = heat;
    ObjVal.Wert[1][8] = oper;
    // The surcharges take the places from 9 upwards, one for each value given; the writer adds
    // them up into place 6.
    int i = 9;
    for (double s : surcharges) ObjVal.Wert[1][i++] = s;
    ObjFile("put", 1, n);
}

// Has to agree field by field with ObjUnit.bin, so a change here needs the stored bytes changed
// too. Years count from 1900, as the 129 of MieteSeit and the 2029 in the text show. The first
// tenancy ends on 29 February 2028, the day before the second begins.
ObjUnitRecord goldenUnit()
{
    ObjUnitRecord u;
    u.Bez = "Whg. 3 li., 2. OG Süd";
    u.Bez2 = "Balkon, Keller Nr. 7";
    u.MtrNr[0] = 12;
    u.MtrNr[1] = 15;
    u.MtrVon[0] = rt::PackedDate(120, 4, 1);
    u.MtrVon[1] = rt::PackedDate(128, 3, 1);
    u.MtrBis[0] = rt::PackedDate(128, 2, 29);
    u.EgtNr[0] = 4;
    u.EgtVon[0] = rt::PackedDate(110, 1, 1);
    u.UstIdx = 1;
    u.MieteSeit = rt::PackedDate(129, 7, 1);
    u.Text = "Mieterhöhung zum 01.07.2029";
    return u;
}

} // namespace

TEST(ObjRecords, NewHeaderAndZeroValuesMatchGoldenBytes)
{
    ObjHeadRecord h;
    h.Tag = "JX";
    h.Version = 9900;
    EXPECT_EQ(rt::encodeRecord(h), golden("ObjHeadNew.bin"));
    EXPECT_EQ(rt::encodeRecord(ObjValRecord()), golden("ObjValZero.bin"));
    // The offsets pin the layout on disk. A field inserted or resized before one of these places
    // would shift it and make existing files unreadable.
    EXPECT_EQ(rt::fieldOffset<ObjHeadRecord>("Slot2Nr"), 62);
    EXPECT_EQ(rt::fieldOffset<ObjHeadRecord>("Reserve"), 110);
    EXPECT_EQ(rt::fieldOffset<ObjHeadRecord>("Text"), 480);
}

TEST(ObjRecords, UnitWithSlotsLateDatesAndUmlautMatchesGoldenBytes)
{
    const QByteArray want = golden("ObjUnit.bin");
    ASSERT_EQ(want.size(), 768);
    // Compared as hex text so that a failure prints the differing bytes in readable form.
    EXPECT_EQ(rt::encodeRecord(goldenUnit()).toHex().toStdString(), want.toHex().toStdString());
    const ObjUnitRecord back = rt::decodeRecord<ObjUnitRecord>(want);
    EXPECT_EQ(back.Bez.trimmed(), QString("Whg. 3 li., 2. OG Süd"));
    EXPECT_EQ(back.MtrVon[1], rt::PackedDate(128, 3, 1));
    EXPECT_EQ(back.MieteSeit, rt::PackedDate(129, 7, 1));
    // Encoding the decoded record again must give the same bytes, which shows that reading and
    // rewriting a unit loses nothing, padding included.
    EXPECT_EQ(rt::encodeRecord(back), want);
    EXPECT_EQ(rt::fieldOffset<ObjUnitRecord>("EgtNr"), 194);
    EXPECT_EQ(rt::fieldOffset<ObjUnitRecord>("UstIdx"), 290);
    EXPECT_EQ(rt::fieldOffset<ObjUnitRecord>("MieteSeit"), 477);
}

TEST(ObjFiles, FirstOpenCreatesHeaderAndZeroObjectValues)
{
    ObjDir d;
    EXPECT_EQ(ObjFile("exist", 1), 0);
    EXPECT_EQ(ObjFile("open", 1), 1);
    // Closed before the files are compared from outside. The "exist" question further up answered
    // 0 and had not created them.
    ObjFile("close", 1);
    EXPECT_EQ(ObjFile("exist", 1), 1);
    EXPECT_EQ(readAll(d.obj("OBJSTM.qvd")), golden("ObjHeadNew.bin"));
    EXPECT_EQ(readAll(d.obj("OBJVAL.qvd")), golden("ObjValZero.bin"));
    // A single read creates them as well, in another client company.
    EXPECT_EQ(ObjFile("get", 2, 0), 0);
    EXPECT_EQ(ObjHead.Tag.str(), "JX");
    EXPECT_EQ(ObjHead.Anzahl, 0);
    EXPECT_EQ(readAll(d.data("MDT002/OBJEKT/OBJSTM.qvd")), golden("ObjHeadNew.bin"));
}

TEST(ObjFiles, UnitIsWrittenAndReadBackByteForByte)
{
    ObjDir d;
    d.makeObject(2);
    ObjUnit = goldenUnit();
    ObjVal = ObjValRecord();
    ObjFile("put", 1, 2);
    // Unit 2 is record 3, behind the header and unit 1.
    EXPECT_EQ(d.record("OBJSTM.qvd", 3), golden("ObjUnit.bin"));
    // Blanks the buffers, otherwise the comparison would pass on what was left from the write even
    // if the read did nothing.
    ObjFile("init", 1);
    ObjFile("get", 1, 2);
    EXPECT_EQ(rt::encodeRecord(ObjUnit), golden("ObjUnit.bin"));
}

TEST(ObjFiles, RentFiguresOnRead)
{
    ObjDir d;
    // The VAT key of a unit is the index into this table: key 1 means 19 percent, key 2 means 7
    // percent. Keys outside its ten places, like 12 and -3, must count as no VAT.
    QV_FIL::UstSatz = {0, 19, 7, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        int mode, vatKey;
        double sur, vat, total;
    } cases[] = {
        {"no VAT", 0, 0, 15.00, 0, 655.00},
        {"19 percent", 0, 1, 15.00, 124.45, 779.45},
        {"19 percent, EUR", 2, 1, 15.00, 124.45, 779.45},
        // Stored in DM, rounded at whole cents of the euro: 7.67, 63.63 and 398.53 EUR.
        {"19 percent, DM shown in EUR", 1, 1, 15.0012161, 124.4494629, 779.4569299},
        {"VAT key above the rate table", 0, 12, 15.00, 0, 655.00},
        {"negative VAT key", 0, -3, 15.00, 0, 655.00},
    };
    d.makeObject(1);
    // The net is 500 + 60 + 80 + 15 = 655, 19 percent of it 124.45 and the total 779.45. In the DM
    // case each figure is rounded in euros and converted back: 15 / 1.95583 gives 7.67, and 7.67 *
    // 1.95583 = 15.0012161.
    for (const Case& c : cases) {
        rt::test::Restore mode(QV_STD::WhgModus, c.mode);
        putUnit(1, c.vatKey, 500.00, 60.00, 80.00, {10.00, 5.00});
        // putUnit leaves its figures in the buffer; emptying it makes sure that the values checked
        // come from the read.
        ObjVal = ObjValRecord();
        ObjFile("get", 1, 1);
        EXPECT_NEAR(ObjVal.Wert[1][6], c.sur, 1e-7) << c.name;
        EXPECT_NEAR(ObjVal.Wert[1][7], c.vat, 1e-7) << c.name;
        EXPECT_NEAR(ObjVal.Wert[1][0], c.total, 1e-7) << c.name;
        // Compared exactly, since the read may derive places 0, 6 and 7 but must leave the base
        // rent as stored.
        EXPECT_EQ(ObjVal.Wert[1][4], 500.00) << c.name;
    }
}

// The surcharges 10.00 + 5.004 are summed and rounded to 15.00, while the single surcharge keeps
// its 5.004. The total is then 500 + 60 + 15 + 42.42 + 80 = 697.42.
TEST(ObjFiles, WriteRecomputesSurchargesAndTotalAndKeepsTheVat)
{
    ObjDir d;
    d.makeObject(3);
    ObjFile("init", 1);
    ObjVal.Wert[1][4] = 500.00;
    ObjVal.Wert[1][5] = 60.00;
    ObjVal.Wert[1][8] = 80.00;
    ObjVal.Wert[1][9] = 10.00;
    ObjVal.Wert[1][15] = 5.004;
    ObjVal.Wert[1][6] = 999;      // stale figures the writer must not keep
    ObjVal.Wert[1][0] = 1;
    ObjVal.Wert[1][7] = 42.42;    // VAT as the caller left it
    ObjVal.Wert[0][13] = 120.00;  // house money and the carried arrays stay as given
    ObjVal.Wert[4][2] = 7.5;
    ObjFile("put", 1, 3);
    // Decoded straight from the file, because reading through ObjFile would compute the VAT again
    // and hide what was stored. Unit 3 is record 4 here as well.
    const ObjValRecord stored = rt::decodeRecord<ObjValRecord>(d.record("OBJVAL.qvd", 4));
    EXPECT_DOUBLE_EQ(stored.Wert[1][6], 15.00);
    EXPECT_DOUBLE_EQ(stored.Wert[1][7], 42.42);
    EXPECT_DOUBLE_EQ(stored.Wert[1][0], 500.00 + 60.00 + 15.00 + 42.42 + 80.00);
    EXPECT_DOUBLE_EQ(stored.Wert[1][15], 5.004);
    EXPECT_DOUBLE_EQ(stored.Wert[0][13], 120.00);
    EXPECT_DOUBLE_EQ(stored.Wert[4][2], 7.5);
}

// The number of units in the header is the limit for both directions. A read above it returns 0
// and empties the buffers, so a caller that ignores the result doesn't go on with the previous
// unit.
TEST(ObjFiles, UnitOutsideTheCountIsNeitherReadNorWritten)
{
    ObjDir d;
    d.makeObject(2);
    const QByteArray before = readAll(d.obj("OBJSTM.qvd"));
    putUnit(3, 0, 500, 0, 0, {});
    EXPECT_EQ(readAll(d.obj("OBJSTM.qvd")), before);
    // Marks the buffers so that emptying them can be told from leaving them alone.
    ObjUnit.Bez = "stale";
    ObjVal.Wert[1][4] = 9;
    EXPECT_EQ(ObjFile("get", 1, 3), 0);
    EXPECT_EQ(ObjUnit.Bez.trimmed(), "");
    EXPECT_EQ(ObjVal.Wert[1][4], 0);
    EXPECT_EQ(ObjUnit.MieteSeit, rt::PackedDate());
}

// "ot" returns 1 when it really opens the files and 0 when they are open already; the files are
// closed when the matching last "ct" brings the counter to 0.
TEST(ObjFiles, UseCounterNestsOpens)
{
    ObjDir d;
    // No waiting on a refused open, so the box appears at once.
    rt::test::Restore patience(QV_STD::FileOpenPatienceMs, 0);
    // The files are open while a second open of OBJSTM.qvd by this process is refused.
    auto held = [&] {
        rt::test::MsgScript boxes{{"ist gesperrt!", rt::Answer::Cancel}};
        const int nr = QV_STD::FileOpen("r", d.obj("OBJSTM.qvd"), 768);
        QV_STD::FileClose(nr);
        return nr == 0;
    };
    EXPECT_EQ(ObjFile("ot", 1), 1);
    EXPECT_EQ(ObjFile("ot", 1), 0);
    EXPECT_EQ(ObjFile("get", 1, 0), 0);   // reads within the caller's bracket
    EXPECT_EQ(ObjFile("ct", 1), 0);
    EXPECT_TRUE(held());
    EXPECT_EQ(ObjFile("ct", 1), 0);
    // Were the counter to fall to -1 here, the next "ot" would bring it to 0 and not to 1, and the
    // following check of an opening would fail.
    EXPECT_EQ(ObjFile("ct", 1), 0);       // below 0 nothing happens
    EXPECT_EQ(ObjFile("ot", 1), 1);
    // "close" drops the counter as well, whatever its height, so the next "ot" opens anew.
    ObjFile("close", 1);
    EXPECT_EQ(ObjFile("ot", 1), 1);
    ObjFile("ct", 1);
}

// Both files have to open or the whole open fails, and the unit file must not be changed when just
// the value file is held.
TEST(ObjFiles, CancelledOpenFailsAndWritesNothing)
{
    ObjDir d;
    rt::test::Restore patience(QV_STD::FileOpenPatienceMs, 0);
    d.makeObject(1);
    putUnit(1, 0, 500, 60, 80, {});
    const QByteArray stm = readAll(d.obj("OBJSTM.qvd"));
    const QByteArray val = readAll(d.obj("OBJVAL.qvd"));
    // Another open that denies writing holds OBJVAL.qvd.
    const int other = QV_STD::FileOpen("r", d.obj("OBJVAL.qvd"), 768);
    ASSERT_GT(other, 0);
    {
        // One box for each of the four calls below that need the files: "open", "ot", "get" and
        // "put". A call that tried twice, or not at all, would upset the script.
        rt::test::MsgScript boxes{{"OBJVAL.qvd", rt::Answer::Cancel},
                                  {"OBJVAL.qvd", rt::Answer::Cancel},
                                  {"OBJVAL.qvd", rt::Answer::Cancel},
                                  {"OBJVAL.qvd", rt::Answer::Cancel}};
        EXPECT_EQ(ObjFile("open", 1), 0);
        EXPECT_EQ(ObjFile("ot", 1), 0);
        ObjUnit.Bez = "stale";
        ObjVal.Wert[1][4] = 9;
        // A failed read empties the buffers just as a unit outside the count does.
        EXPECT_EQ(ObjFile("get", 1, 1), 0);
        EXPECT_EQ(ObjUnit.Bez.trimmed(), "");
        EXPECT_EQ(ObjVal.Wert[1][4], 0);
        // A changed unit in the buffer, so a write that got through would show in the bytes
        // compared at the end.
        ObjUnit.Bez = "neu";
        ObjFile("put", 1, 1);
        EXPECT_TRUE(boxes.done());
    }
    QV_STD::FileClose(other);
    EXPECT_EQ(readAll(d.obj("OBJSTM.qvd")), stm);
    EXPECT_EQ(readAll(d.obj("OBJVAL.qvd")), val);
    // The counter stayed 0: the next "ot" opens.
    EXPECT_EQ(ObjFile("ot", 1), 1);
    ObjFile("ct", 1);
}

TEST(ObjFiles, DamagedHeaderIsReportedWithItsPathAndNeverWritten)
{
    ObjDir d;
    // Makes the OBJEKT folder, which must be there before the file is written into it.
    ObjDataDir(1);
    QByteArray bad = golden("ObjHeadNew.bin");
    // Changes the first letter of the tag, by which a header is recognised.
    bad[0] = 'Q';
    writeAll(d.obj("OBJSTM.qvd"), bad);
    {
        rt::test::MsgScript boxes{{"Objektdatei beschädigt: "}, {"Objektdatei beschädigt: "}};
        EXPECT_EQ(ObjFile("open", 1), 0);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_TRUE(boxes.seen()[0].text.contains("MDT001/OBJEKT/OBJSTM.qvd")) << qPrintable(boxes.seen()[0].text);
        // The buffer now holds a good header, so the write is refused because of the file on disk
        // and not because of what would be written. It reports a second time.
        ObjHead = ObjHeadRecord();
        ObjHead.Tag = "JX";
        ObjFile("put", 1, 0);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(readAll(d.obj("OBJSTM.qvd")), bad);
    // The value file gets no content either, so a damaged header stops the open before the zero
    // values are laid down.
    EXPECT_EQ(readAll(d.obj("OBJVAL.qvd")), QByteArray());
}

// Each file moves on its own: one that can't be copied or whose target exists stays where it is,
// and the others still go. The result is 1 as soon as something was moved and 0 otherwise.
TEST(ObjFiles, OlderFilesMoveIntoTheObjectFolder)
{
    struct Case {
        const char* name;
        QStringList old;          // files in the client directory
        QStringList present;      // targets already in OBJEKT
        QStringList blocked;      // targets that cannot be written (a folder of that name)
        int result;
        QStringList moved;        // sources gone, their content now in OBJEKT
    } cases[] = {
        {"old files only", {"OBJSTM.001", "OBJVAL.001", "ObjBild.jpg", "MEBild001.jpg", "MEBild002.jpg"}, {}, {}, 1,
         {"OBJSTM.001", "OBJVAL.001", "ObjBild.jpg", "MEBild001.jpg"}},
        {"target present", {"OBJSTM.001", "OBJVAL.001"}, {"OBJSTM.qvd"}, {}, 1, {"OBJVAL.001"}},
        {"copy failing", {"OBJSTM.001", "OBJVAL.001"}, {}, {"OBJVAL.qvd"}, 1, {"OBJSTM.001"}},
        {"nothing to move", {}, {}, {}, 0, {}},
    };
    auto target = [](const QString& old) {
        // The object files change their ending, OBJSTM.001 becoming OBJSTM.qvd, while pictures
        // keep their names.
        return old.startsWith("OBJ") ? old.left(7) + "qvd" : old;
    };
    for (const Case& c : cases) {
        ObjDir d;
        ObjDataDir(1);
        for (const QString& f : c.old) writeAll(d.client(f), ("old " + f).toUtf8());
        for (const QString& f : c.present) writeAll(d.obj(f), "kept");
        // A folder of the target's name makes the copy fail on all platforms without touching
        // access rights.
        for (const QString& f : c.blocked) ASSERT_TRUE(QDir().mkpath(d.obj(f)));
        EXPECT_EQ(ObjSchemaMigrate(1), c.result) << c.name;
        for (const QString& f : c.old) {
            const bool moved = c.moved.contains(f);
            // The source may disappear only after its content has arrived. For a failed copy or a
            // target already present it must still be there.
            EXPECT_EQ(QFileInfo::exists(d.client(f)), !moved) << c.name << " " << qPrintable(f);
            if (moved) {
                EXPECT_EQ(readAll(d.obj(target(f))), ("old " + f).toUtf8()) << c.name;
            }
        }
        for (const QString& f : c.present) EXPECT_EQ(readAll(d.obj(f)), "kept") << c.name;
        for (const QString& f : c.blocked) EXPECT_TRUE(QFileInfo(d.obj(f)).isDir()) << c.name;
        // The number in the picture's name has to match the client company, so client 1 takes
        // MEBild001.jpg and leaves MEBild002.jpg.
        EXPECT_FALSE(QFileInfo::exists(d.obj("MEBild002.jpg"))) << c.name;
    }
    ObjDir d;
    // There is no client 0, so nothing is done.
    EXPECT_EQ(ObjSchemaMigrate(0), 0);
}

TEST(ObjFiles, FirstOpenTakesTheOlderFiles)
{
    ObjDir d;
    QByteArray head = golden("ObjHeadNew.bin");
    // Sets the low byte of ObjHead.Anzahl directly in the stored header, as the read below
    // confirms.
    head[4] = 2;   // two units
    QByteArray units = head + golden("ObjUnit.bin") + golden("ObjUnit.bin");
    writeAll(d.client("OBJSTM.001"), units);
    // Three value records: one for the object and one for each of the two units.
    writeAll(d.client("OBJVAL.001"), golden("ObjValZero.bin").repeated(3));
    // The older files alone are enough for "exist" to answer 1. A fresh header in their place
    // would lose the two units.
    EXPECT_EQ(ObjFile("exist", 1), 1);
    ObjFile("get", 1, 0);
    EXPECT_EQ(ObjHead.Anzahl, 2);
    ObjFile("get", 1, 2);
    EXPECT_EQ(ObjUnit.Bez.trimmed(), QString("Whg. 3 li., 2. OG Süd"));
    EXPECT_FALSE(QFileInfo::exists(d.client("OBJSTM.001")));
    // The bytes are the same as before the move, so neither moving nor reading rewrites the
    // records.
    EXPECT_EQ(readAll(d.obj("OBJSTM.qvd")), units);
}

TEST(ObjFiles, FieldNames)
{
    ObjDir d;
    EXPECT_EQ(ObjFile("feld", 1), 1);
    EXPECT_EQ(ObjAreaNames[0], "Gesamtfläche");
    EXPECT_EQ(ObjAreaNames[7], "Freier WB");
    EXPECT_EQ(ObjKeyNames[0], "GFL-Gesamtfläche");
    EXPECT_EQ(ObjKeyNames[15], "VT4-Anteil");
    EXPECT_UNKNOWN_COMMAND(ObjFile("nonsense", 1), 0);
}

// Collects places 5 and 8 of each unit's rent figures. The vectors count from 0, so unit 1 is at
// index 0, and false means that there are no object files.
TEST(ObjFiles, PrepaymentsOfAllUnits)
{
    ObjDir d;
    std::vector<double> hkv, bkv;
    EXPECT_FALSE(ObjPrepayments(1, hkv, bkv));
    EXPECT_EQ(ObjFile("exist", 1), 0);   // asking creates nothing
    d.makeObject(2);
    putUnit(1, 0, 500, 30.00, 100.00, {});
    putUnit(2, 0, 400, 45.50, 0.25, {});
    ASSERT_TRUE(ObjPrepayments(1, hkv, bkv));
    EXPECT_EQ(hkv, (std::vector<double>{30.00, 45.50}));
    EXPECT_EQ(bkv, (std::vector<double>{100.00, 0.25}));
}

TEST(ObjMultiUser, ObjectLockHeldByAnotherCopy)
{
    ObjDir d;
    // No waiting for the lock, so a refusal shows its box at once.
    rt::test::Restore patience(QV_FIL::RecLockPatienceMs, 0);
    auto other = rt::test::spawnHelper("obj", d.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("lock"), "1");
    {
        rt::test::MsgScript boxes{{"Daten in Bearbeitung!", rt::Answer::Cancel}};
        EXPECT_EQ(ObjFile("lock", 1), 0);
        EXPECT_EQ(boxes.seen()[0].title, "Datenzugriff..");
    }
    // Gives back nothing, as the lock was refused; the call is harmless here and the other copy
    // then releases its own lock.
    ObjFile("unlock", 1);
    ASSERT_EQ(other->send("unlock"), "0");
    EXPECT_EQ(ObjFile("lock", 1), 1);
    ASSERT_EQ(other->send("lock"), "0");   // the helper's box is answered Cancel
    ObjFile("unlock", 1);
    // A copy that dies holding the lock leaves it free.
    ASSERT_EQ(other->send("lock"), "1");
    // The helper gets no chance to unlock; the operating system frees the locks of a process when
    // it ends.
    other->kill();
    EXPECT_EQ(ObjFile("lock", 1), 1);
    ObjFile("unlock", 1);
}
