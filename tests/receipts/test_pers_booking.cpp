// A person's payment typed into a journal entry: the working entry gets the person, the
// amount (last receipt, clearing account, confirmed payment or the unit's prepayment),
// the text with the person's name and the payment's accounts.
#include "PaymentTestSupport.h"

#include "FIBU_F.h"
#include "FIBU_U.h"
#include "FIBU_U_person.h"
#include "MDT_F.h"
#include "OBJ_F.h"
#include "RBX_U.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using paytest::BookYear;
using rbxtest::PostDir;
using rt::test::MsgScript;
using rt::test::Restore;

namespace {

constexpr int Y = BookYear;
const rt::PackedDate March20(Y, 3, 20);

QString number(int key) { return key > 0 ? rbxtest::ChartRows[std::size_t(key - 1)].value(0) : QStringLiteral("-"); }

// A tenant in flat 5 with a rent receipt of 500.00 (operating costs 120.00, heating
// 80.00) and a balance of 450.00; a tenant in flat 7 without receipt (unit prepayments
// heating 65.00, operating costs 140.00) and a balance of 30.00; flat 3 empty. The owner
// of flat 5 has a paid receipt of 300.00 and paid 25.00 too much. A customer with a
// receipt of 119.00 of which 19.00 are paid, a supplier and an insurer with one each.
struct People : PostDir {
    Restore<int> fbJahr{FIBU_U::FbJahr, Y};
    Restore<int> fbMonat{FIBU_U::FbMonat, 3};
    int mt5 = 0, mt7 = 0, egt = 0, kd = 0, kr = 0, vs = 0;

    static int person(const QString& group, const QString& code, const QString& name, const QString& first, int flat,
                      double carried, double march)
    {
        ADR_F::AdrHead.Grp = group;
        int fu = 0;
        const int n = ADR_F::AdrNewRec(1, fu, 1);
        ADR_F::Adr.Code = code;
        ADR_F::Adr.Name = name;
        ADR_F::Adr.Vorname = first;
        ADR_F::AdrVal.Wohnung = qint16(flat);
        ADR_F::AdrFile("put", n);
        ADR_F::AdrReset();
        ADR_F::Vrr = ADR_F::VrrRecord();
        ADR_F::Vrr[0] = carried;
        ADR_F::Vrr[3] = march;
        ADR_F::VrrFile("put", Y, n);
        ADR_F::VrrFile("close", Y);
        return n;
    }

    static int receipt(const QString& group, int adr, double gross, double paid, double bkv = 0, double hkv = 0)
    {
        RBX_F::RbRecord r = paytest::receipt("R-" + QString::number(adr), adr, gross, 0.0);
        r.Bezahlt = paid;
        r.GrpBtg[1] = bkv;
        r.GrpBtg[2] = hkv;
        if (paid == gross) QV_STD::BitSet(r.Status, RBX_F::RbPaid);
        return paytest::append(group, r);
    }

    People()
    {
        FIBU_F::KplFile("load", 1, Y);
        FIBU_F::KplFile("save", 1, Y);
        FIBU_F::KplFile("load", 1, Y);
        mt5 = person("MTR", "M001", "Mieter-Mustermann-mit-langem-Namen", "Erika", 5, -50, 500);
        mt7 = person("MTR", "M002", "Leer", "Lutz", 7, 0, 30);
        egt = person("EGT", "E001", "Eigner", "Olga", 5, -25, 0);
        kd = person("DBT", "KD01", "Kunde", "Karl", 0, 0, 119);
        kr = person("KRD", "KR01", "Lieferant", "Lea", 0, 10, 0);
        vs = person("VSA", "VS01", "Versicherer", "Vera", 0, 12.5, 0);
        receipt("MTR", mt5, 500, 0, 120, 80);
        receipt("EGT", egt, 300, 300);
        receipt("DBT", kd, 119, 19);
        receipt("KRD", kr, 238, 0);
        receipt("VSA", vs, 50, 0);

        using namespace OBJ_F;
        EXPECT_EQ(ObjFile("open", 1), 1);
        ObjFile("get", 1, 0);
        ObjHead.Anzahl = 8;
        ObjFile("put", 1, 0);
        for (int u = 1; u <= 8; ++u) {
            ObjFile("init", 1);
            if (u == 5) {
                ObjUnit.MtrNr[0] = qint16(mt5);
                ObjUnit.EgtNr[0] = qint16(egt);
            }
            if (u == 7) {
                ObjUnit.MtrNr[0] = qint16(mt7);
                ObjVal.Wert[1][5] = 65;
                ObjVal.Wert[1][8] = 140;
            }
            ObjFile("put", 1, u);
        }
        ObjFile("close", 1);
    }
    ~People() { OBJ_F::ObjFile("close", 1); }

    // The working entry as the person key leaves it, with the sub-account typed.
    static FIBU_F::JrnRecord entry(char letter, int index)
    {
        FIBU_F::JrnRecord e;
        e.Datum = March20;
        e.Text = "key";
        e.UTyp = qint16(letter);
        e.UIdx = qint16(index);
        e.Per = qint16(rbxtest::key("8105"));
        e.An = qint16(rbxtest::key("8115"));
        return e;
    }
};

} // namespace

TEST(PersonBooking, EachModeCompletesTheEntry)
{
    People p;
    struct Case {
        int mode;
        char letter;
        int index;          // below 0: person -index of the fixture (1 tenant 5, 2 tenant 7,
                            // 3 owner, 4 customer, 5 supplier, 6 insurer)
        const char* entry;  // per/an amount|code letter person
        const char* text;   // "%P " stands for the confirmed payment's text
        bool dialog;
    } cases[] = {
        // Tenants: balance, last receipt's gross, heating and operating-cost shares.
        {10, 'M', -1, "1200/1410 450.00|0 M1", "ZE/Miete Mieter-Mustermann-mit-langem-Na", false},
        {12, 'W', 5, "1200/1410 500.00|0 M1", "ZE/Miete Mieter-Mustermann-mit-langem-Na", false},
        {13, 'M', -1, "8105/8115 80.00|0 M1", ">HKV/Miete Mieter-Mustermann-mit-langem-", false},
        {14, 'W', 5, "8105/8115 120.00|0 M1", ">BKV/Miete Mieter-Mustermann-mit-langem-", false},
        // Without a receipt: the balance, and the prepayment of the tenant's unit.
        {12, 'W', 7, "1200/1410 30.00|0 M2", "ZE/Miete Leer,Lutz", false},
        {13, 'W', 7, "8105/8115 65.00|0 M2", ">HKV/Miete Leer,Lutz", false},
        {14, 'M', -2, "8105/8115 140.00|0 M2", ">BKV/Miete Leer,Lutz", false},
        // Owners: a negative balance stays negative; a paid receipt still gives its gross.
        {20, 'W', 5, "1200/1420 -25.00|0 E3", "ZE/Wohngeld Eigner,Olga", false},
        {22, 'E', -3, "1200/1420 300.00|0 E3", "ZE/Wohngeld Eigner,Olga", false},
        // Customers, suppliers, insurers.
        {30, 'D', -4, "1200/1400 119.00|0 D4", "ZE/Kunde,Karl", false},
        {32, 'D', -4, "1200/1400 119.00|0 D4", "ZE/Kunde,Karl", false},
        {40, 'K', -5, "1600/1200 10.00|0 K5", "ZA/Lieferant,Lea", false},
        {42, 'K', -5, "1600/1200 238.00|0 K5", "ZA/Lieferant,Lea", false},
        {50, 'V', -6, "1200/1400 12.50|0 V6", "ZE/Versicherer,Vera", false},
        {52, 'V', -6, "1200/1400 50.00|0 V6", "ZE/Versicherer,Vera", false},
        // Confirmed in the payment dialog: the open amount, the payment's code and text.
        {31, 'D', -4, "1200/1400 100.00|70 D4", "%P Kunde,Karl", true},
        {11, 'W', 5, "1200/1410 500.00|50 M1", "%P Mieter-Mustermann-mit-langem-Namen,Erika", true},
        {21, 'E', -3, "1200/1420 0.00|89 E3", "%P Eigner,Olga", true},
        {41, 'K', -5, "1600/1200 238.00|60 K5", "%P Lieferant,Lea", true},
        {51, 'V', -6, "1200/1400 50.00|70 V6", "%P Versicherer,Vera", true},
    };
    const int people[] = {p.mt5, p.mt7, p.egt, p.kd, p.kr, p.vs};
    for (const Case& c : cases) {
        FIBU_F::JrnRecord e = People::entry(c.letter, c.index < 0 ? people[-c.index - 1] : c.index);
        int pending = -1;
        int shown = 0;
        QString paymentText;
        const int r = FIBU_U::PersBooking(c.mode, e, pending, [&] {
            ++shown;
            paymentText = RBX_F::Zb.Text.trimmed();
            EXPECT_EQ(RBX_F::Zb.ZahlDatum, March20) << c.mode;
            return true;
        });
        EXPECT_EQ(r, 1) << c.mode;
        EXPECT_EQ(shown, c.dialog ? 1 : 0) << c.mode;
        EXPECT_EQ(pending, -1) << c.mode;
        const QString got = QString("%1/%2 %3|%4 %5%6")
                                .arg(number(e.Per), number(e.An), QString::number(e.Betrag, 'f', 2))
                                .arg(e.BuchCode)
                                .arg(e.UTyp ? QString(QChar(char16_t(e.UTyp))) : QStringLiteral("-"))
                                .arg(e.UIdx);
        // The person's digit stands for that person's address number.
        QString want = c.entry;
        want = want.left(want.size() - 1) + QString::number(people[want.right(1).toInt() - 1]);
        EXPECT_EQ(got, want) << c.mode;
        EXPECT_EQ(e.Text.trimmed(), QString(c.text).replace("%P", paymentText).left(40)) << c.mode;
        if (c.dialog) {
            EXPECT_FALSE(paymentText.isEmpty()) << c.mode;
        } else {
            EXPECT_TRUE(RBX_F::Zb.ZahlDatum.isNull()) << c.mode << ": no payment to record";
        }
    }
}

TEST(PersonBooking, FailuresAreToldAndLeaveAnOrdinaryEntry)
{
    People p;
    struct Case {
        int mode;
        char letter;
        int index;
        const char* title;
        const char* message;
    } cases[] = {
        {11, 'W', 3, "Zahlung Mieter", "Kein aktueller Mieter in Wohnung Nr. 003!"},
        {10, 'M', 0, "Zahlung Mieter", "Kein aktueller Mieter in Wohnung Nr. 000!"},
        {13, 'W', 12, "Zahlung Mieter", "Kein aktueller Mieter in Wohnung Nr. 012!"},
        {21, 'W', 7, "Zahlung Eigentümer (WEG)", "Kein aktueller Eigentümer in Wohnung Nr. 007!"},
        {20, 'E', 0, "Zahlung Eigentümer (WEG)", "Kein aktueller Eigentümer in Wohnung Nr. 000!"},
        {31, 'D', 0, "Zahlung Kunde", "Es muß ein gültiger AdressCode eingegeben werden!"},
        {42, 'K', 0, "Zahlung Kunde", "Es muß ein gültiger AdressCode eingegeben werden!"},
        {50, 'V', 0, "Zahlung Kunde", "Es muß ein gültiger AdressCode eingegeben werden!"},
        // A tenant without any receipt in the year has nothing to pay against.
        {11, 'W', 7, "Zahlung", "Es liegt kein Sollbeleg vor!"},
    };
    for (const Case& c : cases) {
        FIBU_F::JrnRecord e = People::entry(c.letter, c.index);
        e.BuchCode = 50;
        int pending = -1;
        bool shown = false;
        int r = -1;
        {
            MsgScript boxes{{c.message}};
            r = FIBU_U::PersBooking(c.mode, e, pending, [&] { return shown = true; });
            ASSERT_EQ(boxes.seen().size(), 1u) << c.message;
            EXPECT_EQ(boxes.seen()[0].text, QString(c.message));
            EXPECT_EQ(boxes.seen()[0].title, QString(c.title));
            EXPECT_EQ(boxes.seen()[0].style, rt::OkOnly | rt::Exclamation);
        }
        EXPECT_EQ(r, 0) << c.message;
        EXPECT_FALSE(shown);
        EXPECT_EQ(pending, 0) << c.message;
        EXPECT_EQ(e.UTyp, 0);
        EXPECT_EQ(e.UIdx, 0);
        EXPECT_EQ(e.BuchCode, 0);
        EXPECT_EQ(e.Text.trimmed(), "") << c.message;
    }
}

TEST(PersonBooking, ACancelledDialogOrAnUnknownModeChangesNothing)
{
    People p;
    FIBU_F::JrnRecord e = People::entry('D', p.kd);
    int pending = -1;
    EXPECT_EQ(FIBU_U::PersBooking(31, e, pending, [] { return false; }), 0);
    EXPECT_EQ(pending, -1) << "the mark stays";
    EXPECT_EQ(e.Text.trimmed(), "key");
    EXPECT_EQ(e.UIdx, p.kd);
    EXPECT_EQ(e.Betrag, 0);
    // The payment stays prepared as the dialog left it.
    EXPECT_EQ(RBX_F::Zb.AdrIdx, p.kd);
    EXPECT_NEAR(RBX_F::Zb.Betrag, 100.0, 1e-9);

    for (int mode : {0, 15, 23, 33, 60, 99}) {
        FIBU_F::JrnRecord u = People::entry('D', p.kd);
        const QByteArray before = rt::encodeRecord(u);
        EXPECT_EQ(FIBU_U::PersBooking(mode, u, pending, [] { return true; }), 0) << mode;
        EXPECT_EQ(rt::encodeRecord(u), before) << mode;
        EXPECT_EQ(pending, -1) << mode;
    }
}

TEST(PersonBooking, TenantsOfACondominiumPayIntoTheManagementAccount)
{
    People p;
    Restore<qint16> flags{MDT_F::Mdt.Flags, qint16(MDT_F::Mdt.Flags | 1)};
    ASSERT_EQ(MDT_F::MdtIsWeg(1), 1);
    p.writeList("ZEK", {{"BANK", "Bank", "1200", "1200", "0", "0"}, {"MSVB", "Hausgeldkonto", "1590", "1590", "0", "0"}});
    for (int mode : {10, 11, 12}) {
        FIBU_F::JrnRecord e = People::entry('W', 5);
        int pending = -1;
        QString key;
        EXPECT_EQ(FIBU_U::PersBooking(mode, e, pending, [&] {
            key = RBX_F::Zb.ZahlKonto.trimmed();
            return true;
        }), 1) << mode;
        EXPECT_EQ(RBX_F::Zb.ZahlKonto.trimmed(), "MSVB") << mode;
        if (mode == 11) {
            EXPECT_EQ(key, "MSVB");
        }
        // The money account of the management, the owners' association's tenant account.
        EXPECT_EQ(number(e.Per), "1590") << mode;
        EXPECT_EQ(number(e.An), "1415") << mode;
    }
    // Owners pay to the bank there as well.
    FIBU_F::JrnRecord e = People::entry('W', 5);
    int pending = -1;
    EXPECT_EQ(FIBU_U::PersBooking(20, e, pending, {}), 1);
    EXPECT_EQ(RBX_F::Zb.ZahlKonto.trimmed(), "BANK");
}

// The tenants' receipt book cut by its last record: no entry is proposed from a book that
// does not read (the last receipt is not taken for none: no "Es liegt kein Sollbeleg vor!",
// no unit prepayment or balance in its place), and the box names the book.
TEST(PersonBooking, AReceiptBookThatDoesNotReadIsNamedAndNothingProposed)
{
    People p;
    const QString book = QFileInfo(QDir(p.year(1, Y)).filePath(RBX_F::BookFileName("RB", "MTR", 1, Y))).absoluteFilePath();
    QByteArray bytes = rt::test::readAll(book);
    bytes.chop(rt::recordSize<RBX_F::RbRecord>());
    ASSERT_TRUE(rt::test::writeAll(book, bytes));
    for (const int mode : {11, 12, 13}) {
        FIBU_F::JrnRecord e = People::entry('W', 5);
        int pending = -1;
        bool shown = false;
        QStringList told;
        int r = -1;
        {
            rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& d) {
                told << d.text;
                return rt::DialogReply{rt::Answer::Ok, {}, {}};
            });
            r = FIBU_U::PersBooking(mode, e, pending, [&] { return shown = true; });
        }
        EXPECT_EQ(r, 0) << mode;
        EXPECT_EQ(pending, 0) << mode;
        EXPECT_FALSE(shown) << mode;
        EXPECT_TRUE(told.filter("Es liegt kein Sollbeleg vor!").isEmpty()) << mode;
        EXPECT_FALSE(told.filter(QStringLiteral("Es wird nichts vorgeschlagen: das Belegbuch ")).isEmpty())
            << mode << ": " << qPrintable(told.join('\n'));
        EXPECT_FALSE(told.filter(QDir::toNativeSeparators(book)).isEmpty()) << mode << ": " << qPrintable(told.join('\n'));
    }
    EXPECT_EQ(rt::test::readAll(book), bytes) << "the damaged book keeps every byte";
}

// The tenants' receipt book cut inside its receipt, or the book of the year cut inside
// its header: no mode proposes an entry from elsewhere (the balance, the unit's
// prepayment) in place of the receipt it could not read, nor says there is no receipt;
// the box says why, and the book keeps its bytes.
TEST(PersonBooking, AReceiptBookThatDoesNotReadProposesNothing)
{
    for (void (*damage)(QByteArray&) : {+[](QByteArray& b) { b.chop(rt::recordSize<RBX_F::RbRecord>() / 2 + 1); },
                                        +[](QByteArray& b) { b.truncate(100); }}) {
        People p;
        const QString book = QDir(p.year(1, Y)).filePath(RBX_F::BookFileName("RB", "MTR", 1, Y));
        QByteArray bytes = rt::test::readAll(book);
        ASSERT_FALSE(bytes.isEmpty());
        damage(bytes);
        ASSERT_TRUE(rt::test::writeAll(book, bytes));
        for (const int mode : {11, 12, 13, 14}) {
            SCOPED_TRACE(mode);
            QStringList told;
            rt::test::ScopedDialogHandler h{[&](const rt::DialogRequest& r) {
                told << r.text;
                return rt::DialogReply{rt::Answer::Ok, {}, {}};
            }};
            FIBU_F::JrnRecord e = People::entry('W', 5);
            int pending = -1;
            EXPECT_EQ(FIBU_U::PersBooking(mode, e, pending, [] { return true; }), 0);
            EXPECT_EQ(pending, 0);
            EXPECT_EQ(e.UIdx, 0) << "no person stays in the entry";
            EXPECT_TRUE(told.join("\n").contains("Es wird nichts vorgeschlagen: das Belegbuch "))
                << qPrintable(told.join("\n"));
            EXPECT_TRUE(told.join("\n").contains("ist beschädigt")) << qPrintable(told.join("\n"));
            EXPECT_FALSE(told.join("\n").contains("Es liegt kein Sollbeleg vor!"));
            RBX_F::RbFile("close", 1, Y, 0);
        }
        EXPECT_EQ(rt::test::readAll(book), bytes) << "the book keeps its bytes";
    }
}
