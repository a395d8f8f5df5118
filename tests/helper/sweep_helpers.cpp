// Helper-process commands for cutting person bookings at every write (scripts/sweep and
// the kill tests): the books of two worlds (customers of group DBT with receipts,
// payments and a credit to clear; two tenants of group MTR for the rent debit run), the
// bookings cut, the booking that comes next, and the checks of the books afterwards.
// Each booking is said as the soak's copies say theirs ("BEGIN OP KEY", "MEANS",
// "ACK"/"NACK"), so that soak-check holds the books against what each was told.
#include "SoakShared.h"

#include "JournalCopy.h"
#include "PersonBookCopy.h"
#include "PaymentTestSupport.h"
#include "RunTestSupport.h"
#include "AbrTestSupport.h"

#include "ADRABR_post.h"
#include "ADRVRR_calc.h"
#include "ADR_F.h"
#include "ADR_U.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_U.h"
#include "RbLists.h"
#include "SLL_U.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using soak::Year;

// The DBT receipts: number, customer, net, VAT; paid in full at setup when paid.
struct Planned {
    const char* nr;
    int adr;
    double net, vat;
    bool paid;
};
const Planned DbtReceipts[] = {
    {"S-1", 1, 100, 19, false},    // paid by the payment cut
    {"S-2", 1, 200, 38, false},    // paid in part by the part payment cut
    {"S-3", 2, 300, 57, true},     // its payment cancelled from the payment list
    {"S-4", 2, 100, 19, true},     // its payment removed with its journal entry
    {"S-5", 2, 50, 9.5, false},    // cancelled from the receipt list
    {"S-6", 3, 100, 19, false},    // paid by the credit clearing
    {"G-1", 3, -50, -9.5, false},  // the credits the clearing takes
    {"G-2", 3, -30, 0, false},
    {"S-7", 1, 500, 95, false},    // paid in part by the booking that comes next
};

QString amt(double v) { return QString::number(v, 'f', 2); }

// The check knows a customer's receipt by its number and customer ("S-1/1"), as the
// soak's copies name it: receipt numbers repeat between customers.
QString keyOf(const QString& key)
{
    for (const Planned& p : DbtReceipts)
        if (key == QLatin1String(p.nr)) return key + "/" + QString::number(p.adr);
    return key;
}

void say(const char* what, const char* op, const QString& key, int rc = 0, const QString& told = QString())
{
    std::printf("%s %s %s %d%s%s\n", what, op, qPrintable(keyOf(key)), rc, told.isEmpty() ? "" : " ", qPrintable(told));
    std::fflush(stdout);
}

// A copy of the books built in a test directory, written into the data folder.
bool copyInto(const QString& from, const QString& target)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString to = target + file.mid(from.size());
        QDir().mkpath(QFileInfo(to).path());
        if (!QFile::copy(file, to)) return false;
    }
    return true;
}

void books(const QString& g)
{
    soak::startCopy();
    helpertest::personBooks(g);
    FIBU_U::FbJahr = Year;
}

// A payment of the receipt numbered nr as the receipt window books it: the open amount,
// or part of it, on 28 March with the key BANK. Said as the soak's copies say it.
int pay(const QString& nr, double part = 0)
{
    const int n = paytest::placeOf("DBT", nr);
    say("BEGIN", "ZB", nr, 0, "month=3");
    int rc = 0;
    double paying = 0;
    if (n > 0) {
        paytest::prepare("DBT", n, rt::PackedDate(Year, 3, 28));
        if (part > 0) {
            RBX_F::Zb.Betrag = part;
            std::array<double, 16> open{};
            double total = 0;
            // As the receipt window: no part payment is split over shares that did not read.
            if (ADR_U::AdrSaldo(1, RBX_F::Zb.AdrIdx, 3, Year, open, total) != QV_STD::Read::Found) {
                RBX_F::RbFile("close", 1, Year, 0);
                say("NACK", "ZB", nr, 0, "amt=" + amt(part));
                return 0;
            }
            RBX_U::ZbSplitShares("calcgf", RBX_F::Zb.Betrag, open);
        }
        paying = RBX_F::Zb.Betrag;
        say("MEANS", "ZB", nr, 0, QString("amt=%1 month=3").arg(amt(paying)));
        RBX_F::RbFile("close", 1, Year, 0);
        rc = paytest::bookPayment("DBT");
    }
    const bool booked = rc == 1 || rc == ADR_U::ZbBookedLeft;
    say(booked ? "ACK" : "NACK", "ZB", nr, rc, "amt=" + amt(paying));
    return rc;
}

// The place of the last payment on the receipt numbered nr (0 none), read into shown.
int paymentOf(const QString& nr, RBX_F::ZbRecord& shown)
{
    for (int n = paytest::paymentCount("DBT"); n >= 1; --n) {
        shown = paytest::payment("DBT", n);
        if (shown.BelNr.str().trimmed() == nr) return n;
    }
    return 0;
}

// The credit clearing of customer adr as its dialog books the proposal: each receipt it
// pays said as a payment, cut or booked together.
int clearCredit(int adr)
{
    if (FIBU_F::FibuLock(1, 1, Year) != 1) return 0;
    VrrClearing c;
    c.AdrTyp = "DBT";
    c.AdrIdx = adr;
    c.VrrMdt = 1;
    c.VrrJahr = Year;
    c.Guthaben = c.CalcGuthaben(1, Year, adr);
    c.VrrReadBelege();
    // What it will pay on each receipt: S-6 the credit, G-1 and G-2 their amounts.
    const double credit = c.Guthaben;
    const std::pair<QString, double> meant[] = {{"S-6", credit}, {"G-1", -59.5}, {"G-2", -30}};
    for (const auto& [nr, a] : meant)
        if (credit > 0) say("BEGIN", "ZB", nr, 0, QString("amt=%1 month=3").arg(amt(a)));
    const int booked = credit > 0 ? c.VrrBuchen(rt::PackedDate(Year, 3, 20), QStringLiteral("VRR")) : 0;
    FIBU_F::FibuLock(0, 1, Year);
    for (const auto& [nr, a] : meant)
        if (credit > 0) say(booked == 1 ? "ACK" : "NACK", "ZB", nr, booked, "amt=" + amt(a));
    std::printf("CREDIT %s\n", qPrintable(amt(credit)));
    return booked;
}

// "Wiederherstellen" of the group's receipt book, as its window runs it.
int restoreBook(const QString& g)
{
    RBX_F::RbHead.Gruppe = g;
    RBX_F::RbFile("close", 1, Year, 0);
    int rc = 0;
    if (RBX_F::RbFile("lock", 1, Year, -1) == 1) {
        rc = RBX_F::RbFile("recreate", 1, Year, 0);
        RBX_F::RbFile("unlock", 1, Year, -1);
    }
    RBX_F::RbFile("close", 1, Year, 0);
    std::printf("RESTORE %d\n", rc);
    std::fflush(stdout);
    return rc;
}

// The next open of the books: the Fibu lock taken and given back, the group's bookings
// left repaired.
void nextOpen(const QString& g)
{
    if (FIBU_F::FibuLock(1, 1, Year) == 1) FIBU_F::FibuLock(0, 1, Year);
    RBX_F::RbRepairBookings(g, 1, Year);
    RBX_F::RbFile("close", 1, Year, 0);
    RBX_F::ZbFile("close", 1, Year, 0);
}

// One booking of the sweep on the books as they stand.
int run(const QString& op)
{
    if (op == "pay") return pay("S-1");
    if (op == "part") return pay("S-2", 100);
    if (op == "next") return pay("S-7", 10);
    if (op == "pay-s6") return pay("S-6");
    if (op == "cancel-receipt" || op == "cancel-s6") {
        const QString nr = op == "cancel-s6" ? "S-6" : "S-5";
        say("BEGIN", "SR", nr, 0, "month=3");
        const int n = paytest::placeOf("DBT", nr);
        const RBX_F::RbRecord shown = RBX_F::Rb;
        RBX_F::RbFile("close", 1, Year, 0);
        const int rc = n > 0 ? helpertest::cancelAsTheListsDo(shown, n) : 0;
        say(rc == 1 ? "ACK" : "NACK", "SR", nr, rc);
        return rc;
    }
    if (op == "cancel-payment" || op == "remove-payment") {
        const QString nr = op == "cancel-payment" ? "S-3" : "S-4";
        say("BEGIN", "SZ", nr);
        RBX_F::ZbRecord shown;
        const int n = paymentOf(nr, shown);
        const double amount = shown.Betrag;
        say("MEANS", "SZ", nr, 0, QString("amt=%1 month=3").arg(amt(amount)));
        RBX_F::RbFile("close", 1, Year, 0);
        RBX_F::ZbFile("close", 1, Year, 0);
        int rc = 0;
        if (n > 0 && op == "cancel-payment") {
            rc = helpertest::cancelAsTheListsDo(shown, n);
        } else if (n > 0) {
            // The journal window's delete of the payment's entry, which takes the payment
            // with it once its question is answered Yes.
            const int entry = FIBU_U::JrnFindPayment(1, shown).place;
            bool failed = false;
            FBJOURNL* w = entry > 0 ? helpertest::openJournal("28.03.2024", QStringLiteral("Automatische Löschung"), failed) : nullptr;
            if (w) {
                rt::setDialogHandler([](const rt::DialogRequest& r) {
                    if (r.text.contains(QStringLiteral("Automatische Löschung"))) return rt::DialogReply{rt::Answer::Yes, {}, {}};
                    return soak::answer(r);
                });
                const int before = FIBU_F::JrnHead.Anz;
                w->vscListe->setValue(1);
                w->vscListe->setValue(entry);
                w->CmdExec(2, 2);
                rc = FIBU_F::JrnHead.Anz == before - 1 && paymentOf(nr, shown) == 0 ? 1 : 0;
                w->close();
                delete w;
            }
        }
        say(rc == 1 ? "ACK" : "NACK", "SZ", nr, rc, "amt=" + amt(amount));
        return rc;
    }
    if (op == "clear") return clearCredit(3);
    if (op == "restore") return restoreBook("DBT");
    if (op == "open") return (nextOpen("DBT"), 1);
    return -1;
}

// The books of the rent debit run: two tenants in two units of one object, March.
const QStringList RentNumbers{"M2403001", "M2403002"};
const double Rent[] = {650, 480};

int runRent(const QString& op)
{
    if (op == "run" || op == "again") {
        const int rc = SLL_U::MieteSoll(1, 3, Year);
        std::printf("RUN %d\n", rc);
        return rc;
    }
    if (op == "cancel" || op == "pay") {
        helpertest::personBooks("MTR");
        const int n = paytest::placeOf("MTR", RentNumbers[0]);
        const RBX_F::RbRecord shown = RBX_F::Rb;
        RBX_F::RbFile("close", 1, Year, 0);
        int rc = 0;
        if (n > 0 && op == "cancel") {
            rc = helpertest::cancelAsTheListsDo(shown, n);
        } else if (n > 0) {
            paytest::prepare("MTR", n, rt::PackedDate(Year, 3, 28));
            RBX_F::RbFile("close", 1, Year, 0);
            rc = paytest::bookPayment("MTR");
        }
        std::printf("%s %d place %d\n", op == "cancel" ? "CANCEL" : "PAY", rc, n);
        return rc;
    }
    if (op == "restore") return restoreBook("MTR");
    if (op == "open") return (nextOpen("MTR"), 1);
    return -1;
}

// The settlement's books: invoices of March of group DBT re-posted once, then one more
// invoice, so that the re-posting of March is due again.
const rt::PackedDate Mar1{124, 3, 1}, Mar5{124, 3, 5}, Mar31{124, 3, 31};

// The re-posting lines of March's journal, sorted.
QStringList rePostings()
{
    QStringList out;
    for (const QString& e : rbxtest::journal(3))
        if (e.contains("*Umsatz")) out << e;
    out.sort();
    return out;
}

// The re-posting of March as the automatic run books it.
void repost(const abrtest::AbrDir& d)
{
    AbrPost a;
    a.AdrTyp = d.group;
    d.prepare(a, Mar1, Mar31);
    if (a.CalcAbr() != 0) return;
    a.AutoIstFlag = -1;
    a.BookUmbuchung();
}

int runSettlement(const QString& op)
{
    if (op == "again") {
        const auto it = rt::test::helperCommands().find("abr-repost");
        rt::test::HelperContext inner;
        inner.args = QStringList{"DBT"};
        return it->second(inner) == 0 ? 1 : 0;
    }
    if (op == "cancel" || op == "pay") {
        // The invoice that made the re-posting due: the last of the book.
        helpertest::personBooks("DBT");
        RBX_F::RbFile("get", 1, Year, 0);
        const int n = RBX_F::RbHead.AnzDat;
        RBX_F::RbFile("get", 1, Year, n);
        const RBX_F::RbRecord shown = RBX_F::Rb;
        RBX_F::RbFile("close", 1, Year, 0);
        int rc = 0;
        if (op == "cancel") {
            rc = helpertest::cancelAsTheListsDo(shown, n);
        } else {
            paytest::prepare("DBT", n, rt::PackedDate(Year, 3, 28));
            RBX_F::RbFile("close", 1, Year, 0);
            rc = paytest::bookPayment("DBT");
        }
        std::printf("%s %d place %d\n", op == "cancel" ? "CANCEL" : "PAY", rc, n);
        return rc;
    }
    if (op == "restore") return restoreBook("DBT");
    if (op == "open") return (nextOpen("DBT"), 1);
    return -1;
}

// Every failed expectation of a check, printed as one "FAIL" line.
class FailLines : public ::testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const ::testing::TestPartResult& r) override
    {
        if (!r.failed()) return;
        ++failed;
        std::printf("FAIL %s\n", QString::fromUtf8(r.message()).replace('\n', ' ').toUtf8().constData());
        std::fflush(stdout);
    }
    int failed = 0;
};

// The MTR book recounted (tenant i + 1 pays Rent[i]): each rent at most once (both with want "all", the first gone
// with "first-gone"), as booked, posted exactly where the journal holds its entry, its
// payments and the header as a recount says, and each tenant's account as the journal.
void checkRent(const QString& want)
{
    std::map<QString, int> seen;
    RBX_F::RbHead.Gruppe = "MTR";
    RBX_F::RbFile("get", 1, Year, 0);
    const int count = RBX_F::RbHead.AnzDat;
    std::map<QString, bool> posted;
    for (int n = 1; n <= count; ++n) {
        const RBX_F::RbRecord r = paytest::stored("MTR", n);
        const QString nr = r.BelNr.str().trimmed();
        ++seen[nr];
        posted[nr] = QV_STD::BitTest(r.Status, RBX_F::RbPosted);
        const int i = int(RentNumbers.indexOf(nr));
        EXPECT_GE(i, 0) << "a receipt " << qPrintable(nr) << " no run booked";
        if (i >= 0) {
            EXPECT_EQ(amt(r.Brutto), amt(Rent[i])) << qPrintable(nr);
        }
    }
    RBX_F::RbFile("close", 1, Year, 0);
    for (int i = 0; i < 2; ++i) {
        const QString& nr = RentNumbers[i];
        const int there = seen.count(nr) ? seen[nr] : 0;
        EXPECT_LE(there, 1) << qPrintable(nr) << " twice in its book";
        if (want == "all") {
            EXPECT_EQ(there, 1) << qPrintable(nr) << " missing after the run again";
        }
        if (want == "first-gone" && i == 0) {
            EXPECT_EQ(there, 0) << qPrintable(nr) << " stands after its cancellation";
        }
        // Its main entry in March (on its tenant, of its rent, no payment's) as often as it
        // stands posted.
        int entries = 0;
        for (int k = 1; k <= fibutest::entryCount(3, 1, Year); ++k) {
            const FIBU_F::JrnRecord j = fibutest::entryAt(3, k, 1, Year);
            const QString word = j.Text.str().trimmed().section(' ', 0, 0);
            if (j.UTyp == 'M' && j.UIdx == i + 1 && amt(j.Betrag) == amt(Rent[i]) && !word.contains('/') && !word.startsWith('>'))
                ++entries;
        }
        EXPECT_EQ(entries, there == 1 && posted[nr] ? 1 : 0) << qPrintable(nr) << ": main entries against the receipt "
                                                             << (there ? (posted[nr] ? "posted" : "unposted") : "gone");
    }
    paytest::expectReceiptsAgree("MTR");
    RBX_F::RbFile("close", 1, Year, 0);
    RBX_F::ZbFile("close", 1, Year, 0);
    paytest::expectBooksAgree();
    for (int adr = 1; adr <= 2; ++adr) bookscheck::expectPersonAgrees('M', adr, 3, 1, Year);
}

// The credit clearing is one booking: the credits G-1 and G-2 are taken as often as the
// clearing's payment on S-6 stands (a further payment of S-6 is of another amount). A
// "FAIL" line when not; whether it held.
bool clearingWhole(double credit)
{
    int s6 = 0, g1 = 0, g2 = 0;
    for (int n = 1; n <= paytest::paymentCount("DBT"); ++n) {
        const RBX_F::ZbRecord z = paytest::payment("DBT", n);
        const QString nr = z.BelNr.str().trimmed();
        if (nr == "S-6" && amt(z.Betrag) == amt(credit)) ++s6;
        if (nr == "G-1") ++g1;
        if (nr == "G-2") ++g2;
    }
    RBX_F::ZbFile("close", 1, Year, 0);
    if (s6 == g1 && g1 == g2 && s6 <= 1) return true;
    std::printf("FAIL the credit clearing stands in part: %d on S-6, %d on G-1, %d on G-2\n", s6, g1, g2);
    std::fflush(stdout);
    return false;
}

} // namespace

// sweep-books WORLD: the books of a sweep in the data folder. "dbt": the soak's books
// with the receipts of DbtReceipts booked and those marked paid paid, each said as the
// soak's copies say their bookings; "mtr": two tenants (rents 650,00 and 480,00) in two
// units of object 1, without receipts, for the rent debit run of March.
ZEPH_HELPER("sweep-books", sweepBooks)
{
    const QString target = rt::dataDirOverride();
    if (ctx.args.value(0) == "abr") {
        // The re-postings before and after the re-posting due, beside the data folder.
        abrtest::AbrDir d("DBT");
        d.writeList("FBK", rbxtest::fbkRows(true));
        d.writeList("UMSK", {{"ERL", "Erlöse 19%", "8400", "8400", "1", "1"}});
        d.receipts(Year, {abrtest::beleg(Mar5, "ERL", 100, 19)});
        repost(d);
        d.receipts(Year, {abrtest::beleg(Mar5, "ERL", 50, 9.5)});
        const QStringList earlier = rePostings();
        if (!copyInto(d.dir.data(), target)) return 3;
        repost(d);
        QFile ref(QFileInfo(target).absolutePath() + "/re-postings");
        if (!ref.open(QIODevice::WriteOnly)) return 3;
        ref.write(("EARLIER\n" + earlier.join("\n") + "\nNOW\n" + rePostings().join("\n") + "\n").toUtf8());
        return 0;
    }
    if (ctx.args.value(0) == "mtr") {
        rbxtest::RunDir d;
        const int t1 = rbxtest::RunDir::tenant("M1", Rent[0]);
        const int t2 = rbxtest::RunDir::tenant("M2", Rent[1]);
        rbxtest::RunDir::object(2);
        rbxtest::RunDir::unit(1, [&](auto& u, auto&) { u.MtrNr[0] = qint16(t1); });
        rbxtest::RunDir::unit(2, [&](auto& u, auto&) { u.MtrNr[0] = qint16(t2); });
        return copyInto(d.dir.data(), target) ? 0 : 3;
    }
    const auto setup = rt::test::helperCommands().find("soak-setup");
    if (setup == rt::test::helperCommands().end() || setup->second(ctx) != 0) return 3;
    books("DBT");
    std::printf("OP 0 R\n");
    for (const Planned& p : DbtReceipts) {
        const RBX_F::RbRecord r = paytest::receipt(p.nr, p.adr, p.net, p.vat);
        const int n = paytest::book("DBT", r);
        const bool booked = n > 0 && paytest::stored("DBT", n).BelNr.str().trimmed() == p.nr;
        say(booked ? "ACK" : "NACK", "RB", p.nr, booked ? 1 : 0,
            QString("amt=%1 month=3 day=1 adr=%2").arg(amt(r.Brutto)).arg(p.adr));
        RBX_F::RbFile("close", 1, Year, 0);
    }
    for (const Planned& p : DbtReceipts)
        if (p.paid && pay(p.nr) != 1) return 4;
    return soak::endCopy();
}

// sweep-files WORLD: the files the sweep damages, one line each: its name, its path, the
// length of its records and the offset of a header byte whose flip makes the header count
// records the file does not hold (-1: the file has no header that counts).
ZEPH_HELPER("sweep-files", sweepFiles)
{
    const QString g = ctx.args.value(0) == "mtr" ? "MTR" : "DBT";
    books(g);
    const QString yearDir = rt::dataDirOverride() + QString("/MDT001/FIBU%1/").arg(Year + 1900);
    const auto line = [](const char* name, const QString& path, int len, int flip) {
        std::printf("%s %s %d %d\n", name, qPrintable(QFileInfo(QV_STD::FileNative(path)).absoluteFilePath()), len, flip);
    };
    line("receipts", yearDir + RBX_F::BookFileName("RB", g, 1, Year), rt::recordSize<RBX_F::RbRecord>(),
         rt::fieldOffset<RBX_F::RbHeadRecord>("AnzDat") + 1);
    line("payments", yearDir + RBX_F::BookFileName("ZB", g, 1, Year), rt::recordSize<RBX_F::ZbRecord>(),
         rt::fieldOffset<RBX_F::ZbHeadRecord>("AnzDat") + 1);
    line("values", ADR_F::AdrDataDir() + g + "VAL.qvd", rt::recordSize<ADR_F::AdrValRecord>(), -1);
    line("clearing", yearDir + g + QString("VRR%1.qvd").arg(Year % 100, 2, 10, QChar('0')), rt::recordSize<ADR_F::VrrRecord>(), -1);
    std::fflush(stdout);
    return 0;
}

// sweep-op WORLD OP...: the bookings OP one after the other on the books of WORLD, as a
// copy of the program books them; every box is printed ("BOX title: text") and answered
// as the soak's copies answer. dbt: pay (S-1 in full), part (100,00 of S-2), next (10,00
// of S-7), pay-s6, cancel-receipt (S-5), cancel-s6, cancel-payment (S-3's, from the
// payment list), remove-payment (S-4's, with its entry in the journal window), clear
// (customer 3's credit), restore ("Wiederherstellen"), open (the next open). mtr: run
// (the rent debit run of March), again (the same), cancel or pay (the first rent),
// restore, open. Ends with "DONE".
ZEPH_HELPER("sweep-op", sweepOp)
{
    const QString world = ctx.args.value(0);
    books(world == "mtr" ? "MTR" : "DBT");
    for (const QString& op : ctx.args.mid(1)) {
        std::printf("OP 1 %s\n", qPrintable(op));
        std::fflush(stdout);
        if ((world == "mtr" ? runRent(op) : world == "abr" ? runSettlement(op) : run(op)) < 0) return 2;
    }
    std::printf("DONE\n");
    return soak::endCopy();
}

// sweep-check WORLD ARGS...: the next open, then the books checked: dbt: soak-check with
// ARGS (the outputs of the bookings) and the credit clearing whole; mtr: ARGS[0] says
// what must stand ("all", "first-gone" or "any"). One "FAIL" line for each disagreement;
// ends 1 when there was one.
ZEPH_HELPER("sweep-check", sweepCheck)
{
    if (ctx.args.value(0) == "abr") {
        // The re-postings of March whole: the earlier ones or the new ones (the new ones
        // with want "now"), each line once; the books agree.
        books("DBT");
        auto* lines = new FailLines;
        ::testing::UnitTest::GetInstance()->listeners().Append(lines);
        nextOpen("DBT");
        QFile ref(QFileInfo(rt::dataDirOverride()).absolutePath() + "/re-postings");
        ref.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(ref.readAll());
        const QStringList earlier = text.section("NOW\n", 0, 0).mid(8).split('\n', Qt::SkipEmptyParts);
        const QStringList now = text.section("NOW\n", 1).split('\n', Qt::SkipEmptyParts);
        const QStringList got = rePostings();
        if (ctx.args.value(1) == "now")
            EXPECT_EQ(got.join(" | "), now.join(" | ")) << "the re-postings after the run again";
        else
            EXPECT_TRUE(got == now || got == earlier) << "the re-postings neither the earlier nor the new ones: "
                                                      << qPrintable(got.join(" | "));
        const QString year = rt::dataDirOverride() + QString("/MDT001/FIBU%1").arg(Year + 1900);
        const QStringList marks = QDir(year).entryList({"??MK*", "*.MOV"}, QDir::Files);
        EXPECT_TRUE(marks.isEmpty()) << "marks left after the next open: " << qPrintable(marks.join(' '));
        paytest::expectReceiptsAgree("DBT");
        RBX_F::RbFile("close", 1, Year, 0);
        RBX_F::ZbFile("close", 1, Year, 0);
        paytest::expectBooksAgree();
        soak::endCopy();
        return lines->failed ? 1 : 0;
    }
    if (ctx.args.value(0) != "mtr") {
        rt::test::HelperContext inner;
        inner.args = ctx.args.mid(1);
        const int soakFailed = rt::test::helperCommands().at("soak-check")(inner);
        helpertest::personBooks("DBT");
        // Customer 3's credit: G-1's 59,50 and G-2's 30,00 against S-6's 119,00.
        const bool whole = clearingWhole(89.5);
        return soakFailed || !whole ? 1 : 0;
    }
    books("MTR");
    auto* lines = new FailLines;
    ::testing::UnitTest::GetInstance()->listeners().Append(lines);
    nextOpen("MTR");
    const QString year = rt::dataDirOverride() + QString("/MDT001/FIBU%1").arg(Year + 1900);
    const QStringList marks = QDir(year).entryList({"??MK*", "*.MOV"}, QDir::Files);
    EXPECT_TRUE(marks.isEmpty()) << "marks left after the next open: " << qPrintable(marks.join(' '));
    checkRent(ctx.args.value(1));
    soak::endCopy();
    return lines->failed ? 1 : 0;
}

// sweep-entries GROUP: the journal entries of March and the payments of the group's book,
// one line each, for looking into a case the sweep found wrong.
ZEPH_HELPER("sweep-entries", sweepEntries)
{
    books(ctx.args.value(0, "DBT"));
    for (int k = 1; k <= fibutest::entryCount(3, 1, Year); ++k) {
        const FIBU_F::JrnRecord j = fibutest::entryAt(3, k, 1, Year);
        std::printf("ENTRY %d %s %s %d/%d %c%d\n", k, qPrintable(j.Text.str().trimmed()), qPrintable(amt(j.Betrag)), j.Per,
                    j.An, j.UTyp ? char(j.UTyp) : '-', j.UIdx);
    }
    RBX_F::RbFile("get", 1, Year, 0);
    for (int n = 1; n <= paytest::paymentCount(ctx.args.value(0, "DBT")); ++n) {
        const RBX_F::ZbRecord z = paytest::payment(ctx.args.value(0, "DBT"), n);
        std::printf("PAYMENT %d %s %s receipt %d\n", n, qPrintable(z.BelNr.str().trimmed()), qPrintable(amt(z.Betrag)), z.BelIdx);
    }
    std::fflush(stdout);
    return 0;
}
