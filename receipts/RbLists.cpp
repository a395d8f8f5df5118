// Rows, print lines and cancellations of the receipt list and the payment list.
#include "RbLists.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Busy.h"
#include "DamageWatch.h"
#include "Dialogs.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_held.h"
#include "RBX_F_who.h"
#include "RBX_F_links.h"
#include "RBX_U.h"

#include <QFileInfo>

#include <array>
#include <cmath>

namespace RbLists {

using namespace RBX_F;
using QV_STD::AmtRound;
using QV_STD::RTrim;

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString amount(double v) { return QV_STD::AmtFormat(0, 0, v); }
QString date(const rt::PackedDate& d) { return QV_STD::PackedToText(d); }

int listCount(const RbGrpList& tab) { return RbGrpCount(tab); }

// The clearing account moves the other way for suppliers (and the general book, which
// lies in the suppliers' files).
int correctionSign()
{
    const QString g = ADR_F::AdrHead.Grp.trimmed();
    return g == "KRD" || g == "ADR" ? 1 : -1;
}

PrintLayout layout(const QString& spec, const QString& titles)
{
    PrintLayout l;
    l.spec = spec;
    l.titles = titles.isEmpty() ? QStringList() : titles.split(QChar('|'));
    const QStringList cols = spec.split(QChar('|'));
    QStringList cells;
    for (int i = 0; i < cols.size(); ++i) {
        l.widths << cols[i].left(cols[i].size() - 1).toInt();
        l.aligns << cols[i].right(1);
        cells << QV_STD::StrFormat(l.aligns[i], l.widths[i], l.titles.value(i));
        l.lineWidth += l.widths[i];
    }
    l.lineWidth += int(cols.size()) - 1;
    l.header = cells.join(QChar(' '));
    return l;
}

struct GroupTitles {
    const char* group;
    const char* receiptTitle;
    const char* second;
    const char* receiptName;   // name column of the receipt print
    const char* paymentName;   // name column of the payment print
};
const GroupTitles Groups[] = {
    {"MTR", "MIETSOLLBELEGE", "MIETER", "Mieter", "Mieter"},
    {"EGT", "WOHNGELDSOLLBELEGE", "EIGENTÜMER", "Eigentümer", "Eigentümer"},
    {"DBT", "RECHNUNGSBELEGE", "KUNDEN", "Name", nullptr},
    {"KRD", "RECHNUNGSBELEGE", "LIEFERANTEN", "Name", nullptr},
    {"VSA", "ABRECHNUNGSBELEGE", "VERSICHERER", "Name", "Versicherer"},
};
const GroupTitles* titlesOf(const QString& group)
{
    const QString g = group.trimmed();
    for (const GroupTitles& t : Groups)
        if (g == QLatin1String(t.group)) return &t;
    return nullptr;
}

} // namespace

// ---- Reading -------------------------------------------------------------------------------

namespace {

// Opens book kind ("RB", "ZB") of group as its file stands now; NotThere when the year
// has no such file, which a read never makes. A book of 0 bytes was cut (every book is
// made with its header): Damaged, and not opened, as the open of a writer would judge
// whether to make it anew.
QV_STD::Read openAsItStands(const char* kind, const QString& group, int mdt, int year)
{
    const QString dir = QV_FIL::FibuYearDir(mdt, year);
    const QString path = dir + BookFileName(QLatin1String(kind), group, mdt, year);
    if (dir.isEmpty() || !QV_STD::FileExists(path)) return QV_STD::Read::NotThere;
    if (QFileInfo(QV_STD::FileNative(path)).size() == 0) return QV_STD::Read::Damaged;
    return OpenedAsItStands(QLatin1String(kind), mdt, year);
}

// The header's count of an open book (header buffer read into), or Damaged when it did
// not read.
template <class Head>
QV_STD::Read headCount(int (*book)(const QString&, int, int, int), Head& head, int mdt, int year, int& count)
{
    if (book(QStringLiteral("get"), mdt, year, 0) != 1) return QV_STD::Read::Damaged;
    count = qMax(0, int(head.AnzDat));
    return QV_STD::Read::Found;
}

} // namespace

BooksOpen::BooksOpen(int mdt, int year, bool payments)
    : mdt_(mdt), year_(year), rbGroup_(RbHead.Gruppe.str()), zbGroup_(ZbHead.Gruppe.str())
{
    const RbHeadRecord rbKept = RbHead;
    const ZbHeadRecord zbKept = ZbHead;
    rbRead_ = openAsItStands("RB", rbGroup_, mdt, year);
    if (rbRead_ == QV_STD::Read::Found && headCount(RbFile, RbHead, mdt, year, rbCount_) != QV_STD::Read::Found) {
        RbFile("ct", mdt, year, 0);
        rbRead_ = QV_STD::Read::Damaged;
    }
    if (payments) {
        zbRead_ = openAsItStands("ZB", zbGroup_, mdt, year);
        if (zbRead_ == QV_STD::Read::Found && headCount(ZbFile, ZbHead, mdt, year, zbCount_) != QV_STD::Read::Found) {
            ZbFile("ct", mdt, year, 0);
            zbRead_ = QV_STD::Read::Damaged;
        }
    }
    RbHead = rbKept;
    ZbHead = zbKept;
}

BooksOpen::~BooksOpen()
{
    if (zbRead_ == QV_STD::Read::Found) {
        ZbHead.Gruppe = zbGroup_;
        ZbFile("ct", mdt_, year_, 0);
    }
    if (rbRead_ == QV_STD::Read::Found) {
        RbHead.Gruppe = rbGroup_;
        RbFile("ct", mdt_, year_, 0);
    }
}

namespace {

Row emptyRow(int cells)
{
    Row row;
    row.cells = QStringList(cells, QString());
    return row;
}

// Reads receipt rec into Rb through books; false (Rb blank, row told why) when its book
// did not read or the book holds no such receipt.
bool readReceipt(const BooksOpen& books, int rec, Row& row)
{
    Rb = RbRecord();
    if (books.receipts() != QV_STD::Read::Found) {
        row.read = books.receipts();
        row.book = QStringLiteral("RB");
        return false;
    }
    if (rec < 1 || rec > books.receiptCount()) {
        row.read = QV_STD::Read::NotThere;
        return false;
    }
    if (RbFile("get", books.mdt(), books.year(), rec) != 1) {
        Rb = RbRecord();
        row.read = QV_STD::Read::Damaged;
        row.book = QStringLiteral("RB");
        return false;
    }
    return true;
}

// The same for payment rec into Zb.
bool readPayment(const BooksOpen& books, int rec, Row& row)
{
    Zb = ZbRecord();
    if (books.payments() != QV_STD::Read::Found) {
        row.read = books.payments();
        row.book = QStringLiteral("ZB");
        return false;
    }
    if (rec < 1 || rec > books.paymentCount()) {
        row.read = QV_STD::Read::NotThere;
        return false;
    }
    if (ZbFile("get", books.mdt(), books.year(), rec) != 1) {
        Zb = ZbRecord();
        row.read = QV_STD::Read::Damaged;
        row.book = QStringLiteral("ZB");
        return false;
    }
    return true;
}

// Whether the payment in Zb names a receipt to read with it: its link within the book's
// count. Record 0 is the header: a payment without link has no receipt to show. While
// the receipt book does not read, every link counts (its count is not known).
bool linksReceipt(const BooksOpen& books)
{
    return Zb.BelIdx >= 1 && (books.receipts() != QV_STD::Read::Found || Zb.BelIdx <= books.receiptCount());
}

} // namespace

// ---- Rows ---------------------------------------------------------------------------------

Row ReceiptRow(const BooksOpen& books, int p)
{
    const int n = listCount(RbGrpTab1);
    Row row = emptyRow(9);
    if (p < 1 || p > n) return row;
    const int rec = RbGrpTab1[std::size_t(p)];
    row.cells[8] = QString::number(rec);
    if (!readReceipt(books, rec, row)) return row;
    row.cells = {Rb.BelNr.str(),
                 date(Rb.BelDatum),
                 Rb.Name.str(),
                 Rb.AdrCode.str(),
                 Rb.UmsCode.str(),
                 amount(Rb.Brutto),
                 Rb.ProvCode.str(),
                 RBX_U::RbStatusText(Rb.Status),
                 QString::number(rec)};
    return row;
}

Row PaymentRow(const BooksOpen& books, int p)
{
    const int n = listCount(RbGrpTab2);
    Row row = emptyRow(10);
    if (p < 1 || p > n) return row;
    const int rec = RbGrpTab2[std::size_t(p)];
    const QString entry = QString::number(rec);
    row.cells[8] = entry;
    if (RbGrpTab3[std::size_t(p)] == 0) {
        row.cells[9] = entry;
        if (!readReceipt(books, rec, row)) return row;
        row.cells = {Rb.BelNr.str(),     date(Rb.BelDatum),  Rb.Name.str(),       Rb.AdrCode.str(), amount(Rb.Brutto),
                     amount(Rb.Bezahlt), date(Rb.ZahlDatum), Rb.ZahlKonto.str(), entry,            entry};
        return row;
    }
    if (!readPayment(books, rec, row)) return row;
    // The payment's own cells read; the receipt's only when its receipt reads too.
    const bool linked = linksReceipt(books) && readReceipt(books, Zb.BelIdx, row);
    row.cells = {Zb.BelNr.str(),
                 date(Zb.BelDatum),
                 linked ? Rb.Name.str() : QString(),
                 Zb.AdrCode.str(),
                 linked ? amount(Rb.Brutto) : QString(),
                 amount(Zb.Betrag),
                 date(Zb.ZahlDatum),
                 Zb.ZahlKonto.str(),
                 entry,
                 QString::number(Zb.BelIdx)};
    return row;
}

// ---- Print --------------------------------------------------------------------------------

PrintLayout ReceiptPrintLayout(const QString& group, double marginLeftMM)
{
    // Tenths of an inch of the left margin, cut to whole columns.
    const int subject = 36 - int(10 * (marginLeftMM / 25.4));
    const GroupTitles* t = titlesOf(group);
    QString titles;
    if (t) {
        const bool ownCode = QLatin1String(t->group) == "MTR" || QLatin1String(t->group) == "EGT";
        titles = QStringLiteral("Pos|BelNr|BelDat|") + QString::fromUtf8(t->receiptName)
            + (ownCode ? QStringLiteral("|Betreff|AdrNr|") : QStringLiteral("|Betreff|KdNr|"))
            + QStringLiteral("Netto|USt|Betrag|UmsK|Status");
    }
    return layout(QStringLiteral("6<|9<|8<|22<|%1<|8<|13>|11>|13>|5<|8<").arg(subject), titles);
}

PrintLayout PaymentPrintLayout(const QString& group)
{
    const GroupTitles* t = titlesOf(group);
    QString titles;
    if (t) {
        titles = t->paymentName
            ? QStringLiteral("Pos|BelNr|BelDat|") + QString::fromUtf8(t->paymentName)
                  + QStringLiteral("|AdrNr|Forderung|Zahlung|Nachlaß|Rest|Datum|ZaK")
            : QStringLiteral("Pos|RN|BelDat|Name|KdNr|Forderung|Zahlung|Skonti|Rest|Datum|ZaK");
    }
    return layout(QStringLiteral("6<|9<|8<|20<|8<|12>|12>|8>|10>|8<|4<"), titles);
}

QString ReceiptPrintTitle(const QString& group, const QString& range)
{
    const GroupTitles* t = titlesOf(group);
    if (!t) return QString();
    return QString::fromUtf8(t->receiptTitle) + "|" + range + QChar(10) + QString::fromUtf8(t->second);
}

QString PaymentPrintTitle(const QString& group, const QString& range)
{
    const GroupTitles* t = titlesOf(group);
    if (!t) return QString();
    return QStringLiteral("ZAHLUNGSBELEGE| ") + range + QChar(10) + QString::fromUtf8(t->second);
}

QString PrintLine(const PrintLayout& l, const QStringList& cells)
{
    QString out;
    for (int i = 0; i < l.widths.size(); ++i) out += QV_STD::StrFormat(l.aligns[i], l.widths[i], cells.value(i)) + QChar(' ');
    return out;
}

Row ReceiptPrintCells(const BooksOpen& books, int p, ReceiptSums& sums)
{
    Row row = emptyRow(11);
    row.cells[0] = QString::number(p);
    if (p < 1 || p > listCount(RbGrpTab1) || !readReceipt(books, RbGrpTab1[std::size_t(p)], row)) return row;
    sums.netto = AmtRound(Rb.Netto + sums.netto);
    sums.ust = AmtRound(Rb.USt + sums.ust);
    sums.brutto = AmtRound(Rb.Brutto + sums.brutto);
    row.cells = {QString::number(p),      RTrim(Rb.BelNr.str()),   date(Rb.BelDatum), RTrim(Rb.Name.str()),
                 RTrim(Rb.Betreff.str()), RTrim(Rb.AdrCode.str()), amount(Rb.Netto),  amount(Rb.USt),
                 amount(Rb.Brutto),       Rb.UmsCode.str(),        RBX_U::RbStatusText(Rb.Status)};
    return row;
}

QStringList ReceiptSumsCells(const ReceiptSums& s)
{
    return {QStringLiteral("Summen"), QString(),     QString(),        QString(),
            QString(),                QString(),     amount(s.netto),  amount(s.ust),
            amount(s.brutto),         QV_STD::CurrName(QV_STD::WhgModus), QString()};
}

Row PaymentPrintCells(const BooksOpen& books, int p, PaymentSums& sums)
{
    Row row = emptyRow(11);
    row.cells[0] = QString::number(p);
    if (p < 1 || p > listCount(RbGrpTab2)) return row;
    const int rec = RbGrpTab2[std::size_t(p)];
    const bool payment = RbGrpTab3[std::size_t(p)] != 0;
    if (payment ? !readPayment(books, rec, row) : !readReceipt(books, rec, row)) return row;
    const bool linked = !payment || (linksReceipt(books) && readReceipt(books, Zb.BelIdx, row));
    QStringList cells{QString::number(p)};
    if (linked) {
        cells << Rb.BelNr.str() << date(Rb.BelDatum) << Rb.Name.str() << Rb.AdrCode.str() << amount(Rb.Brutto);
        sums.forderung = AmtRound(Rb.Brutto + sums.forderung);
    } else {
        cells << QString() << QString() << QString() << QString() << QString();
    }
    if (payment) {
        cells << amount(Zb.Betrag) << QString() << QString() << date(Zb.ZahlDatum) << Zb.ZahlKonto.str();
        sums.zahlung = AmtRound(Zb.Betrag + sums.zahlung);
    } else {
        cells << amount(Rb.Bezahlt) << amount(Rb.Skonto) << amount(AmtRound(Rb.USt + Rb.Netto - Rb.Bezahlt - Rb.Skonto))
              << date(Rb.ZahlDatum) << Rb.ZahlKonto.str();
        sums.zahlung = AmtRound(Rb.Bezahlt + sums.zahlung);
        sums.nachlass = AmtRound(Rb.Skonto + sums.nachlass);
    }
    row.cells = cells;
    return row;
}

QStringList PaymentSumsCells(const PaymentSums& s)
{
    return {QStringLiteral("Summen"),  QString(),         QString(),          QString(),
            QString(),                 amount(s.forderung), amount(s.zahlung), amount(s.nachlass),
            QString(),                 QV_STD::CurrName(QV_STD::WhgModus), QString()};
}

// ---- Cancellations --------------------------------------------------------------------------

namespace {

const QString Found = QStringLiteral("--- die zugehörende Buchung wird ebenfalls gelöscht ---");
const QString ByHand = QStringLiteral("Hinweis: Die zugehörende Buchung muß eventuell im Journal ebenfalls gelöscht "
                                      "werden, \r\num das Verrechnungskonto entsprechend auszugleichen.");

} // namespace

QString RbStornoQuestion(const RbRecord& rb, int entry, bool book)
{
    static const QString bookFound = QStringLiteral("--- die zugehörende Journalbuchung wird automatisch gelöscht ---");
    static const QString bookByHand = QStringLiteral(
        "Hinweis: Die zugehörende Journalbuchung muß eventuell manuell gelöscht werden, \r\num das "
        "Verrechnungskonto entsprechend auszugleichen.");
    QString q = "Löschen (Storno) des Belegs Nr. " + RTrim(rb.BelNr.str()) + " vom " + date(rb.BelDatum) + CrLf
        + " zu AdrCode " + rb.AdrCode.trimmed() + " - " + rb.Name.trimmed() + " ?";
    if (QV_STD::BitTest(rb.Status, RbPosted) != 0)
        q += CrLf + CrLf + (book ? (entry > 0 ? bookFound : bookByHand) : (entry > 0 ? Found : ByHand));
    return q;
}

QString ZbStornoQuestion(const ZbRecord& zb, int entry)
{
    return "Löschen (Storno) der Zahlungsbuchung vom " + date(zb.ZahlDatum) + " per " + zb.ZahlKonto.trimmed() + CrLf
        + "zu Beleg Nr. " + RTrim(zb.BelNr.str()) + " vom " + date(zb.BelDatum) + " zu AdrCode " + zb.AdrCode.trimmed()
        + "?" + CrLf + CrLf + (entry > 0 ? Found : ByHand);
}

int RbJournalEntry(int mdt, const RbRecord& rb)
{
    if (QV_STD::BitTest(rb.Status, RbPosted) == 0) return 0;
    return FIBU_U::JrnFindReceipt(mdt, rb).place;
}

std::vector<int> RbJournalEntries(int mdt, const RbRecord& rb)
{
    std::vector<int> places;
    const int first = FIBU_U::JrnFindReceipt(mdt, rb).place;
    if (first < 1) return places;
    // The posting writes a receipt's entries as one run into the month of its date:
    // the VAT and share entries stand right behind the main entry, with its date and
    // person and a text beginning with ">".
    using FIBU_F::Jrn;
    const int y = rb.BelDatum.year(), per = rb.BelDatum.month();
    FIBU_F::JrnFile("ot", mdt, y, per, 0);
    FIBU_F::JrnFile("get", mdt, y, per, 0);
    const int count = FIBU_F::JrnHead.Anz;
    FIBU_F::JrnFile("get", mdt, y, per, first);
    const FIBU_F::JrnRecord main = Jrn;
    places.push_back(first);
    for (int i = first + 1; i <= count; ++i) {
        FIBU_F::JrnFile("get", mdt, y, per, i);
        if (!(Jrn.Datum == main.Datum) || Jrn.UTyp != main.UTyp || Jrn.UIdx != main.UIdx
            || !Jrn.Text.str().startsWith(QChar('>')))
            break;
        places.push_back(i);
    }
    FIBU_F::JrnFile("ct", mdt, y, per, 0);
    return places;
}

int RbJournalDelete(int mdt, const RbRecord& rb)
{
    // The places are found under the year's posting mark, as the deletes use them.
    return FIBU_U::JrnDelFound(mdt, rb.BelDatum, [&] { return RbJournalEntries(mdt, rb); });
}

int ZbJournalDelete(int mdt, const ZbRecord& zb)
{
    return FIBU_U::JrnDelFound(mdt, zb.ZahlDatum, [&] {
        const int entry = FIBU_U::JrnFindPayment(mdt, zb).place;
        return entry > 0 ? std::vector<int>{entry} : std::vector<int>{};
    });
}

namespace {

// A cancellation refused before anything was written, because the journal month of date
// does not read: what the caller was about to remove and why.
void journalUnread(const QString& what, int mdt, const rt::PackedDate& date, QV_STD::Read read)
{
    RepairTell(what + FIBU_U::JrnUnreadText(mdt, date, read) + QStringLiteral(". Es wurde nichts geändert."));
}

} // namespace

QString JournalNotDeleted(int mdt, const rt::PackedDate& date, int result)
{
    const int y = date.year(), per = date.day() == 0 ? 0 : date.month();
    const QString dir = QV_FIL::FibuYearDir(mdt, y);
    if (result == FIBU_U::JrnDelNoMark)
        return QStringLiteral("das Buchungsjahr ist gesperrt oder seine unterbrochene Buchung konnte nicht repariert werden (")
            + dir + FIBU_F::PostMarkName(mdt, y) + ")";
    return QStringLiteral("das Journal nahm die Löschung nicht an (") + dir + FIBU_F::JrnFileName(mdt, y, per) + ")";
}

int RbCancelMarked(int mdt, int n, bool entryKnown, const std::function<int()>& journalDelete)
{
    const RbRecord rb = Rb;
    const int year = rb.BelDatum.isNull() ? RBX_U::RbJahr : rb.BelDatum.year();
    const QString g = ADR_F::AdrHead.Grp.trimmed();
    // The list's copy may be older than the receipt: a booking another copy left with
    // its entries written and its bit not yet set was finished by the repairs before this
    // (or is being finished by another copy). The journal says whether it stands posted.
    const QV_STD::Placed found = FIBU_U::JrnFindReceipt(mdt, rb);
    // A journal that does not read cannot say whether the receipt's entries stand: nothing
    // is removed.
    if (!entryKnown && !found.found() && !found.notThere()) {
        journalUnread(QStringLiteral("Der Beleg \"%1\" (%2) wurde nicht gelöscht: ").arg(RTrim(rb.BelNr.str()), g), mdt,
                      rb.BelDatum, found.read);
        return 0;
    }
    const int entry = found.place;
    const bool posted = QV_STD::BitTest(rb.Status, RbPosted) != 0 || entry > 0;
    BookingMark mark(g, mdt, year, QStringLiteral("SR"), {rt::encodeRecord(rb)});
    mark.value(0, entryKnown || entry > 0 ? 1 : 0);
    mark.finished(n, SrStepBegun);
    const int done = RBX_U::RbStorno(mdt, n, &mark);
    if (done == 1 && (posted || entryKnown)) {
        const int deleted = journalDelete();
        if (deleted < 0) {
            // The receipt has left its book, its entries are still in the journal: the
            // mark stays, and the next repair deletes them and moves the person account.
            mark.keep();
            RepairTell(QStringLiteral("Die Buchungen des Belegs \"%1\" (%2) konnten nicht aus dem Journal gelöscht werden: ")
                           .arg(RTrim(rb.BelNr.str()), g)
                       + JournalNotDeleted(mdt, rb.BelDatum, deleted)
                       + QStringLiteral(". Die Löschung bleibt vermerkt und wird bei der nächsten Arbeit mit dem Belegbuch abgeschlossen."));
            return done;
        }
        mark.value(1, deleted);
        mark.finished(n, SrStepJournal);
        if (deleted > 0 && rb.AdrIdx > 0) {
            const int s = correctionSign();
            // Not written: the mark stays for the next booking (told).
            if (!PersonMove(&mark, nullptr, SrStepClearing, g, rb.AdrIdx, rb.BelDatum, QString(), s * rb.Brutto, s * rb.Netto))
                return done;
        }
        mark.finished(n, SrStepClearing);
    }
    return done;
}

int RbCancel(int mdt, int n)
{
    RBX_F::BookHold hold;
    const RbRecord rb = Rb;
    const int year = rb.BelDatum.isNull() ? RBX_U::RbJahr : rb.BelDatum.year();
    // The journal entries and the clearing account are the Fibu's: no journal window of
    // another copy may hold the month while they change.
    if (FIBU_F::FibuLock(1, mdt, year) != 1) return 0;
    rt::HourGlass wait;
    const QString g = ADR_F::AdrHead.Grp.trimmed();
    // A booking of this book that a copy left unfinished is finished first.
    RbRepairBookings(g, mdt, year);
    ADR_F::AdrHead.Grp = g;
    Rb = rb;
    const int done = RbCancelMarked(mdt, n, false, [&] { return RbJournalDelete(mdt, rb); });
    FIBU_F::FibuLock(0, mdt, year);
    return done;
}

int RbDeleteAsk(int mdt, int year, int n, bool book, const std::function<void()>& before)
{
    // The receipt asked for is the one the window or list shows (Rb), where it stands now:
    // another copy may have removed or closed up receipts before it since it was shown,
    // so that another receipt stands at its place.
    const RbRecord shown = Rb;
    RbHead.Gruppe = ADR_F::AdrHead.Grp.trimmed();
    const QV_STD::Placed at = RbFindKept(mdt, year, shown, n);
    if (!at.found()) {
        // A damaged book was told by its check, a cancelled wait by the user's own answer.
        if (at.notThere())
            rt::MsgBox("Der Beleg Nr. " + RTrim(shown.BelNr.str()) + QStringLiteral(" steht nicht mehr im Belegbuch. Es wurde nichts gelöscht."),
                       rt::OkOnly | rt::Exclamation, QStringLiteral("Löschung Beleg"));
        else if (at.ambiguous) RbTellAmbiguous(shown, QStringLiteral("Löschung Beleg"));
        return 0;
    }
    n = at.place;
    const RbRecord rb = Rb;
    if (RBX_U::RbCanDelete(mdt, year, n) != 1) return 0;
    const int entry = RbJournalEntry(mdt, rb);
    if (rt::MsgBox(RbStornoQuestion(rb, entry, book), rt::YesNo | rt::Question | rt::DefaultButton2,
                   QStringLiteral("Löschung Beleg"))
        != rt::Answer::Yes)
        return 0;
    rt::HourGlass wait;
    if (before) before();
    Rb = rb;
    return RbCancel(mdt, n);
}

int ZbCancelMarked(int mdt, int n, int entry, const std::function<int()>& journalDelete)
{
    const ZbRecord zb = Zb;
    const int year = zb.ZahlDatum.isNull() ? RBX_U::RbJahr : zb.ZahlDatum.year();
    const QString g = ADR_F::AdrHead.Grp.trimmed();
    BookingMark mark(g, mdt, year, QStringLiteral("SZ"), {rt::encodeRecord(zb)});
    mark.value(0, entry > 0 ? 1 : 0);
    mark.finished(n, SzStepBegun);
    const int done = RBX_U::ZbStorno(mdt, n, &mark);
    if (done == 1 && entry > 0) {
        const int result = journalDelete();
        if (result < 0) {
            mark.keep();
            RepairTell(QStringLiteral("Die Buchung der Zahlung zum Beleg \"%1\" (%2) über %3 konnte nicht aus dem Journal gelöscht werden: ")
                           .arg(RTrim(zb.BelNr.str()), g, QV_STD::AmtFormat(0, 0, zb.Betrag))
                       + JournalNotDeleted(mdt, zb.ZahlDatum, result)
                       + QStringLiteral(". Die Löschung bleibt vermerkt und wird bei der nächsten Arbeit mit dem Belegbuch abgeschlossen."));
            return done;
        }
        const bool deleted = result > 0;
        mark.value(3, deleted ? 1 : 0);
        mark.finished(n, SzStepJournal);
        // Not written: the mark stays for the next booking (told).
        if (deleted && zb.AdrIdx > 0
            && !PersonMove(&mark, nullptr, SzStepClearing, g, zb.AdrIdx, zb.ZahlDatum, QString(), -correctionSign() * zb.Betrag, 0))
            return done;
        mark.finished(n, SzStepClearing);
    }
    return done;
}

int ZbCancel(int mdt, int n)
{
    RBX_F::BookHold hold;
    const ZbRecord zb = Zb;
    const int year = zb.ZahlDatum.isNull() ? RBX_U::RbJahr : zb.ZahlDatum.year();
    if (FIBU_F::FibuLock(1, mdt, year) != 1) return 0;
    rt::HourGlass wait;
    const QString g = ADR_F::AdrHead.Grp.trimmed();
    RbRepairBookings(g, mdt, year);
    ADR_F::AdrHead.Grp = g;
    Zb = zb;
    // Whether the journal holds its entry; the place itself is found again under the
    // year's posting mark when the entry goes.
    const QV_STD::Placed entry = FIBU_U::JrnFindPayment(mdt, zb);
    // A journal that does not read cannot say whether the payment's entry stands: the
    // payment stays.
    if (!entry.found() && !entry.notThere()) {
        journalUnread(QStringLiteral("Die Zahlung zum Beleg \"%1\" (%2) über %3 wurde nicht gelöscht: ")
                          .arg(RTrim(zb.BelNr.str()), g, QV_STD::AmtFormat(0, 0, zb.Betrag)),
                      mdt, zb.ZahlDatum, entry.read);
        FIBU_F::FibuLock(0, mdt, year);
        return 0;
    }
    const int done = ZbCancelMarked(mdt, n, entry.place, [&] { return ZbJournalDelete(mdt, zb); });
    FIBU_F::FibuLock(0, mdt, year);
    return done;
}

namespace {

bool paidUp(double brutto, double paid, double skonto) { return std::fabs(brutto - paid - skonto) < 0.01; }

// A repair reads and writes both books of the group: when one does not open (damaged, a
// cut move beside it, a lock given up) it writes nothing, leaves its mark and says so.
bool booksOpen(const BookingMarkData& m, const QString& what)
{
    const bool rb = RbFile("get", m.mdt, m.year, 0) == 1;
    const bool zb = rb && ZbFile("get", m.mdt, m.year, 0) == 1;
    if (rb && zb) return true;
    // The path as the box that reports a damaged file names it.
    const QString path = QV_STD::FileNative(QV_FIL::FibuYearDir(m.mdt, m.year) + BookFileName(rb ? "ZB" : "RB", m.group, m.mdt, m.year));
    RepairTell(what + QStringLiteral(" konnte nicht abgeschlossen werden: ") + (rb ? "das Zahlungsbuch " : "das Belegbuch ")
               + path + QStringLiteral(" ließ sich nicht öffnen. Es wurde nichts geändert; die Löschung bleibt vermerkt."));
    return false;
}

// The header lock of one of the group's books, held while a repair judges what a
// cancellation left in that book and acts on it. A copy that ended in the middle of its
// removal leaves the move of records noted beside the book; a plain read leaves that move
// to the copy holding the header and may read the book as it stood before it. Whoever
// holds the header finishes the left move at its next read: under this lock the repair
// finds the record where the move left it, and no other move shifts it meanwhile. Taken
// after the year's posting mark and let go before the journal is touched (QV_FIL.h).
class HeaderHeld {
public:
    using Book = int (*)(const QString&, int, int, int);
    HeaderHeld(Book book, int mdt, int year)
        : book_(book), mdt_(mdt), year_(year), held_(book(QStringLiteral("lock"), mdt, year, 0) == 1)
    {
    }
    ~HeaderHeld()
    {
        if (held_) book_(QStringLiteral("unlock"), mdt_, year_, 0);
    }
    HeaderHeld(const HeaderHeld&) = delete;
    HeaderHeld& operator=(const HeaderHeld&) = delete;
    bool ok() const { return held_; }

private:
    Book book_;
    int mdt_, year_;
    bool held_;
};

// Finishes the cancellation of a receipt that left its book; one that is still there
// was not begun and stays.
int repairReceiptCancel(const BookingMarkData& m, BookingMark* progress)
{
    const RbRecord rb = rt::decodeRecord<RbRecord>(m.records[0]);
    const int mdt = m.mdt, year = m.year, n = m.n;
    const QString what = QStringLiteral("Die unterbrochene Löschung des Belegs \"%1\" (%2)").arg(RTrim(rb.BelNr.str()), m.group);
    if (!booksOpen(m, what)) return -1;
    if (m.step < SrStepRemoved) {
        // A mark without a place was cut before the removal began: the receipt stays. So
        // does one still in its book, found by who it is under its lock wherever other
        // copies' removals and close-ups have moved it since the mark named its place,
        // and once the removal's own move, if it was noted, is finished.
        bool there = n < 1;
        if (!there) {
            const HeaderHeld head(RbFile, mdt, year);
            if (!head.ok()) return -1;
            const QV_STD::Placed found = RbLockKept(mdt, year, rb, n);
            // Only a book read whole says the receipt left it: a damaged book, a wait given
            // up or two receipts answering to it leave the mark for the next open.
            if (!found.found() && !found.notThere()) {
                if (found.ambiguous)
                    RepairTell(what + QStringLiteral(" konnte nicht abgeschlossen werden: ") + RbAmbiguousText(rb)
                               + QStringLiteral(". Es wurde nichts geändert; sie bleibt vermerkt."));
                return -1;
            }
            if (found.found()) RbFile("unlock", mdt, year, found.place);
            there = found.found();
        }
        if (there) {
            RepairTell(what + QStringLiteral(" wurde zurückgenommen: der Beleg bleibt im Belegbuch."));
            return 1;
        }
    }
    if (m.step < SrStepRemoved) progress->step(n, SrStepRemoved);
    // The payments behind it moved with the receipts in the removal's own move, which the
    // header lock finishes where it was cut. A mark of an older build leaves them to find
    // their receipts again by who they pay; one whose receipt two receipts answer to
    // keeps its link and is named.
    QStringList unsure;
    if (m.step < SrStepRelinked) {
        if (m.value(SrMarkLinksInMove) != 0) {
            const HeaderHeld head(RbFile, mdt, year);
            if (!head.ok()) return -1;
            if (RbMoveLeft(mdt, year)) {
                RepairTell(what + QStringLiteral(" konnte nicht abgeschlossen werden: die Zahlungen der folgenden Belege ließen "
                                                 "sich nicht nachführen. Die Löschung bleibt vermerkt."));
                return -1;
            }
        } else {
            const QV_STD::DamageWatch watch;
            const QV_STD::Read read = RBX_U::ZbRelink(mdt, year, &unsure).read;
            // Payments not followed to their receipts stay to do: the mark stays.
            if (read != QV_STD::Read::Found) {
                RepairTell(what + QStringLiteral(" konnte nicht abgeschlossen werden: die Zahlungen ließen sich nicht ihren "
                                                 "Belegen zuordnen, ")
                           + (read == QV_STD::Read::Damaged && !watch.path().isEmpty()
                                  ? QStringLiteral("die Datei ") + watch.path() + QStringLiteral(" ist beschädigt")
                                  : QStringLiteral("die Bücher sind in Bearbeitung"))
                           + QStringLiteral(". Die Löschung bleibt vermerkt."));
                return -1;
            }
        }
        progress->step(n, SrStepRelinked);
    }
    if (m.step < SrStepSimple) {
        if (rb.AdrIdx >= 1 && RbSimpleBooks(m.group) && QV_STD::BitTest(rb.Status, RbPosted) == 0
            && !PersonMove(progress, &m, SrStepSimple, m.group, rb.AdrIdx, rb.BelDatum, QString(), -rb.Brutto, -rb.Netto))
            return -1;
        progress->step(n, SrStepSimple);
    }
    if ((QV_STD::BitTest(rb.Status, RbPosted) != 0 || m.value(0) > 0) && m.step < SrStepClearing) {
        // The entries are deleted from the back, the main entry last: while it is in the
        // journal, the delete did not end.
        bool deleted = m.value(1) > 0;
        if (m.step < SrStepJournal) {
            const int result = RbJournalDelete(mdt, rb);
            if (result < 0) {
                RepairTell(what + QStringLiteral(" konnte nicht abgeschlossen werden: ") + JournalNotDeleted(mdt, rb.BelDatum, result)
                           + QStringLiteral(". Der Beleg hat das Belegbuch verlassen, seine Buchungen stehen noch im Journal; die Löschung bleibt vermerkt."));
                return -1;
            }
            deleted = result > 0 || m.value(0) > 0;
            progress->value(1, deleted ? 1 : 0);
            progress->step(n, SrStepJournal);
        }
        if (deleted && rb.AdrIdx > 0) {
            const int s = correctionSign();
            if (!PersonMove(progress, &m, SrStepClearing, m.group, rb.AdrIdx, rb.BelDatum, QString(), s * rb.Brutto, s * rb.Netto))
                return -1;
        }
        progress->step(n, SrStepClearing);
    }
    RepairTell(what + QStringLiteral(" wurde abgeschlossen.") + RBX_U::ZbUnsureText(unsure));
    return 1;
}

// Finishes the cancellation of a payment that was marked in its book; one still
// unmarked was not begun and stays.
int repairPaymentCancel(const BookingMarkData& m, BookingMark* progress)
{
    const ZbRecord pay = rt::decodeRecord<ZbRecord>(m.records[0]);
    const ZbRecord marked = RBX_U::ZbStornoMarked(pay);
    const int mdt = m.mdt, year = m.year, n = m.n;
    const QString what = QStringLiteral("Die unterbrochene Löschung der Zahlung zum Beleg \"%1\" (%2) über %3")
                             .arg(RTrim(pay.BelNr.str()), m.group, QV_STD::AmtFormat(0, 0, pay.Betrag));
    if (!booksOpen(m, what)) return -1;
    // The marked payment, found by who it is wherever it stands now, at the place the mark
    // names first (0: not in the book): the cancellation of an earlier payment moves it
    // up, and the removal of a receipt before its own changes its link to the receipt.
    auto at = [&](int i) {
        ZbFile("get", mdt, year, 0);
        if (i < 1 || i > ZbHead.AnzDat) return false;
        ZbFile("get", mdt, year, i);
        return RBX_U::ZbSamePayment(Zb, marked);
    };
    auto markedAt = [&] {
        int found = at(n) ? n : 0;
        ZbFile("get", mdt, year, 0);
        for (int i = ZbHead.AnzDat; i >= 1 && found == 0; --i)
            if (at(i)) found = i;
        return found;
    };
    if (m.step < SzStepMarked) {
        const HeaderHeld head(ZbFile, mdt, year);
        if (!head.ok()) return -1;
        if (markedAt() == 0) {
            RepairTell(what + QStringLiteral(" wurde zurückgenommen: die Zahlung bleibt gebucht."));
            return 1;
        }
    }
    if (m.step < SzStepMarked) progress->step(n, SzStepMarked);
    // The receipt's paid amount, once: it still holds the amount it had before.
    int idx = int(m.value(1));
    if (idx > 0 && m.step < SzStepHeader) {
        // The payment's receipt, found by its number and date under its lock: another
        // copy may have moved it since the mark noted its place.
        const RbRecord who = RbWhoPaid(pay);
        const QV_STD::Placed found = RbLockKept(mdt, year, who, idx);
        if (!found.found() && !found.notThere()) {
            if (found.ambiguous)
                RepairTell(what + QStringLiteral(" konnte nicht abgeschlossen werden: ") + RbAmbiguousText(who)
                           + QStringLiteral(". Es wurde nichts geändert; die Löschung bleibt vermerkt."));
            return -1;
        }
        idx = found.found() ? found.place : 0;
        if (idx == 0) {
            RepairTell(what + QStringLiteral(" konnte nicht abgeschlossen werden: der Beleg \"%1\" steht nicht mehr im "
                                             "Belegbuch. Es wurde nichts geändert; die Löschung bleibt vermerkt.")
                                  .arg(RTrim(pay.BelNr.str())));
            return -1;
        }
        RbFile("get", mdt, year, idx);
        const double before = double(m.value(2)) / 100.0;
        const bool wasPaid = paidUp(Rb.Brutto, before, Rb.Skonto);
        const double after = before - pay.Betrag;
        const bool nowPaid = paidUp(Rb.Brutto, after, Rb.Skonto);
        if (m.step < SzStepReceipt && qRound64(Rb.Bezahlt * 100) == m.value(2)) {
            Rb.Bezahlt = after;
            if (nowPaid)
                QV_STD::BitSet(Rb.Status, RbPaid);
            else
                QV_STD::BitClear(Rb.Status, RbPaid);
            RbFile("put", mdt, year, idx);
        }
        RbFile("unlock", mdt, year, idx);
        if (m.step < SzStepReceipt) progress->step(n, SzStepReceipt);
        if (HeaderMove(progress, &m, SzStepHeader, m.group, mdt, year, (wasPaid ? 0 : -1) + (nowPaid ? 0 : 1), pay.Betrag)
            != QV_STD::Read::Found)
            return -1;
        progress->step(n, SzStepHeader);
    }
    // The marked payment leaves its book, wherever it stands now.
    if (m.step < SzStepRemoved) {
        // Its place is judged and removed under the header: the removal's own move, left
        // noted, is finished first and not taken for a payment still to remove.
        const HeaderHeld head(ZbFile, mdt, year);
        if (!head.ok()) return -1;
        const int found = markedAt();
        if (found > 0) {
            Zb = marked;
            if (ZbFile("deldat", mdt, year, found) != 1) return -1;
        }
        progress->step(n, SzStepRemoved);
    }
    if (m.value(0) > 0 && m.step < SzStepClearing) {
        bool deleted = m.value(3) > 0;
        if (m.step < SzStepJournal) {
            // Not found under the mark: the copy that ended had deleted it already.
            const int result = ZbJournalDelete(mdt, pay);
            if (result < 0) {
                RepairTell(what + QStringLiteral(" konnte nicht abgeschlossen werden: ") + JournalNotDeleted(mdt, pay.ZahlDatum, result)
                           + QStringLiteral(". Die Zahlung hat das Zahlungsbuch verlassen, ihre Buchung steht noch im Journal; die Löschung bleibt vermerkt."));
                return -1;
            }
            deleted = true;
            progress->value(3, deleted ? 1 : 0);
            progress->step(n, SzStepJournal);
        }
        if (deleted && pay.AdrIdx > 0
            && !PersonMove(progress, &m, SzStepClearing, m.group, pay.AdrIdx, pay.ZahlDatum, QString(), -correctionSign() * pay.Betrag, 0))
            return -1;
        progress->step(n, SzStepClearing);
    }
    RepairTell(what + QStringLiteral(" wurde abgeschlossen."));
    return 1;
}

} // namespace

} // namespace RbLists

int RBX_F::RepairCancelMark(const BookingMarkData& m, BookingMark* progress)
{
    if (m.records.isEmpty()) return 0;   // ended before its first write
    ADR_F::AdrHead.Grp = m.group;
    RbHead.Gruppe = m.group;
    ZbHead.Gruppe = m.group;
    return m.kind == "SR" ? RbLists::repairReceiptCancel(m, progress) : RbLists::repairPaymentCancel(m, progress);
}
