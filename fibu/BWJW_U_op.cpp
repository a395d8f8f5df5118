// The open-item carry-forward: the open receipts of each address group carried into the
// receipt book of the new year.
#include "BWJW_U.h"
#include "BWJW_U_detail.h"

#include "Dialogs.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_person.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace BWJW_U {

using RBX_F::RbRecord;
using RBX_F::ZbRecord;

namespace {

QString year4(int yearValue) { return QString::number(yearValue + 1900); }

void selectGroup(const QString& g)
{
    RBX_F::RbHead.Gruppe = g;
    RBX_F::ZbHead.Gruppe = g;
    RBX_F::OpHead.Gruppe = g;
}

bool before(const rt::PackedDate& a, const rt::PackedDate& b) { return a.b < b.b; }

double openAmount(const RbRecord& r) { return r.Brutto - r.Bezahlt - r.Skonto; }

// The three books of a group that the carry-forward changes, locked as whole files for
// its length; a lock refused leaves the others given back.
class BookLocks {
public:
    BookLocks(int mdt, int oldYear, int newYear) : mdt_(mdt), old_(oldYear), new_(newYear)
    {
        if (RBX_F::RbFile(QStringLiteral("lock"), mdt, oldYear, -1) != 1) return;
        oldRb_ = true;
        if (RBX_F::RbFile(QStringLiteral("lock"), mdt, newYear, -1) != 1) return;
        newRb_ = true;
        if (RBX_F::ZbFile(QStringLiteral("lock"), mdt, newYear, -1) != 1) return;
        newZb_ = true;
    }
    ~BookLocks()
    {
        if (newZb_) RBX_F::ZbFile(QStringLiteral("unlock"), mdt_, new_, -1);
        if (newRb_) RBX_F::RbFile(QStringLiteral("unlock"), mdt_, new_, -1);
        if (oldRb_) RBX_F::RbFile(QStringLiteral("unlock"), mdt_, old_, -1);
    }
    BookLocks(const BookLocks&) = delete;
    BookLocks& operator=(const BookLocks&) = delete;
    bool ok() const { return oldRb_ && newRb_ && newZb_; }

private:
    int mdt_, old_, new_;
    bool oldRb_ = false, newRb_ = false, newZb_ = false;
};

// Writes the open-item file of the new year anew from the receipts in order. The file
// is held for the run (so that a record written is one write) and let go before the
// caller renames it.
void writeOpenItems(int mdt, int newYear, const std::vector<RbRecord>& receipts)
{
    RBX_F::BookHold hold;
    RBX_F::OpFile(QStringLiteral("kill"), mdt, newYear, 0);
    RBX_F::OpFile(QStringLiteral("open"), mdt, newYear, 0);
    RBX_F::OpFile(QStringLiteral("get"), mdt, newYear, 0);
    RBX_F::RbHeadRecord& h = RBX_F::OpHead;
    h.AnzDat = 0;
    h.AnzSatz = 0;
    h.AnzOP = 0;
    h.SaldoOP = 0;
    for (const RbRecord& r : receipts) {
        RBX_F::Op = r;
        h.AnzDat = qint16(h.AnzDat + 1);
        RBX_F::OpFile(QStringLiteral("put"), mdt, newYear, h.AnzDat);
        h.AnzOP = qint16(h.AnzOP + 1);
        h.SaldoOP += openAmount(r);
    }
    h.AnzSatz = h.AnzDat;
    h.SaldoOP = QV_STD::AmtRound(h.SaldoOP);
    h.Jahr = qint16(newYear);
    h.Erstellt = rt::PackedDate(newYear, 1, 1);
    RBX_F::OpFile(QStringLiteral("put"), mdt, newYear, 0);
    RBX_F::OpFile(QStringLiteral("close"), mdt, newYear, 0);
}

} // namespace

void OpVortrag(int mdt, int newYear)
{
    detail::personBooksRepair(mdt, newYear - 1);
    const struct {
        const char* group;
        const char* text;
    } steps[] = {{"DBT", "Offene Posten Debitoren..."},
                 {"KRD", "Offene Posten Kreditoren..."},
                 {"MTR", "Offene Posten Mieter..."},
                 {"EGT", "Offene Posten Eigentümer..."},
                 {"VSA", "Offene Posten Versicherer..."}};
    for (const auto& s : steps) {
        detail::info(2, QString::fromUtf8(s.text));
        OpBelegVortrag(mdt, QString::fromLatin1(s.group), newYear);
    }
}

void OpBelegVortrag(int mdt, const QString& group, int newYear)
{
    const QString g = RBX_F::BookGroup(group.isEmpty() ? QStringLiteral("KRD") : group);
    const int oldYear = newYear - 1;
    const QString title = "Fortschreibung Offene Posten " + g;
    selectGroup(g);
    if (RBX_F::RbFile(QStringLiteral("exist"), mdt, oldYear, 0) != 1) return;
    if (rt::MsgBox("Sollen die Offene-Posten-Belege aus " + year4(oldYear) + " vorgetragen werden?\r\n\r\n"
                       + "(Sofern Sie Zahlungsbuchungen OHNE Belegzuweisung durchführen, sollte kein Vortrag "
                         "der Forderungsbelege erfolgen!)",
                   rt::YesNo | rt::Exclamation, title) != rt::Answer::Yes)
        return;
    const bool newExists = RBX_F::RbFile(QStringLiteral("exist"), mdt, newYear, 0) == 1;
    if (newExists
        && rt::MsgBox("Das Belegbuch für " + year4(newYear) + " existiert bereits!\r\n\r\n"
                          + "Soll das Belegbuch korrigiert werden?",
                      rt::YesNo | rt::Exclamation, title) != rt::Answer::Yes)
        return;

    // No other copy may write the books while receipts move between them.
    BookLocks locks(mdt, oldYear, newYear);
    if (!locks.ok()) {
        rt::MsgBox("Die Belegbücher " + g + " sind in Bearbeitung!\r\n"
                       + "Die Offenen Posten " + g + " wurden nicht vorgetragen.",
                   rt::OkOnly | rt::Exclamation, title);
        return;
    }

    // Collect the receipts to carry; paid ones are marked in the old book.
    const rt::PackedDate newYearStart(newYear, 1, 1);
    std::vector<RbRecord> carried;
    RBX_F::RbFile(QStringLiteral("ot"), mdt, oldYear, 0);
    const bool oldReadable = RBX_F::RbFile(QStringLiteral("get"), mdt, oldYear, 0) == 1;
    const int oldCount = RBX_F::RbHead.AnzDat;
    {
        // The old book in one read, each receipt decoded once; a paid one is written back
        // by itself.
        const QByteArray bytes =
            oldReadable && oldCount > 0 ? RBX_F::BookRecords(QStringLiteral("RB"), mdt, oldYear) : QByteArray();
        const RBX_F::BookBytes<RbRecord> old(bytes);
        for (int i = 1; i <= oldCount; ++i) {
            old.read(i, RBX_F::Rb);
            RbRecord& r = RBX_F::Rb;
            if (std::fabs(openAmount(r)) < 0.005 && QV_STD::BitTest(r.Status, RBX_F::RbPaid) == 0) {
                QV_STD::BitSet(r.Status, RBX_F::RbPaid);
                RBX_F::RbFile(QStringLiteral("put"), mdt, oldYear, i);
            }
            if (!before(r.ZahlDatum, newYearStart) || !before(r.BelDatum, newYearStart)
                || QV_STD::BitTest(r.Status, RBX_F::RbPaid) == 0)
                carried.push_back(r);
        }
    }
    RBX_F::RbFile(QStringLiteral("ct"), mdt, oldYear, 0);
    RBX_F::RbFile(QStringLiteral("close"), mdt, oldYear, 0);

    const QString dir = QV_FIL::FibuYearDir(mdt, newYear);
    const QString opPath = dir + RBX_F::BookFileName(QStringLiteral("OP"), g, mdt, newYear);
    const QString rbPath = dir + RBX_F::BookFileName(QStringLiteral("RB"), g, mdt, newYear);
    if (!newExists) {
        writeOpenItems(mdt, newYear, carried);
        QV_STD::FileRename(opPath, rbPath);
        return;
    }

    // Correction of the existing book: its receipts and the payments that refer to them.
    std::vector<RbRecord> book;
    // A book that cannot be read (its open told why) is left as it is: the new book is
    // written from both, and what cannot be read would be lost.
    RBX_F::RbFile(QStringLiteral("ot"), mdt, newYear, 0);
    const bool bookRead = RBX_F::RbFile(QStringLiteral("get"), mdt, newYear, 0) == 1;
    if (bookRead) {
        const int n = RBX_F::RbHead.AnzDat;
        const QByteArray bytes = n > 0 ? RBX_F::BookRecords(QStringLiteral("RB"), mdt, newYear) : QByteArray();
        const RBX_F::BookBytes<RbRecord> records(bytes);
        book.resize(std::size_t(std::max(n, 0)));
        for (int i = 1; i <= n; ++i) records.read(i, book[std::size_t(i - 1)]);
        if (n > 0) RBX_F::Rb = book.back();
    }
    RBX_F::RbFile(QStringLiteral("ct"), mdt, newYear, 0);
    RBX_F::RbFile(QStringLiteral("close"), mdt, newYear, 0);
    std::vector<ZbRecord> payments;
    RBX_F::ZbFile(QStringLiteral("ot"), mdt, newYear, 0);
    const bool paymentsRead = RBX_F::ZbFile(QStringLiteral("get"), mdt, newYear, 0) == 1;
    if (paymentsRead) {
        const int n = RBX_F::ZbHead.AnzDat;
        const QByteArray bytes = n > 0 ? RBX_F::BookRecords(QStringLiteral("ZB"), mdt, newYear) : QByteArray();
        const RBX_F::BookBytes<ZbRecord> records(bytes);
        payments.resize(std::size_t(std::max(n, 0)));
        for (int j = 1; j <= n; ++j) records.read(j, payments[std::size_t(j - 1)]);
        if (n > 0) RBX_F::Zb = payments.back();
    }
    RBX_F::ZbFile(QStringLiteral("ct"), mdt, newYear, 0);
    if (!bookRead || !paymentsRead) {
        RBX_F::ZbFile(QStringLiteral("close"), mdt, newYear, 0);
        return;
    }
    const std::vector<ZbRecord> paymentsBefore = payments;

    int kept = 0;
    std::size_t p = 0;   // position p + 1 of the book
    while (p < book.size()) {
        const RbRecord& r = book[p];
        const int recNo = int(p) + 1;
        if (!before(r.BelDatum, newYearStart)) {
            ++p;
            continue;
        }
        bool paid = false;
        for (const ZbRecord& z : payments) paid = paid || z.BelIdx == recNo;
        if (paid) {
            // Carried by an earlier run and paid since: it stays, its fresh copy goes.
            std::erase_if(carried, [&](const RbRecord& c) {
                return c.Brutto == r.Brutto && c.BelDatum == r.BelDatum && c.BelNr.str() == r.BelNr.str()
                    && c.AdrIdx == r.AdrIdx;
            });
            ++kept;
            ++p;
            continue;
        }
        book.erase(book.begin() + std::ptrdiff_t(p));
        for (ZbRecord& z : payments)
            if (z.BelIdx > recNo) z.BelIdx = qint16(z.BelIdx - 1);
    }

    // The new book: the carried receipts, then the receipts of the book.
    const int shift = int(carried.size());
    std::vector<RbRecord> all = carried;
    all.insert(all.end(), book.begin(), book.end());
    writeOpenItems(mdt, newYear, all);
    for (std::size_t j = 0; j < payments.size(); ++j) {
        ZbRecord& z = payments[j];
        if (z.BelIdx > 0) z.BelIdx = qint16(z.BelIdx + shift);
        if (z.BelIdx == paymentsBefore[j].BelIdx) continue;
        RBX_F::Zb = z;
        RBX_F::ZbFile(QStringLiteral("put"), mdt, newYear, int(j) + 1);
    }
    RBX_F::ZbFile(QStringLiteral("close"), mdt, newYear, 0);
    RBX_F::RbFile(QStringLiteral("kill"), mdt, newYear, 0);
    QV_STD::FileRename(opPath, rbPath);

    if (kept >= 1)
        rt::MsgBox("Es konnte(n) " + QString::number(kept) + " offene(r) Posten nicht korrigiert werden,\r\n"
                       + "da bereits Zahlungsbuchungen vorliegen!",
                   rt::OkOnly | rt::Information, title);
}

} // namespace BWJW_U
