/*
 * Takes payment orders from the collector through a clearing run and checks the written DTAUS1
 * file, the message boxes and what the collector holds afterwards. A run has a fixed order: build
 * a PayEnv or MediumEnv, add orders, set target path and disk flag in CLEARING::V, let MakeAufDat
 * choose ordering account and kind of payment, then let MakeDisk write that choice. readDtaus
 * takes the file apart again, so that counts, sums and texts can be compared with the orders.
 * Collector, CLEARING::V and mount answer are global, so each test depends on its environment
 * object to reset them.
 */
#include "Codec.h"
#include "DtausReader.h"
#include "PaymentsTestSupport.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <limits>

using rt::test::Expect;
using rt::test::MsgScript;
using namespace ZVX_U;

namespace {

// The name takes the first 27 characters and the town follows. The flag true also cuts a longer
// name, so the town starts at character 28 in either case.
QString emp(const QString& name, const QString& town) { return name.leftJustified(27, ' ', true) + town; }

// Lays the parts out in blocks of 27 characters, the way the file splits them: the first block is
// the purpose in the payment record, and a later block that is not blank becomes an extension. The
// last part is neither padded nor cut.
QString zweck(const QString& p1, const QString& p2 = QString(), const QString& p3 = QString())
{
    return p1.leftJustified(27, ' ', true) + p2.leftJustified(27, ' ', true) + p3;
}

// The first part has 26 characters and gets one blank, so "Teilzahlung" starts at character 28 and
// is the one extension expected.
const QString Ext1 = zweck("Rechnung 4711 vom 1.3.2026", "Teilzahlung");
// The first part fills its 27 characters exactly, and both later parts hold text, which gives two
// extensions.
const QString Ext2 = zweck("nebenkosten abrechnung 2025", "objekt seestraße 12", "wohnung 3 og links");
// The blank middle part must not become an extension of its own.
const QString Ext3Only = zweck("Lastschrift Hausgeld", "", "Objekt Mai 2026");

// Three transfers and two debits of one ordering account, in mixed order.
void fixture()
{
    // The last argument numbers the orders 1 to 5 by their place, and collectorItems reads these
    // numbers back: 1, 3 and 4 are transfers, 2 and 5 debits. A failed ASSERT_TRUE leaves only
    // this function, not the test that called it.
    ASSERT_TRUE(addItem(zvxItem("Z", emp("Jörg Müller", "Kassel"), "100 200 30", "1234567", 195.58,
                                "Miete März 2026", 1)));
    ASSERT_TRUE(addItem(zvxItem("L", emp("Hans Ott", "Kassel"), "520 503 53", "9988776655", 80.0,
                                Ext3Only, 2)));
    ASSERT_TRUE(addItem(zvxItem("Z", emp("Ágnes Kovács", "Wien"), "200 505 50", "12-3456/7890",
                                1250.0, Ext1, 3)));
    ASSERT_TRUE(addItem(zvxItem("Z", emp("Žiga Šalek „Bau\"", "Linz"), "700 901 00", "555000",
                                33.33, Ext2, 4)));
    ASSERT_TRUE(addItem(zvxItem("L", emp("Eva Roth", "Kassel"), "520 503 53", "42", 19.99,
                                "Hausgeld", 5)));
}

// Looks in the data directory, whatever ZielPfad says. An absent file comes back as "<missing>",
// which the tests of aborted runs compare with.
QByteArray target(const PayEnv& env) { return rt::test::readFile(env.dir.data() + "/DTAUS1"); }

// Returns the EmpNr of the remaining orders in collector order, and through anyMarked whether one
// of them still has bit 0 of Status set. Callers pass in true, so a false afterwards was really
// set here.
std::vector<int> collectorItems(bool& anyMarked)
{
    std::vector<int> nrs;
    anyMarked = false;
    // A collector that does not open gives an empty list and no mark, so the mark says something
    // only together with the expected list.
    if (ZvxOpen() != 1) return nrs;
    ZvxGetHead();
    // Positions count from 1, as 0 is not an order here. ZvxGet refills the global Zvx, so number
    // and status are read before the next call.
    for (int i = 1; i <= ZvxHead.Anzahl; ++i) {
        ZvxGet(i);
        nrs.push_back(Zvx.EmpNr);
        anyMarked = anyMarked || (Zvx.Status & 1);
    }
    ZvxClose();
    return nrs;
}

// Expected names in the encoding of the file. It has one byte per character, so padding the
// encoded bytes to 27 equals padding the text; Š, Ž and „ show that Latin-1 would not be enough.
QByteArray cp1252(const char* utf8) { return rt::toCp1252(QString::fromUtf8(utf8)); }

} // namespace

// Empties the collector in two runs, transfers first and then debits, once with amounts written as
// DM (mode 0) and once as euro (mode 1). The stored files fix every byte, while the single checks
// below tell which field is off when one differs.
TEST(Clearing, GoldenFilesOfTransfersAndDebitsInBothCurrencies)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        PayEnv env;
        QV_STD::WhgModus = mode;
        fixture();
        // Must follow the construction of PayEnv, which clears CLEARING::V. With DiskFlag 0 no
        // medium takes part and the file goes to the target directory only.
        CLEARING::V.ZielPfad = QV_Sys::DataPath;
        CLEARING::V.DiskFlag = 0;
        CLEARING::MakeAufDat();
        ASSERT_EQ(CLEARING::V.AufDatOk, 1);
        EXPECT_EQ(CLEARING::V.ZahlArt, "Z");
        {
            // Yes removes the written orders from the collector; the second half of the test
            // relies on that.
            MsgScript s({Expect("Clearingdaten wurden erstellt! - Sollen die Zahlungsdaten gelöscht werden?",
                                rt::Answer::Yes)});
            EXPECT_TRUE(CLEARING::MakeDisk());
        }
        // Read now, because the run for the debits writes to the same file name.
        const QByteArray gk = target(env);
        EXPECT_EQ(gk, rt::test::readFile(rt::test::testData(QString("dtaus_gk_mode%1.bin").arg(mode))));
        const DtausFile d = readDtaus(gk);
        EXPECT_TRUE(d.faults.isEmpty()) << d.faults.join("; ").toStdString();
        // The opening and closing records take 128 bytes each. A payment takes two blocks of 128,
        // which still hold it with two extensions: 187 + 2 x 29 = 245 bytes.
        EXPECT_EQ(gk.size(), 256 + 256 * 3);
        EXPECT_EQ(d.kind, "GK");
        EXPECT_EQ(d.date, "150326");
        EXPECT_EQ(d.senderName, "Hausverwaltung Lindenhof Gm");   // cut at 27
        EXPECT_EQ(d.senderKto, "0001234567");
        EXPECT_EQ(d.currency, mode == 0 ? " " : "1");
        ASSERT_EQ(d.payments.size(), 3u);
        EXPECT_EQ(d.payments[0].kto, "0001234567");
        EXPECT_EQ(d.payments[0].ext.size(), 0);
        EXPECT_EQ(d.payments[0].payee, cp1252("Jörg Müller").leftJustified(27));
        EXPECT_EQ(d.payments[1].payee, cp1252("Ágnes Kovács").leftJustified(27));
        EXPECT_EQ(d.payments[1].ext, QList<QByteArray>{QByteArray("Teilzahlung").leftJustified(27)});
        EXPECT_EQ(d.payments[2].payee, cp1252("Žiga Šalek „Bau\"").leftJustified(27));
        EXPECT_EQ(d.payments[2].purpose, "nebenkosten abrechnung 2025");
        EXPECT_EQ(d.payments[2].ext.size(), 2);
        const qint64 first = mode == 0 ? d.payments[0].dm : d.payments[0].euro;
        // 195.58 / 1.95583 = 99.998..., which rounds to 100.00 euro, or 10000 cents.
        EXPECT_EQ(first, mode == 0 ? 19558 : 10000);     // 195,58 DM are 100,00 EUR
        EXPECT_EQ(CLEARING::V.AnzDat, 3);
        // The total kept in CLEARING::V is in the currency of the file, so it is compared with the
        // sum field of that currency.
        EXPECT_EQ(CLEARING::V.SumCent, mode == 0 ? d.sumDm : d.sumEuro);

        // The debits stayed, unmarked, and are offered next.
        bool marked = true;
        EXPECT_EQ(collectorItems(marked), (std::vector<int>{2, 5}));
        EXPECT_FALSE(marked);
        CLEARING::MakeAufDat();
        EXPECT_EQ(CLEARING::V.ZahlArt, "L");
        {
            MsgScript s({Expect("Clearingdaten wurden erstellt!", rt::Answer::Yes)});
            EXPECT_TRUE(CLEARING::MakeDisk());
        }
        const QByteArray lk = target(env);
        EXPECT_EQ(lk, rt::test::readFile(rt::test::testData(QString("dtaus_lk_mode%1.bin").arg(mode))));
        const DtausFile l = readDtaus(lk);
        EXPECT_TRUE(l.faults.isEmpty()) << l.faults.join("; ").toStdString();
        EXPECT_EQ(l.kind, "LK");
        ASSERT_EQ(l.payments.size(), 2u);
        // Characters 28-54 blank: the third part is the only extension.
        EXPECT_EQ(l.payments[0].ext, QList<QByteArray>{QByteArray("Objekt Mai 2026").leftJustified(27)});
        // 187 bytes for the fixed part plus 29 for the one extension.
        EXPECT_EQ(l.payments[0].length, 216);
        EXPECT_FALSE(QFile::exists(env.zvxFile()));   // the emptied collector is deleted
    }
}

// Only MakeAufDat is called, so the collector stays unchanged and the choice kept in CLEARING::V
// decides where each call goes on. The six orders are Z, L, Z, Z, L of account 1234567 and Z of
// account 777. The calls stop at places 1, 2, 3, 5 and 6, passing over 4 because it equals 3, and
// the sixth call wraps round to place 1.
TEST(Clearing, AccountChoiceStepsRoundTheCollector)
{
    PayEnv env;
    fixture();
    ZvxRecord other = zvxItem("Z", emp("Kurt Bode", "Fulda"), "1", "2", 5.0, "x", 6);
    other.AbsKtoNr = "777";
    ASSERT_TRUE(addItem(other));
    std::vector<QString> seen;
    for (int k = 0; k < 6; ++k) {
        CLEARING::MakeAufDat();
        seen.push_back(CLEARING::V.ZahlArt + CLEARING::V.AufKtoNr.trimmed());
    }
    // Each call steps on to the next item whose account or kind differs from the choice.
    EXPECT_EQ(seen, (std::vector<QString>{"Z1234567", "L1234567", "Z1234567", "L1234567", "Z777",
                                          "Z1234567"}));
}

TEST(Clearing, OrdersTheWriterMustRefuseStayInTheCollector)
{
    PayEnv env;
    // In this mode the amounts count as euro already and are not converted: 10.00 and 2.50 give
    // the 1250 cents expected below.
    QV_STD::WhgModus = 2;
    ASSERT_TRUE(addItem(zvxItem("Z", emp("Gut", "A"), "1", "11", 10.0, "a", 1)));
    // 0.004 is above zero but rounds to 0 cents, so it must be refused like an empty amount.
    ASSERT_TRUE(addItem(zvxItem("Z", emp("Null", "B"), "1", "22", 0.004, "b", 2)));
    // Eleven digits, one more than the account field of the file holds.
    ASSERT_TRUE(addItem(zvxItem("Z", emp("Lang", "C"), "1", "12345678901", 5.0, "c", 3)));
    ASSERT_TRUE(addItem(zvxItem("Z", emp("Minus", "D"), "1", "33", -5.0, "d", 4)));
    ASSERT_TRUE(addItem(zvxItem("Z", emp("Auch gut", "E"), "2", "44", 2.5, "e", 5)));
    CLEARING::V.ZielPfad = QV_Sys::DataPath;
    CLEARING::V.DiskFlag = 0;
    CLEARING::MakeAufDat();
    MsgScript s({Expect("Clearing"), Expect("Clearingdaten wurden erstellt!", rt::Answer::Yes)});
    EXPECT_TRUE(CLEARING::MakeDisk());
    ASSERT_GE(s.seen().size(), 1u);
    const QString named = s.seen()[0].text;
    for (const char* part : {"Pos. 2: Null", "Pos. 3: Lang", "Pos. 4: Minus"})
        EXPECT_TRUE(named.contains(part)) << part;
    EXPECT_FALSE(named.contains("Gut"));
    const DtausFile d = readDtaus(target(env));
    EXPECT_TRUE(d.faults.isEmpty()) << d.faults.join("; ").toStdString();
    EXPECT_EQ(d.count, 2);
    EXPECT_EQ(d.sumEuro, 1250);
    // Check sums over the two accepted orders alone: accounts 11 + 44 = 55, and bank codes 1 + 2 =
    // 3. A refused order that slipped into the totals would show here.
    EXPECT_EQ(d.sumKto, 55);
    EXPECT_EQ(d.sumBlz, 3);
    bool marked = true;
    EXPECT_EQ(collectorItems(marked), (std::vector<int>{2, 3, 4}));
    EXPECT_FALSE(marked);
}

// Bank data and names as a damaged or foreign collector may hold them: each such order
// is named and stays in the collector, and nothing of it reaches the file.
TEST(Clearing, BankDataAndNamesTheFileCannotHoldAreRefusedPerOrder)
{
    struct Case {
        const char* name;
        // Changes an order that zvxItem has already cleaned with ZvxDigits, so that the bad
        // characters reach the collector as they are.
        std::function<void(ZvxRecord&)> damage;
        // Text the refusal must contain. The amounts have two: 1000000000.00 is 100000000000
        // cents, 12 digits where 11 fit, while 1e300 and infinity are named as too large.
        const char* reason;
    } cases[] = {
        {"letter in the bank code", [](ZvxRecord& r) { r.EmpBlz = "1002A030"; }, "Bankleitzahl mit anderen Zeichen"},
        {"blank inside the bank code", [](ZvxRecord& r) { r.EmpBlz = "100 2003"; }, "Bankleitzahl mit anderen Zeichen"},
        {"sign in the account", [](ZvxRecord& r) { r.EmpKtoNr = "-1234567"; }, "Kontonummer mit anderen Zeichen"},
        {"point in the account", [](ZvxRecord& r) { r.EmpKtoNr = "12.345"; }, "Kontonummer mit anderen Zeichen"},
        {"NUL byte in the account", [](ZvxRecord& r) { r.EmpKtoNr = QString("123") + QChar(0) + "45"; },
         "Kontonummer mit anderen Zeichen"},
        {"TAB in the name", [](ZvxRecord& r) { r.EmpName = emp("Jörg\tMüller", "Kassel"); }, "Name mit Steuerzeichen"},
        {"line end in the name", [](ZvxRecord& r) { r.EmpName = emp("Jörg\r\nMüller", "Kassel"); },
         "Name mit Steuerzeichen"},
        {"undefined byte in the name", [](ZvxRecord& r) { r.EmpName = emp(QString("Ott") + QChar(0x81), "Kassel"); },
         "Name mit Steuerzeichen"},
        {"line end in the purpose", [](ZvxRecord& r) { r.Zweck = zweck("Miete\nMärz"); }, "Verwendungszweck mit Steuerzeichen"},
        {"amount beyond its 11 digits", [](ZvxRecord& r) { r.Betrag = 1000000000.0; }, "Betrag mit mehr als 11 Stellen"},
        {"amount 1e300", [](ZvxRecord& r) { r.Betrag = 1e300; }, "Betrag zu groß"},
        {"amount infinite", [](ZvxRecord& r) { r.Betrag = std::numeric_limits<double>::infinity(); }, "Betrag zu groß"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayEnv env;
        QV_STD::WhgModus = 2;
        ZvxRecord bad = zvxItem("Z", emp("Jörg Müller", "Kassel"), "100 200 30", "1234567", 10.0, "Miete", 1);
        c.damage(bad);
        ASSERT_TRUE(addItem(bad));
        // A good order behind the bad one shows that a refusal does not end the run. The sums 42
        // and 52050353 below are its account and bank code alone.
        ASSERT_TRUE(addItem(zvxItem("Z", emp("Eva Roth", "Kassel"), "520 503 53", "42", 19.99, "Hausgeld", 2)));
        CLEARING::V.ZielPfad = QV_Sys::DataPath;
        CLEARING::V.DiskFlag = 0;
        CLEARING::MakeAufDat();
        MsgScript s({Expect("Clearing"), Expect("Clearingdaten wurden erstellt!", rt::Answer::Yes)});
        EXPECT_TRUE(CLEARING::MakeDisk());
        ASSERT_EQ(s.seen().size(), 2u);
        const QString named = s.seen()[0].text;
        EXPECT_TRUE(named.contains("Pos. 1: ")) << named.toStdString();
        EXPECT_TRUE(named.contains(QString::fromUtf8(c.reason))) << named.toStdString();
        EXPECT_FALSE(named.contains("Pos. 2"));

        const QByteArray file = target(env);
        const DtausFile d = readDtaus(file);
        EXPECT_TRUE(d.faults.isEmpty()) << d.faults.join("; ").toStdString();
        EXPECT_EQ(d.count, 1);
        EXPECT_EQ(d.sumKto, 42);
        EXPECT_EQ(d.sumBlz, 52050353);
        for (char b : file) {
            // char may be signed, which would make the bytes of umlauts negative and fail the
            // range test. Besides the control range and 0x7F, the five single values are those
            // that code page 1252 leaves undefined.
            const auto u = quint8(b);
            EXPECT_TRUE(u >= 0x20 && u != 0x7F && u != 0x81 && u != 0x8D && u != 0x8F && u != 0x90 && u != 0x9D)
                << "control byte " << int(u) << " in the file";
        }
        bool marked = true;
        EXPECT_EQ(collectorItems(marked), (std::vector<int>{1}));
        EXPECT_FALSE(marked);
    }
}

// The run's sum has 13 digits: the order that would carry it beyond is named and stays in
// the collector, and the run goes on with the orders after it.
TEST(Clearing, AnOrderBeyondTheSumFieldIsRefusedAndTheRunGoesOn)
{
    PayEnv env;
    QV_STD::WhgModus = 2;
    constexpr int Big = 100;   // 100 x 999.999.999,99 = 99.999.999.999,00: 13 digits in cents
    for (int i = 1; i <= Big; ++i)
        ASSERT_TRUE(addItem(zvxItem("Z", emp(QString("Bau %1").arg(i), "A"), "1", "11", 999999999.99, "a", i)));
    // The sum stands at 9999999999900 cents. Another 100 would make 10000000000000, which has 14
    // digits.
    ASSERT_TRUE(addItem(zvxItem("Z", emp("Zuviel", "B"), "1", "22", 1.0, "b", Big + 1)));
    // 99 cents bring the sum to 9999999999999, the largest value of 13 digits. This order is
    // accepted only if the refused one before it left the sum untouched.
    ASSERT_TRUE(addItem(zvxItem("Z", emp("Rest", "C"), "1", "33", 0.99, "c", Big + 2)));
    CLEARING::V.ZielPfad = QV_Sys::DataPath;
    CLEARING::V.DiskFlag = 0;
    CLEARING::MakeAufDat();
    MsgScript s({Expect("Clearing"), Expect("Clearingdaten wurden erstellt!", rt::Answer::Yes)});
    EXPECT_TRUE(CLEARING::MakeDisk());
    ASSERT_EQ(s.seen().size(), 2u);
    const QString named = s.seen()[0].text;
    EXPECT_TRUE(named.contains("Pos. 101: Zuviel - Summe der Clearingdatei mit mehr als 13 Stellen")) << named.toStdString();
    EXPECT_FALSE(named.contains("Rest"));
    const DtausFile d = readDtaus(target(env));
    EXPECT_TRUE(d.faults.isEmpty()) << d.faults.join("; ").toStdString();
    // The 100 large orders and "Rest".
    EXPECT_EQ(d.count, Big + 1);
    bool marked = true;
    EXPECT_EQ(collectorItems(marked), (std::vector<int>{Big + 1}));
    EXPECT_FALSE(marked);
}

// An ordering account the file cannot hold refuses every order of it: no file is made,
// and one of an earlier run stays as it was.
TEST(Clearing, AnOrderingAccountWithOtherCharactersWritesNothing)
{
    struct Case { const char* name; const char* blz; const char* kto; const char* reason; bool earlierFile; } cases[] = {
        {"letter in its bank code", "5205O353", "1234567", "Auftraggeber-Bankleitzahl", false},
        {"slash in its account", "52050353", "12/34567", "Auftraggeber-Kontonummer", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayEnv env;
        QV_STD::WhgModus = 2;
        const QByteArray earlier("an earlier clearing file");
        // With a file already in place, the test can tell a run that writes nothing from one that
        // empties or deletes the old file.
        if (c.earlierFile) rt::test::writeFile(env.dir.data() + "/DTAUS1", earlier);
        for (int i = 1; i <= 2; ++i) {
            ZvxRecord r = zvxItem("Z", emp("Eva Roth", "Kassel"), "520 503 53", "42", 5.0 * i, "Hausgeld", i);
            // Set after zvxItem, whose cleaning would otherwise apply to these values too. Both
            // orders carry the same account, so MakeAufDat chooses them together and no order is
            // left to write.
            r.AbsBlz = c.blz;
            r.AbsKtoNr = c.kto;
            ASSERT_TRUE(addItem(r));
        }
        CLEARING::V.ZielPfad = QV_Sys::DataPath;
        CLEARING::V.DiskFlag = 0;
        CLEARING::MakeAufDat();
        // Only the refusal box is expected: without a file there is nothing to ask about deleting.
        MsgScript s({Expect("Clearing")});
        EXPECT_FALSE(CLEARING::MakeDisk());
        ASSERT_EQ(s.seen().size(), 1u);
        const QString named = s.seen()[0].text;
        EXPECT_TRUE(named.contains("Pos. 1: ") && named.contains("Pos. 2: ")) << named.toStdString();
        EXPECT_TRUE(named.contains(c.reason)) << named.toStdString();
        if (c.earlierFile) EXPECT_EQ(target(env), earlier);
        else EXPECT_FALSE(QFile::exists(env.dir.data() + "/DTAUS1"));
        bool marked = true;
        EXPECT_EQ(collectorItems(marked), (std::vector<int>{1, 2}));
        EXPECT_FALSE(marked);
    }
}

// The run counts as successful, but its three transfers must lose their mark and stay beside the
// two debits, so that a later run can take them again.
TEST(Clearing, NoToTheDeletionQuestionReleasesEveryOrder)
{
    PayEnv env;
    fixture();
    CLEARING::V.ZielPfad = QV_Sys::DataPath;
    CLEARING::V.DiskFlag = 0;
    CLEARING::MakeAufDat();
    MsgScript s({Expect("Clearingdaten wurden erstellt!", rt::Answer::No)});
    EXPECT_TRUE(CLEARING::MakeDisk());
    bool marked = true;
    EXPECT_EQ(collectorItems(marked), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(marked);
}

// ---- the removable medium ------------------------------------------------------------

namespace {

// Answer of the replaced mount test: 1 for a usable drive, 0 for no mount point, 2 for a
// write-protected one. It is a global because the hook is a plain function pointer and cannot
// carry state.
int mountAnswer = 1;
int fakeMount(const QString&) { return mountAnswer; }

// Adds a directory that stands for drive A, entered in a settings file of its own, and records the
// print calls. The members use dir of PayEnv, which as the base is built before them.
struct MediumEnv : PayEnv {
    rt::test::ScopedSettingsFile ini{dir.path("zephany.ini")};
    QString medium = dir.path("A");
    // Installs the fake and keeps the previous function, which the destructor puts back.
    QV_STD::MountTestFn prev = QV_STD::SetMountTest(&fakeMount);
    std::vector<int> prints;

    MediumEnv()
    {
        // The variable outlives the environment, so a case that set 0 or 2 would otherwise affect
        // the next one.
        mountAnswer = 1;
        QDir().mkpath(medium);
        rt::SaveSetting("Laufwerke", "A", medium);
        CLEARING::V.ZielPfad = QV_Sys::DataPath;
        CLEARING::V.DiskFlag = 1;
        // Returning 1 lets the run go on. The function holds this object's address; the reset in
        // the destructor of PayEnv clears it.
        CLEARING::DruckeBeleg = [this](int modus) { prints.push_back(modus); return 1; };
    }
    ~MediumEnv() { QV_STD::SetMountTest(prev); }
};

} // namespace

TEST(Clearing, MediumFaultsAbortTheRunAndLeaveNoClearingFile)
{
    const struct Case {
        const char* name;
        // Runs after the environment has made a working medium, so each case breaks just one
        // thing.
        std::function<void(MediumEnv&)> setup;
        std::vector<Expect> boxes;
    } cases[] = {
        {"unset", [](MediumEnv&) { rt::DeleteSetting("Laufwerke"); },
         {Expect("Angewähltes Laufwerk A: ist nicht gültig!")}},
        {"no mount point", [](MediumEnv&) { mountAnswer = 0; },
         {Expect("Angewähltes Laufwerk A: ist nicht gültig!")}},
        {"not readable", [](MediumEnv& e) {
             // A plain file in place of the directory: the path exists but cannot be listed.
             QDir(e.medium).removeRecursively();
             rt::test::writeFile(e.medium, "x");
         }, {Expect("Angewähltes Laufwerk A: ist nicht bereit!")}},
        {"read-only", [](MediumEnv&) { mountAnswer = 2; },
         {Expect("Fehler bei Laufwerk A: - Nr. 70 - Schreibschutz aktiv!")}},
        {"files present, cancel", [](MediumEnv& e) { rt::test::writeFile(e.medium + "/alt.txt", "alt"); },
         {Expect("Die Diskette enthält Dateien! - Löschen und Fortfahren?", rt::Answer::Cancel)}},
        {"target on the medium", [](MediumEnv& e) {
             // The medium holds a file here too, yet no question about deleting is expected. The
             // target must therefore be checked first, or the run could clear its own target
             // directory.
             rt::test::writeFile(e.medium + "/alt.txt", "alt");
             CLEARING::V.ZielPfad = rt::storedDir(e.medium);
         }, {Expect("Das Zielverzeichnis darf nicht das Diskettenverzeichnis sein!")}},
        {"copy fails", [](MediumEnv& e) { QDir().mkpath(e.medium + "/DTAUS1"); },
         {Expect("Die Datei DTAUS1 konnte nicht auf Laufwerk A: kopiert werden!")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediumEnv env;
        fixture();
        c.setup(env);
        CLEARING::MakeAufDat();
        {
            MsgScript s;
            for (const Expect& e : c.boxes) s.add(e);
            // Each fault shows its own box and then this one.
            s.add(Expect("Die Durchführung wurde abgebrochen!"));
            EXPECT_FALSE(CLEARING::MakeDisk());
        }
        EXPECT_EQ(target(env), "<missing>");
        // isFile instead of exists, because the case of the failing copy blocks the name with a
        // directory, which remains.
        EXPECT_FALSE(QFileInfo(env.medium + "/DTAUS1").isFile());
        if (QFileInfo(env.medium + "/alt.txt").exists()) {
            EXPECT_EQ(rt::test::readFile(env.medium + "/alt.txt"), "alt");
        }
        // Slips may be printed only once the copy on the medium has succeeded.
        EXPECT_TRUE(env.prints.empty());
        bool marked = true;
        EXPECT_EQ(collectorItems(marked).size(), 5u);
        EXPECT_FALSE(marked);
    }
}

TEST(Clearing, CopyToTheMediumThenSlipsLabelAndPurge)
{
    MediumEnv env;
    fixture();
    rt::test::writeFile(env.medium + "/alt.txt", "alt");
    QDir().mkpath(env.medium + "/ordner");
    // Two slips and a label: the print function is called twice with 1 and then once with 2. The
    // script also fixes the order of the boxes, with the label form asked for before the final
    // question.
    CLEARING::V.BelegAnz = 2;
    CLEARING::V.EtikettFlag = 1;
    CLEARING::MakeAufDat();
    MsgScript s({Expect("Die Diskette enthält Dateien!", rt::Answer::Ok),
                 Expect("Legen Sie ein Etikettenformular in den Drucker", rt::Answer::Ok),
                 Expect("Clearingdaten wurden erstellt!", rt::Answer::Yes)});
    EXPECT_TRUE(CLEARING::MakeDisk());
    EXPECT_EQ(env.prints, (std::vector<int>{1, 1, 2}));
    EXPECT_FALSE(QFile::exists(env.medium + "/alt.txt"));
    EXPECT_TRUE(QFileInfo(env.medium + "/ordner").isDir());   // only plain files go
    EXPECT_EQ(rt::test::readFile(env.medium + "/DTAUS1"), target(env));
    EXPECT_EQ(readDtaus(target(env)).count, 3);
}

TEST(Clearing, AnAbortedPrintRemovesTheFileFromTargetAndMedium)
{
    MediumEnv env;
    fixture();
    CLEARING::V.BelegAnz = 3;
    // Replaces the recorder of MediumEnv: the first call returns 1 and the second 0, which stops
    // the run before the third slip.
    CLEARING::DruckeBeleg = [&](int modus) {
        env.prints.push_back(modus);
        return env.prints.size() < 2 ? 1 : 0;
    };
    CLEARING::MakeAufDat();
    MsgScript s({Expect("Die Durchführung wurde abgebrochen!")});
    EXPECT_FALSE(CLEARING::MakeDisk());
    EXPECT_EQ(env.prints, (std::vector<int>{1, 1}));
    // At this point the file had already been written and copied, so the abort has to remove both
    // copies, and the orders stay in the collector unmarked.
    EXPECT_EQ(target(env), "<missing>");
    EXPECT_FALSE(QFile::exists(env.medium + "/DTAUS1"));
    bool marked = true;
    EXPECT_EQ(collectorItems(marked).size(), 5u);
    EXPECT_FALSE(marked);
}
