// The copies of the soak (scripts/soak): a fresh data folder for a round, a copy that
// writes books at random and says which of its writes the program took, and a copy
// that may be killed at any write it makes.
#include "SoakShared.h"

#include "PaymentTestSupport.h"
#include "PersonBookCopy.h"

#include "ADR_U.h"
#include "FBJOURNL.h"
#include "Globals.h"
#include "QVWSW.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "RBX_F_bookmark.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace {

using soak::Year;

// The copy ends itself with SIGKILL at the kill-th write that the program's write hooks
// report (posting entries, booking steps, moves of records or entries, person accounts):
// as if it were killed there from outside.
void killAtWrite(int kill)
{
    static int writes = 0;
    static int at = 0;
    at = kill;
    if (at <= 0) return;
    auto written = [] {
        if (++writes != at) return;
        std::printf("KILLED at write %d\n", writes);
        std::fflush(stdout);
        ::kill(::getpid(), SIGKILL);
    };
    FIBU_U::OnJournalWritten = written;
    FIBU_F::OnJrnMoveWritten = [written](int) { written(); };
    RBX_F::OnBookingStep = [written](int) { written(); };
    RBX_F::OnBookingWritten = [written](int) { written(); };
    RBX_F::OnRecordsMoving = [written](int) { written(); };
    ADR_U::OnSaldoWritten = written;
}

// One receipt of this copy as the copy knows it.
struct Own {
    QString nr;
    int month = 1;
    bool paid = false;
    bool gone = false;
};

struct Copy {
    int id = 1;
    std::mt19937 rng;
    std::vector<Own> own;
    std::vector<int> customers;
    int seq = 0;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    int month() { return pick(4) == 0 ? soak::WindowMonth : 1 + pick(12); }
    double amount() { return std::uniform_int_distribution<int>(1000, 99999)(rng) / 100.0; }

    void say(const char* what, const char* op, const QString& key, int rc = 1)
    {
        std::printf("%s %s %s %d\n", what, op, qPrintable(key), rc);
        std::fflush(stdout);
    }

    void receipt()
    {
        Own o;
        o.nr = QString("S%1-%2").arg(id).arg(++seq);
        o.month = month();
        const double net = amount();
        const double vat = pick(2) ? QV_STD::Round2(net * 0.19) : 0.0;
        say("BEGIN", "RB", o.nr);
        RBX_F::RbRecord r = paytest::receipt(o.nr, customers[std::size_t(pick(int(customers.size())))], net, vat, o.month,
                                             1 + pick(28));
        RBX_F::Rb = r;
        int key = r.UStKey;
        const int rc = RBX_F::RbNewBeleg("DBT", 1, key);
        say(rc >= 1 ? "ACK" : "NACK", "RB", o.nr, rc);
        if (rc >= 1) own.push_back(o);
    }

    // The place of a receipt of this copy in the book now (0 none).
    static int receiptPlace(const QString& nr)
    {
        RBX_F::RbHead.Gruppe = "DBT";
        RBX_F::RbFile("get", 1, Year, 0);
        const int count = RBX_F::RbHead.AnzDat;
        for (int n = 1; n <= count; ++n) {
            RBX_F::RbFile("get", 1, Year, n);
            if (RBX_F::Rb.BelNr.str().trimmed() == nr) return n;
        }
        return 0;
    }

    static int paymentPlace(const QString& nr)
    {
        const int count = paytest::paymentCount("DBT");
        for (int n = count; n >= 1; --n)
            if (paytest::payment("DBT", n).BelNr.str().trimmed() == nr) return n;
        return 0;
    }

    Own* ownWhere(bool paid)
    {
        std::vector<Own*> l;
        for (Own& o : own)
            if (!o.gone && o.paid == paid) l.push_back(&o);
        return l.empty() ? nullptr : l[std::size_t(pick(int(l.size())))];
    }

    void payment()
    {
        Own* o = ownWhere(false);
        if (!o) return receipt();
        say("BEGIN", "ZB", o->nr);
        const int n = receiptPlace(o->nr);
        int rc = 0;
        if (n > 0) {
            paytest::prepare("DBT", n, rt::PackedDate(Year, o->month, 28));
            rc = paytest::bookPayment("DBT");
        }
        say(rc == 1 ? "ACK" : "NACK", "ZB", o->nr, rc);
        if (rc == 1) o->paid = true;
    }

    void cancelReceipt()
    {
        Own* o = ownWhere(false);
        if (!o) return receipt();
        say("BEGIN", "SR", o->nr);
        helpertest::personBooks("DBT");
        const int n = receiptPlace(o->nr);
        const int rc = n > 0 ? helpertest::cancelAsTheListsDo("SR", n) : 0;
        say(rc == 1 ? "ACK" : "NACK", "SR", o->nr, rc);
        if (rc == 1) o->gone = true;
    }

    void cancelPayment()
    {
        Own* o = ownWhere(true);
        if (!o) return payment();
        say("BEGIN", "SZ", o->nr);
        helpertest::personBooks("DBT");
        const int n = paymentPlace(o->nr);
        const int rc = n > 0 ? helpertest::cancelAsTheListsDo("SZ", n) : 0;
        say(rc == 1 ? "ACK" : "NACK", "SZ", o->nr, rc);
        if (rc == 1) o->paid = false;
    }

    // An entry posted by hand under the Fibu lock, as the journal window posts it.
    void journalEntry()
    {
        const QString text = QString("J%1-%2").arg(id).arg(++seq);
        say("BEGIN", "JRN", text);
        int rc = 0;
        if (FIBU_F::FibuLock(1, 1, Year) == 1) {
            fibutest::setEntry(month(), 1 + pick(28), amount(), rbxtest::key("1200"), rbxtest::key("4900"), 0, 0, 0, Year,
                               text);
            rc = FIBU_U::JrnPostRec(1);
            FIBU_F::FibuLock(0, 1, Year);
        }
        say(rc == 1 ? "ACK" : "NACK", "JRN", text, rc);
    }

    // A posting run of a few entries, as an import posts: the year's mark for the run,
    // no Fibu lock.
    void postingRun()
    {
        const int entries = 2 + pick(3);
        FIBU_U::PostRun run(1, Year);
        for (int k = 0; k < entries; ++k) {
            const QString text = QString("J%1-%2").arg(id).arg(++seq);
            say("BEGIN", "JRN", text);
            fibutest::setEntry(month(), 1 + pick(28), amount(), rbxtest::key("1200"), rbxtest::key("8400"), 0, 0, 0, Year,
                               text);
            const int rc = run.ok() ? FIBU_U::JrnPostRec(1) : 0;
            say(rc == 1 ? "ACK" : "NACK", "JRN", text, rc);
        }
    }

    // The journal window on a month: a few entries typed as a user types them, each
    // taken as the window lists it, then the window closed.
    void journalWindow()
    {
        const int month = soak::WindowMonth;
        Heute = QString("15.%1.2024").arg(month, 2, 10, QChar('0'));
        auto* w = new FBJOURNL;
        w->show();
        w->MonthChoose("monatexit");
        if (w->State() != FBJOURNL::JState::List) {
            say("NACK", "WIN", QString("W%1-%2").arg(id).arg(seq + 1), 0);
            closeWindow(w);
            return;
        }
        const int typed = 1 + pick(3);
        w->CmdExec(2, 1);
        for (int k = 0; k < typed; ++k) {
            const QString text = QString("W%1-%2").arg(id).arg(++seq);
            say("BEGIN", "WIN", text);
            const int before = FIBU_F::JrnHead.Anz;
            const QStringList t = {QString("%1.%2.24").arg(1 + pick(28), 2, 10, QChar('0')).arg(month, 2, 10, QChar('0')), text,
                                   QString::number(amount(), 'f', 2).replace('.', ','), "4900", "1200"};
            for (int i = 0; i < 5; ++i) w->txtData[i + 1]->setText(t[i]);
            FIBU_F::JrnHead.Chg = 1;
            w->cmdKeys[1]->click();   // "Ok": the next new entry opens at once
            const bool listed = FIBU_F::JrnHead.Anz == before + 1;
            say(listed ? "ACK" : "NACK", "WIN", text, listed ? 1 : 0);
        }
        w->cmdKeys[0]->click();   // the entry opened last is left empty
        closeWindow(w);
    }

    // The window deletes itself once closed.
    static void closeWindow(FBJOURNL* w)
    {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The receipt book's reorganisation.
    void reorganise()
    {
        helpertest::personBooks("DBT");
        say("BEGIN", "ORG", "book");
        const int rc = RBX_U::RbReorg(1, Year);
        say(rc == 1 ? "ACK" : "NACK", "ORG", "book", rc);
    }
};

} // namespace

// soak-setup: makes the books of a soak round in the data folder: client company 1,
// 2024, its chart, identifier lists and rates, and the customers (group DBT).
ZEPH_HELPER("soak-setup", soakSetup)
{
    const QString target = rt::dataDirOverride();
    QStringList customers;
    {
        rbxtest::PostDir d;
        for (int i = 1; i <= soak::Customers; ++i)
            customers << QString::number(rbxtest::PostDir::address("DBT", QString("KD%1").arg(i, 3, 10, QChar('0')),
                                                                  QString("Kunde %1").arg(i)));
        ADR_F::AdrReset();
        // The client company's booking month, which the journal window opens on.
        MDT_F::MdtNr = MDT_F::MdtLast();
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.AktMonat = soak::WindowMonth;
        MDT_F::Mdt.AktJahr = Year;
        MDT_F::Mdt.BuchMonat = soak::WindowMonth;
        MDT_F::Mdt.BuchJahr = Year;
        MDT_F::MdtFile("put", 1);
        MDT_F::MdtNr = 1;
        int keep = -1, k2 = -1, k3 = -1, k4 = -1, k5 = -1, k6 = -1;
        QVWSW::CfgParm("get", keep, k2, k3, k4, k5, k6);   // makes the parameter files
        keep = k2 = k3 = k4 = k5 = k6 = -1;
        QV_STD::WhgModus = 2;
        QVWSW::CfgParm("put", keep, k2, k3, k4, k5, k6);
        QDirIterator it(d.dir.data(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = target + from.mid(d.dir.data().size());
            QDir().mkpath(QFileInfo(to).path());
            if (!QFile::copy(from, to)) return 3;
        }
    }
    ctx.reply("CUSTOMERS " + customers.join(' '));
    return 0;
}

// soak-copy ID SEED OPS KILL [MIX]: makes OPS writes chosen at random from SEED out of
// MIX (R receipts, P payments, S and Z their cancellations, J entries by hand, U posting
// runs, W the journal window's typed entries, O the receipt book's reorganisation), each one announced by "BEGIN OP KEY"
// and, once the program returned, answered "ACK OP KEY RC" when it said done or "NACK
// ..." when it refused; KILL > 0 ends the copy at that write (see killAtWrite).
ZEPH_HELPER("soak-copy", soakCopy)
{
    soak::startCopy();
    Copy c;
    c.id = ctx.args.value(0).toInt();
    c.rng.seed(ctx.args.value(1).toUInt());
    const int ops = ctx.args.value(2).toInt();
    for (int i = 1; i <= soak::Customers; ++i) c.customers.push_back(i);
    killAtWrite(ctx.args.value(3).toInt());
    // The mix: a letter per kind of write, as often as it should come.
    const QString mix = ctx.args.value(4, QStringLiteral("RRRPPSZJJUWO"));
    for (int i = 0; i < ops; ++i) {
        switch (mix[c.pick(int(mix.size()))].unicode()) {
        case 'R': c.receipt(); break;
        case 'P': c.payment(); break;
        case 'S': c.cancelReceipt(); break;
        case 'Z': c.cancelPayment(); break;
        case 'U': c.postingRun(); break;
        case 'W': c.journalWindow(); break;
        case 'O': c.reorganise(); break;
        default: c.journalEntry(); break;
        }
    }
    return soak::endCopy();
}
