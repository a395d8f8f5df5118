// The receipt book window's operations on receipts: a new receipt, the payment of the
// current one, its deletion, the search, the credit offset, the jumps to the person
// account and the address book, the receipt and payment lists and the last receipt of an
// address.
#include "ADRRB.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "DamageWatch.h"
#include "Busy.h"
#include "Controls.h"
#include "Dialogs.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_U.h"
#include "RbLists.h"
#include "Windows.h"
#include "dlgAdrRe.h"
#include "dlgAdrReList.h"
#include "dlgAdrZaList.h"
#include "dlgAdrZe.h"
#include "dlgSrcParm.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>

#include <array>

using RBX_F::Rb;
using RBX_F::RbHead;
using RBX_F::Zb;

namespace {

int mdt() { return MDT_F::MdtNr; }
int year() { return RBX_U::RbJahr; }

// Marks the window busy for the time of an operation: an activation meanwhile (a modal
// dialog closing, pending events running) does not reorganise the book under it.
struct Busy {
    explicit Busy(int& depth) : d(depth) { ++d; }
    ~Busy() { --d; }
    int& d;
};

} // namespace

void ADRRB::PlaceDialog(QWidget* dialog)
{
    rt::fitContent(dialog);
    const rt::TwipsRect o = rt::windowRect(this), d = rt::windowRect(dialog);
    rt::moveWindow(dialog, o.left + o.width - d.width - 120, o.top + o.height - d.height - 120);
}

void ADRRB::showPos(int pos)
{
    {
        const QSignalBlocker block(vscData);
        vscData->setValue(pos > 0 ? pos : 1);
    }
    RbHead.AktPos = qint16(pos);
    RbShow();
}

// ---- a new receipt -------------------------------------------------------------------------

void ADRRB::RbNew(int copy)
{
    Busy busy(busy_);
    if (FIBU_F::FibuLock(1, mdt(), year()) != 1) {
        DataFocus();
        return;
    }
    RBX_U::RbDatum.clear();   // the entry proposes today
    RBX_U::RbMonat = 0;
    FIBU_U::FbMonat = 0;
    RbHead.Gruppe = AdrTyp;
    ADR_F::AdrHead.Grp = AdrTyp;
    if (copy == 1) {
        // The current receipt is the template: no number, status, payment or discount.
        RbShow();
        Rb.BelNr = QString();
        Rb.Status = 0;
        Rb.Bezahlt = 0;
        Rb.ZahlDatum = rt::PackedDate();
        Rb.ZahlKonto = QString();
        Rb.Skonto = 0;
    } else {
        RBX_F::RbFile("init", mdt(), year(), 0);
        Rb = RBX_F::RbRecord();
    }
    {
        dlgAdrRe dlg(this);
        PlaceDialog(&dlg);
        dlg.showModal();
    }
    RbHead.Gruppe = AdrTyp;
    ADR_F::AdrHead.Grp = AdrTyp;
    if (RetKey == ChrCr) {
        // The new receipt is the last of the book.
        RBX_F::RbFile("get", mdt(), year(), 0);
        RbHead.AktPos = RbHead.AnzDat;
        RbClose();
        RbOpen();
    } else {
        RbShow();
    }
    FIBU_F::FibuLock(0, mdt(), year());
    DataFocus();
}

// ---- the payment of the current receipt ---------------------------------------------------

void ADRRB::RbPay()
{
    Busy busy(busy_);
    if (RbHead.AnzDat <= 0) {
        noData();
        DataFocus();
        return;
    }
    // Who the receipt shown is, before anything else reads into the receipt buffer.
    const RBX_F::RbRecord shown = Rb;
    FIBU_U::FbJahr = year();
    if (FIBU_F::FibuLock(1, mdt(), year()) != 1) {
        DataFocus();
        return;
    }
    // The receipt paid is the one the window shows: another copy may have moved it (or
    // another receipt into its place) since it was shown, so it is found again by its
    // number and date. Its lock is not kept across the payment dialog; the booking finds
    // it again under its lock.
    RbHead.Gruppe = AdrTyp;
    const QV_STD::Placed kept = RBX_F::RbLockKept(mdt(), year(), shown, RbHead.AktPos);
    const int at = kept.found() ? kept.place : 0;
    if (at > 0) RBX_F::RbFile("unlock", mdt(), year(), at);
    if (at <= 0) {
        // A damaged book was told by its check, a cancelled wait by the user's own answer.
        if (kept.notThere())
            rt::MsgBox(QStringLiteral("Der Beleg %1 steht nicht mehr im Belegbuch.").arg(QV_STD::RTrim(shown.BelNr.str())),
                       rt::OkOnly | rt::Exclamation, QStringLiteral("Zahlungsbuchung"));
        else if (kept.ambiguous)
            RBX_F::RbTellAmbiguous(shown, QStringLiteral("Zahlungsbuchung"));
        FIBU_F::FibuLock(0, mdt(), year());
        RbHead.Gruppe = AdrTyp;
        RBX_F::RbFile("get", mdt(), year(), 0);
        RbHead.AktPos = qint16(qBound(RbHead.AnzDat > 0 ? 1 : 0, int(RbHead.AktPos), int(RbHead.AnzDat)));
        RbShow();
        InfoShow();
        DataFocus();
        return;
    }
    RbHead.AktPos = qint16(at);
    RbShow();
    rt::doEvents();
    RbHead.Gruppe = AdrTyp;
    RBX_F::ZbHead.Gruppe = AdrTyp;
    ADR_F::AdrHead.Grp = AdrTyp;
    RBX_U::RbArg = 0;
    const int address = Rb.AdrIdx;
    int pos = RbHead.AktPos;
    // No address lock is held while the payment is typed: the booking takes the
    // customer's record lock for the movement of the person account alone.
    if (RBX_U::ZbKto.trimmed().isEmpty()) RBX_U::ZbKto = QV_STD::RTrim(Rb.ZahlKonto.str());
    RBX_U::ZbInitFromBeleg(RBX_U::ZbDatum, RBX_U::ZbKto, pos);
    std::array<double, 16> open{};
    const int month = Rb.BelDatum.year() == FIBU_U::FbJahr ? Rb.BelDatum.month() : 1;
    double balance = 0;
    const QV_STD::DamageWatch damaged;
    if (const QV_STD::Read r = ADR_U::AdrSaldo(mdt(), address, month, year(), open, balance); r != QV_STD::Read::Found) {
        // No payment is split over shares the person's files did not give.
        rt::MsgBox(QStringLiteral("Die Zahlung zum Beleg %1 wird nicht erfasst: ").arg(QV_STD::RTrim(shown.BelNr.str()))
                       + ADR_U::ClearingUnread(r, damaged.path()),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Zahlungsbuchung"));
        FIBU_F::FibuLock(0, mdt(), year());
        RbHead.Gruppe = AdrTyp;
        RBX_F::RbFile("get", mdt(), year(), 0);
        RbHead.AktPos = qint16(qBound(RbHead.AnzDat > 0 ? 1 : 0, pos, int(RbHead.AnzDat)));
        RbShow();
        InfoShow();
        DataFocus();
        return;
    }
    RBX_U::ZbSplitShares(QStringLiteral("calcgf"), Zb.Betrag, open);
    FIBU_U::FbMonat = 0;
    {
        dlgAdrZe dlg(this);
        dlg.Tag = QStringLiteral("RB");
        dlg.PlaceInside(this);
        dlg.showModal();
    }
    rt::doEvents();
    ADR_F::AdrHead.Grp = AdrTyp;
    if (RetKey == ChrCr) {
        rt::doEvents();
        RbHead.Gruppe = AdrTyp;
        RBX_F::ZbHead.Gruppe = AdrTyp;
        ADR_F::AdrHead.Grp = AdrTyp;
        // A paid amount typed on the receipt gets its record within the booking, linked
        // where the receipt stands under its lock.
        if (ADR_U::ZbBookPaymentWithPaid(mdt()) == 0) Zb.Betrag = 0;
        // The window stays on the receipt paid, where the booking found it.
        else pos = Zb.BelIdx;
    } else {
        Zb.Betrag = 0;
    }
    // This payment's account and date are the proposals of the next one.
    RBX_U::ZbKto = QV_STD::RTrim(Zb.ZahlKonto.str());
    RBX_U::ZbDatum = Zb.ZahlDatum;
    FIBU_F::FibuLock(0, mdt(), year());
    // The booking has moved the header with the receipt; the window shows it anew.
    RbHead.Gruppe = AdrTyp;
    RBX_F::RbFile("get", mdt(), year(), 0);
    RbHead.AktPos = qint16(pos);
    RbShow();
    InfoShow();
    VrrShow();
    DataFocus();
}

// ---- deletion --------------------------------------------------------------------------------

void ADRRB::RbDelete()
{
    Busy busy(busy_);
    if (RbHead.AnzDat <= 0) {
        noData();
        return;
    }
    RbHead.Gruppe = AdrTyp;
    ADR_F::AdrHead.Grp = AdrTyp;
    bool closed = false;
    RbLists::RbDeleteAsk(mdt(), year(), RbHead.AktPos, true, [&] {
        RbClose();
        closed = true;
    });
    if (closed) {
        ADR_F::AdrHead.Grp = AdrTyp;
        RbOpen();
    }
}

// ---- search ------------------------------------------------------------------------------------

void ADRRB::RbFind()
{
    Busy busy(busy_);
    if (RbHead.AnzDat <= 0) {
        noData();
        DataFocus();
        return;
    }
    QString labels[3];
    if (AdrTyp == "DBT") {
        labels[0] = QStringLiteral("Liefer.-Nr.");
        labels[1] = QStringLiteral("Name");
        labels[2] = QStringLiteral("Rechnungs-Nr.");
    } else if (AdrTyp == "VSA") {
        labels[0] = QStringLiteral("Versich.-Nr.");
        labels[1] = QStringLiteral("Name");
        labels[2] = QStringLiteral("Abrech.-Nr.");
    } else {
        labels[0] = lblData[2]->text();
        labels[1] = lblData[3]->text();
        labels[2] = lblData[0]->text();
    }
    {
        dlgSrcParm dlg(this);
        for (int i = 0; i < 3; ++i) dlg.setField(i, labels[i]);
        dlg.showModal();
    }
    const int field = SrcFld;
    const QString key = QV_STD::StrFormat(QStringLiteral("v"), 0, SrcTxt);
    if (RetKey != ChrCr || key.isEmpty() || field < 0) {
        DataFocus();
        return;
    }
    StatusText(QStringLiteral("Suche.."));
    const int start = vscData->value();
    int from = RbHead.AnzDat;
    for (;;) {
        RbHead.Gruppe = AdrTyp;
        const int found = RBX_U::RbSearch(mdt(), year(), field, key, from);
        if (found == 0) {
            rt::MsgBox(QStringLiteral("Die gesuchte Rechnung wurde nicht gefunden!"), rt::OkOnly | rt::Exclamation,
                       QStringLiteral("Datensuche"));
            showPos(start);
            break;
        }
        showPos(found);
        rt::doEvents();
        const rt::Answer a = rt::MsgBox(QStringLiteral("Ein möglicher Beleg wurde gefunden! - Richtig?"),
                                        rt::YesNoCancel | rt::Question, QStringLiteral("Beleg suchen"));
        if (a == rt::Answer::Yes) break;
        if (a != rt::Answer::No) {
            showPos(start);
            break;
        }
        StatusText(QStringLiteral("Suche.."));
        from = found - 1;
    }
    DataFocus();
}

// ---- last receipt of the address -----------------------------------------------------------

void ADRRB::RbToBelx()
{
    rt::HourGlass wait;
    if (Rb.AdrIdx > 0) {
        ADR_F::AdrHead.Grp = AdrTyp;
        RBX_F::RbRecord last = Rb;
        RBX_F::RbRecord earlier;
        const QV_STD::Read read = ADR_F::BelxRead(Rb.AdrIdx, earlier);
        if (read == QV_STD::Read::Damaged || read == QV_STD::Read::Held || ADR_F::BelxFile("put", Rb.AdrIdx, last) != 1)
            rt::MsgBox(QStringLiteral("Der Beleg wurde nicht als letzter Beleg der Adresse gespeichert."),
                       rt::OkOnly | rt::Exclamation, QStringLiteral("Letzter Beleg"));
    }
    DataFocus();
}

// ---- other windows ------------------------------------------------------------------------

void ADRRB::Offset()
{
    Busy busy(busy_);
    RbHead.AktPos = qint16(vscData->value());
    storePos();
    if (RbHead.AnzDat < 1) {
        noData();
    } else if (!Windows::Has(Windows::Target::dlgAdrVrr)) {
        Windows::NotAvailable(QStringLiteral("Verrechnung Guthaben zu aktuellem Beleg"));
    } else if (FIBU_F::FibuLock(1, mdt(), year()) == 1) {
        CallerForm = this;
        RBX_U::RbDatum = QV_STD::PackedToText(QV_STD::DateToPackedDate(Heute));
        RBX_U::RbMonat = 0;
        ADR_F::AdrHead.Grp = AdrTyp;
        ADR_F::AdrHead.AktRec = Rb.AdrIdx;
        Windows::Open(Windows::Target::dlgAdrVrr, QStringLiteral("Verrechnungen"), AdrTyp);
        FIBU_F::FibuLock(0, mdt(), year());
    }
    RbHead.Gruppe = AdrTyp;
    ADR_F::AdrHead.Grp = AdrTyp;
    showPos(RbHead.AktPos);
    InfoShow();
    DataFocus();
}

void ADRRB::PersonAccount()
{
    Busy busy(busy_);
    RbHead.AktPos = qint16(vscData->value());
    if (RbHead.AnzDat < 1) {
        noData();
        DataFocus();
        return;
    }
    if (!Windows::Has(Windows::Target::ADRKTO)) {
        Windows::NotAvailable(QStringLiteral("Personenkonto"));
        DataFocus();
        return;
    }
    const QString code = QV_STD::RTrim(Rb.AdrCode.str());
    RbClose();
    CallerForm = this;
    SubCall = 1;
    ADR_F::AdrHead.Grp = AdrTyp;
    ADR_F::AdrFile("get", 0);
    // The person account takes the group and, after a TAB, the address code.
    Windows::Open(Windows::Target::ADRKTO, QStringLiteral("Personenkonto"), AdrTyp + '\t' + code);
    CallerForm = MainForm;
    ADR_F::AdrHead.Grp = AdrTyp;
    RbOpen();
    DataFocus();
}

void ADRRB::AddressOfReceipt()
{
    ADR_F::AdrHead.Grp = AdrTyp;
    if (Rb.AdrIdx < 1) {
        rt::MsgBox(QStringLiteral("Dem Beleg ist kein Adresskonto zugewiesen!"), rt::OkOnly | rt::Exclamation,
                   QV_Sys::FamilyName());
        DataFocus();
        return;
    }
    ADR_F::AdrHead.AktRec = Rb.AdrIdx;
    CallerForm = this;
    SubCall = 2;
    Windows::Open(Windows::Target::ADRBOOK, QStringLiteral("Adressbuch"), AdrTyp);
}

void ADRRB::AddressBook()
{
    ADR_F::AdrHead.Grp = AdrTyp;
    CallerForm = this;
    SubCall = 1;
    Windows::Open(Windows::Target::ADRBOOK, QStringLiteral("Adressbuch"), AdrTyp);
}

// ---- the lists ---------------------------------------------------------------------------------

void ADRRB::ReceiptList()
{
    Busy busy(busy_);
    using RBX_F::RbGrpTab1;
    const int n = qMax(0, int(RbHead.AnzDat));
    RBX_F::RbGrpDim(RbGrpTab1, n);
    for (int i = 1; i <= n; ++i) RbGrpTab1[std::size_t(i)] = i;
    RbGrpTab1[0] = n;
    RBX_F::RbListPos = RbHead.AktPos;
    const int aktpos = RbHead.AktPos;
    CallerForm = this;
    RbHead.Gruppe = AdrTyp;
    ADR_F::AdrHead.Grp = AdrTyp;
    {
        dlgAdrReList dlg(this);
        dlg.BereichTxt = QString::number(year() + 1900);
        dlg.modus = 1;
        dlg.showModal();
    }
    // A cancellation in the list changed the book: its counts are read again.
    RbHead.Gruppe = AdrTyp;
    RBX_F::RbFile("get", mdt(), year(), 0);
    const int count = RbHead.AnzDat;
    int pos = RBX_F::RbListPos >= 1 ? RBX_F::RbListPos : aktpos;
    if (pos > count) pos = count;
    vscData->setEnabled(false);
    {
        const QSignalBlocker block(vscData);
        vscData->setMaximum(count >= 1 ? count : 1);
    }
    showPos(pos);
    vscData->setEnabled(true);
    InfoShow();
    DataFocus();
}

void ADRRB::PaymentList()
{
    Busy busy(busy_);
    using RBX_F::RbGrpTab2;
    using RBX_F::RbGrpTab3;
    const int aktpos = RbHead.AktPos;
    // A payment booking or cancellation that a copy left unfinished is repaired before
    // the payments are listed.
    dlgAdrZaList::RepairBooks(AdrTyp, mdt(), year());
    RBX_F::ZbHead.Gruppe = AdrTyp;
    RBX_F::ZbFile("get", mdt(), year(), 0);
    const int n = qMax(0, int(RBX_F::ZbHead.AnzDat));
    RBX_F::RbGrpDim(RbGrpTab2, n);
    RBX_F::RbGrpDim(RbGrpTab3, n);
    for (int i = 1; i <= n; ++i) {
        RbGrpTab2[std::size_t(i)] = i;
        RbGrpTab3[std::size_t(i)] = 1;
    }
    RbGrpTab2[0] = n;
    CallerForm = this;
    RbHead.Gruppe = AdrTyp;
    ADR_F::AdrHead.Grp = AdrTyp;
    {
        dlgAdrZaList dlg(this);
        dlg.BereichTxt = QString::number(year() + 1900);
        dlg.modus = 1;
        dlg.showModal();
    }
    // A cancelled payment changed the open items of the header.
    RbHead.Gruppe = AdrTyp;
    RBX_F::RbFile("get", mdt(), year(), 0);
    showPos(qMin(aktpos, int(RbHead.AnzDat)));
    rt::doEvents();
    InfoShow();
    DataFocus();
}
