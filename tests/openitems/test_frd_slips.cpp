// The debit and transfer orders of the receivables without the printer: the party and
// purpose of an item, the slip variables and the clearing record in the collector.
#include "FrdTestSupport.h"

#include "ADRFRD_slips.h"
#include "ADR_F.h"
#include "Codec.h"
#include "RBX_F.h"
#include "ZVX_U.h"

#include "../addresses/AdrTestSupport.h"

#include <gtest/gtest.h>

using namespace frdtest;

namespace {

// Reads record n first, so fields not set here keep what they had when it is put back. The group's
// book must already be open.
void setBank(int n, const char* blz, const char* kto, const char* bank, int foreign = 0, const char* holder = "")
{
    ADR_F::AdrFile("get", n);
    ADR_F::AdrVal.BankBLZ = blz;
    ADR_F::AdrVal.BankKtoNr = kto;
    ADR_F::AdrVal.BankName = bank;
    ADR_F::AdrVal.FremdKtoNr = qint16(foreign);
    ADR_F::AdrVal.BankInh = holder;
    ADR_F::AdrFile("put", n);
}

// The general book with a paying relative (1); customers with their own bank (1), a
// foreign account (2), an account holder (3); a tenant (1).
struct SlipDir : FrdDir {
    // A book is closed before Grp changes, since the calls take the group from the shared head.
    // The cases rely on the order of insertion: Otto is 1 in KRD, Anna, Bernd and Carla are 1 to 3
    // in DBT, Max is 1 in MTR.
    SlipDir()
    {
        ADR_F::AdrHead.Grp = "KRD";
        ADR_F::AdrFile("open");
        adrtest::addAddress("VATER", "Berger", "Otto");
        ADR_F::AdrFile("get", 1);
        ADR_F::Adr.Ort = "54321 Altdorf";
        ADR_F::AdrFile("put", 1);
        setBank(1, "11122233", "999", "Volksbank");
        ADR_F::AdrFile("close");
        ADR_F::AdrHead.Grp = "DBT";
        ADR_F::AdrFile("open");
        for (const char* n : {"Anna", "Bernd", "Carla"}) {
            const int a = adrtest::addAddress(QString("K") + n[0], "Berger", n);
            ADR_F::AdrFile("get", a);
            ADR_F::Adr.Ort = "12345 Musterstadt";
            ADR_F::AdrFile("put", a);
        }
        setBank(1, "20050000", "12345", "Sparkasse");
        // Bernd has no bank of his own, only a reference to record 1 of the general book: his slip
        // must come out with Otto's name, place and bank.
        setBank(2, "", "", "", 1);
        setBank(3, "30060000", "777", "Postbank", 0, "Carl Konto");
        ADR_F::AdrFile("close");
        ADR_F::AdrHead.Grp = "MTR";
        ADR_F::AdrFile("open");
        adrtest::addAddress("M1", "Mieter", "Max");
        ADR_F::AdrFile("close");
        reset();
    }
    // Fills the shared record RBX_F::Rb and writes no file; SlipParty and SlipPurpose take no
    // receipt argument and find it there. The empty RbRecord keeps the previous case's values out.
    static void receipt(int adr, int unit = 0)
    {
        RBX_F::Rb = RBX_F::RbRecord();
        RBX_F::Rb.BelNr = "R-7";
        RBX_F::Rb.BelDatum = day(3, 4);
        RBX_F::Rb.AdrIdx = qint16(adr);
        RBX_F::Rb.Name = "Ohne Adresse GmbH";
        RBX_F::Rb.Betreff = "Miete April";
        RBX_F::Rb.WhgNr = qint16(unit);
    }
};

TEST(FrdSlips, PartyAndPurpose)
{
    // Slot 5 of EmpDaten is the key of whoever pays, slot 6 the customer's own; they differ for
    // the foreign account, VATER against KB. Where the slip carries another name than the
    // customer's, the second purpose line adds the customer.
    struct Case {
        const char* what;
        const char* group;
        int adr;
        int unit;
        QStringList emp;   // EmpDaten 0..6
        QString z0, z1;
    } cases[] = {
        {"own bank", "DBT", 1, 0, {"Berger Anna", "12345 Musterstadt", "20050000", "12345", "Sparkasse", "KA", "KA"},
         "R-7 KA", "vom 03.04.10"},
        {"foreign account", "DBT", 2, 0,
         {"Berger Otto", "54321 Altdorf", "11122233", "999", "Volksbank", "VATER", "KB"}, "R-7 VATER",
         "vom 03.04.10 - Berger Bernd"},
        {"account holder", "DBT", 3, 0,
         {"Carl Konto", "12345 Musterstadt", "30060000", "777", "Postbank", "KC", "KC"}, "R-7 KC",
         "vom 03.04.10 - Berger Carla"},
        {"tenant", "MTR", 1, 12, {"Mieter Max", "", "", "", "", "M1", "M1"}, "R-7 Miete April",
         "WohnungsNr. 001012"},
        {"no address", "DBT", 0, 0, {"Ohne Adresse GmbH               ", "", "", "", "", "", ""}, "R-7 ",
         "vom 03.04.10"},
    };
    for (const Case& c : cases) {
        SlipDir dir;
        FrdData d;
        d.AdrTyp = c.group;
        SlipDir::receipt(c.adr, c.unit);
        ADRFRD_F::SlipFields f;
        // SlipParty goes first: for a customer the first purpose line repeats the key in slot 5,
        // as in R-7 VATER. Without an address that key is empty and the line ends in the blank
        // after R-7.
        ADRFRD_F::SlipParty(d, f);
        ADRFRD_F::SlipPurpose(d, f);
        EXPECT_EQ(QStringList(f.EmpDaten.begin(), f.EmpDaten.end()), c.emp) << c.what;
        EXPECT_EQ(f.ZweckText[0], c.z0) << c.what;
        EXPECT_EQ(f.ZweckText[1], c.z1) << c.what;
        EXPECT_EQ(f.AdrNr, c.adr) << c.what;
    }
}

TEST(FrdSlips, SlipVariables)
{
    FrdDir dir;
    SlipDir::receipt(0);
    ADRFRD_F::SlipFields f;
    f.AbsDaten = {"Hausbank", "12345 Musterstadt", "20050000", "4711", "Sparkasse Muster"};
    f.EmpDaten = {"Berger Anna", "Ort", "30060000", "777", "Postbank", "KA", "KB"};
    f.ZweckText = {"R-7 KA", "vom 03.04.10"};
    f.Betrag = 1234.5;
    // The placeholder's length, # signs included, is the field's width: $BETRAG## has 9 characters
    // and gives *1.234,50. In the 13 of $SUMBTG###### the stars reach 11 and two blanks lead.
    // $KDNR takes slot 6 on a debit, slot 5 on a transfer; $MAHNLISTE, no slip variable, comes
    // back as it is.
    struct Case {
        ADRFRD_F::SlipKind kind;
        const char* var;
        const char* value;
        const char* bare;
    } cases[] = {
        {ADRFRD_F::SlipKind::Debit, "$BETRAG####", "***1.234,50", "$BETRAG"},
        {ADRFRD_F::SlipKind::Debit, "$BETRAG##", "*1.234,50", "$BETRAG"},
        {ADRFRD_F::SlipKind::Debit, "$BETRAG", "***1.234,50", "$BETRAG"},
        {ADRFRD_F::SlipKind::Debit, "$SKT%", "0", "$SKT%"},
        {ADRFRD_F::SlipKind::Debit, "$SKTB", "0,00 EUR", "$SKTB"},
        {ADRFRD_F::SlipKind::Debit, "$SUMANZ", "2", "$SUMANZ"},
        {ADRFRD_F::SlipKind::Debit, "$SUMBTG######", "  ***1.300,00", "$SUMBTG"},
        {ADRFRD_F::SlipKind::Debit, "$EBANK", "Sparkasse Muster", "$EBANK"},
        {ADRFRD_F::SlipKind::Debit, "$EBLZ", "20050000", "$EBLZ"},
        {ADRFRD_F::SlipKind::Debit, "$EKTONR", "4711", "$EKTONR"},
        {ADRFRD_F::SlipKind::Debit, "$ENAME####", "Hausbank  ", "$ENAME"},
        {ADRFRD_F::SlipKind::Debit, "$KDNR", "KB", "$KDNR"},
        {ADRFRD_F::SlipKind::Transfer, "$KDNR", "KA", "$KDNR"},
        {ADRFRD_F::SlipKind::Transfer, "$SAMMLERART", "UEBERWEISUNGEN", "$SAMMLERART"},
        {ADRFRD_F::SlipKind::Debit, "$zweck2", "vom 03.04.10", "$ZWECK2"},
        {ADRFRD_F::SlipKind::Debit, "$RNR", "R-7", "$RNR"},
        {ADRFRD_F::SlipKind::Debit, "$MAHNLISTE", "$MAHNLISTE", "$MAHNLISTE"},
    };
    for (const Case& c : cases) {
        // SlipVarValue rewrites the name it is given: the # signs go and $zweck2 becomes $ZWECK2,
        // hence a copy for each case. The 2 and 1300 are the count and sum shown by $SUMANZ and
        // $SUMBTG.
        QString v = c.var;
        EXPECT_EQ(ADRFRD_F::SlipVarValue(c.kind, f, 2, 1300, v), QString::fromUtf8(c.value)) << c.var;
        EXPECT_EQ(v, c.bare) << c.var;
    }
}

// 316 bytes at the offsets of the collector's record.
struct Bytes {
    QByteArray b = QByteArray(316, ' ');
    // Pads with blanks or cuts, so exactly width bytes are replaced and the buffer stays 316 long;
    // otherwise all later offsets would shift.
    Bytes& text(int at, const QByteArray& s, int width)
    {
        b.replace(at, width, s.leftJustified(width, ' ', true));
        return *this;
    }
    Bytes& i16(int at, int v)
    {
        b[at] = char(v & 0xff);
        b[at + 1] = char((v >> 8) & 0xff);
        return *this;
    }
    Bytes& raw(int at, const QByteArray& s)
    {
        b.replace(at, s.size(), s);
        return *this;
    }
};

struct CollectorDir : FrdDir {
    // Runs before the base class is taken down, so the collector is closed even when a failed
    // ASSERT leaves a test between ZvxOpen and ZvxClose.
    ~CollectorDir() { ZVX_U::ZvxClose(); }
    static int collected()
    {
        if (!QV_STD::FileExists(ZVX_U::ZvDataDir() + "ZVX.qvd")) return 0;
        ZVX_U::ZvxOpen();
        ZVX_U::ZvxGetHead();
        ZVX_U::ZvxClose();
        return ZVX_U::ZvxHead.Anzahl;
    }
    static ADRFRD_F::SlipFields fields()
    {
        ADRFRD_F::SlipFields f;
        // Values that change on the way: the bank codes lose dash and blanks (200-500 00 becomes
        // 20050000), the name of 31 characters is cut and the purpose runs past its 80. The
        // account 0000777 keeps its zeros.
        f.AbsDaten = {"Hausbank Müller", "12345 Musterstadt", "200-500 00", "4711", "Sparkasse Muster"};
        f.EmpDaten = {"Bäckerei Schönfeld & Söhne GmbH", "12345 Musterstadt", "300 600 00", "0000777", "Postbank"};
        f.ZweckText = {"R-7 KA", "vom 03.04.10 - eine lange Zeile, die zusammen mit der ersten mehr als achtzig Zeichen hat"};
        f.AdrNr = 3;
        f.Betrag = 50;
        return f;
    }
};

TEST(FrdSlips, ClearingRecordGoldenBytes)
{
    for (const char* kind : {"L", "Z"}) {
        CollectorDir dir;
        ASSERT_EQ(ADRFRD_F::ClgSatz(kind, 7, CollectorDir::fields()), 0) << kind;
        ZVX_U::ZvxOpen();
        ZVX_U::ZvxGetHead();
        EXPECT_EQ(ZVX_U::ZvxHead.Anzahl, 1);
        ZVX_U::ZvxGet(1);
        ZVX_U::ZvxClose();
        Bytes e;
        const QByteArray purpose =
            QByteArray("R-7 KA vom 03.04.10 - eine lange Zeile, die zusammen mit der ersten mehr als achtzig Zeichen hat")
                .left(80);
        double amount = 50;
        QByteArray amountBytes(reinterpret_cast<const char*>(&amount), 8);
        // Each offset is the one before plus its width, from 0, 1, 4, 6 up to 309 + 7 = 316, so a
        // changed width moves all later lines. The name's first 27 characters end with the blank
        // after Söhne, and the place follows directly. "B\xe4" stands apart because the hex escape
        // would swallow the c of "ckerei".
        e.text(0, kind, 1)
            .raw(1, QByteArray("\x6f\x05\x0f", 3))   // 15.05.2011
            .i16(4, 0)
            .text(6, "K", 1)
            .i16(7, 7)
            .text(9, "Hausbank M\xfcller 12345 Musterstadt", 54)
            .text(63, "20050000", 8)
            .text(71, "4711", 16)
            .text(87, "Sparkasse Muster", 27)
            .i16(114, 3)
            .text(116, "B\xe4" "ckerei Sch\xf6nfeld & S\xf6hne 12345 Musterstadt", 54)   // name cut at 27
            .text(170, "30060000", 8)
            .text(178, "0000777", 16)
            .text(194, "Postbank", 27)
            .raw(221, amountBytes)
            .text(229, purpose, 80)
            .text(309, "", 7);
        const QByteArray got = rt::encodeRecord(ZVX_U::Zvx);
        ASSERT_EQ(got.size(), 316);
        for (int i = 0; i < 316; ++i)
            if (got[i] != e.b[i]) {
                ADD_FAILURE() << kind << " first difference at offset " << i << ": " << got.mid(i, 16).toHex(' ').toStdString()
                              << " against " << e.b.mid(i, 16).toHex(' ').toStdString();
                break;
            }
    }
}

TEST(FrdSlips, ClearingRefusesBadBankData)
{
    struct Case {
        const char* what;
        // The sign selects the array, the number the slot: 2 is EmpDaten[2], -3 is AbsDaten[3].
        // The record holds 8 characters of bank code and 16 of account, so 9, 10 and 17 digits do
        // not fit.
        int field;       // 2 bank code, 3 account (of the party); -2/-3 of the own bank
        const char* value;
    } cases[] = {
        {"bank code of 10 digits", 2, "3006000012"},
        {"account of 17 digits", 3, "12345678901234567"},
        {"zero bank code", 2, "000 000 00"},
        {"no account", 3, ""},
        {"own account zero", -3, "0"},
        {"own bank code of 9 digits", -2, "200500001"},
    };
    for (const Case& c : cases) {
        CollectorDir dir;
        ADRFRD_F::SlipFields f = CollectorDir::fields();
        if (c.field > 0) f.EmpDaten[size_t(c.field)] = c.value;
        else f.AbsDaten[size_t(-c.field)] = c.value;
        EXPECT_EQ(ADRFRD_F::ClgSatz("L", 7, f), 2) << c.what;
        EXPECT_EQ(CollectorDir::collected(), 0) << c.what;
    }
}

TEST(FrdSlips, AFullCollectorRefusesTheOrder)
{
    CollectorDir dir;
    ASSERT_EQ(ZVX_U::ZvxOpen(), 1);
    ZVX_U::ZvxInit(ZVX_U::Zvx);
    for (int i = 1; i <= ZVX_U::ZvxMax; ++i) ZVX_U::ZvxPut(i);
    // The count stands in the head, apart from the records, so it is set and written by hand.
    // Reading the head first keeps its other fields; ClgSatz opens the collector itself, hence the
    // close.
    ZVX_U::ZvxGetHead();
    ZVX_U::ZvxHead.Anzahl = ZVX_U::ZvxMax;
    ZVX_U::ZvxPutHead();
    ZVX_U::ZvxClose();
    EXPECT_EQ(ADRFRD_F::ClgSatz("L", 7, CollectorDir::fields()), 1);
}

} // namespace

namespace {

// Another copy holds the collector: Cancel at its box refuses the order (1); Retry
// once it has let go appends it.
TEST(FrdSlips, CollectorHeldByAnotherCopy)
{
    CollectorDir dir;
    auto other = rt::test::spawnHelper("zvxlock", dir.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    {
        // The inner block ends this script before the handler below is installed, so the two never
        // compete for a box.
        rt::test::MsgScript boxes{{"Zahlungsverkehr in Bearbeitung!", rt::Answer::Cancel}};
        EXPECT_EQ(ADRFRD_F::ClgSatz("L", 7, CollectorDir::fields()), 1);
    }
    EXPECT_EQ(CollectorDir::collected(), 0);
    rt::test::ScopedDialogHandler answer([&](const rt::DialogRequest&) {
        // The other process is ended while the box is still open, so that the attempt after Retry
        // finds the collector free. Ended later, Retry would meet the same lock again.
        EXPECT_EQ(other->finish(), 0);
        return rt::DialogReply{rt::Answer::Retry, {}, {}};
    });
    EXPECT_EQ(ADRFRD_F::ClgSatz("L", 7, CollectorDir::fields()), 0);
    EXPECT_EQ(CollectorDir::collected(), 1);
}

} // namespace
