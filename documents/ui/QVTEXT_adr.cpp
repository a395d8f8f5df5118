// The document editor's address selection: the frame "Adressen Auswahl " with the
// address type, the sort mode, the from and to boxes and the count of marked addresses,
// the range they build, the pick list over it and the print types.
#include "QVTEXT.h"

#include "Fit.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Busy.h"
#include "Dialogs.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "dlgAdrLstADB.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int BoxLength = 24;   // characters a from or to box holds
constexpr int TypeStop = 22;    // typing stops after this many

// Positions and sizes go in unscaled and come out of rt::toPx in pixels. A negative width or
// height becomes 0, so a frame too narrow for its content gives an invisible widget rather than an
// invalid rectangle.
void put(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(rt::toPx(left), rt::toPx(top), std::max(0, rt::toPx(width)), std::max(0, rt::toPx(height)));
}

// The place in this list is the print type itself: PrintTypeCheck ticks entry i when i equals
// PrintType, and PrintDlg fetches the caption by PrintType. A reordered caption would name the
// wrong print.
const char* const PrintTypeCaptions[] = {
    "&Standard",         "&Formular mit Kopf",          "&Serienbriefe mit Adressen", "&Umschlag",
    "AdressDatendrucke", "AdressDatendrucke mit &Kopf", "Adress&Liste",
};

} // namespace

void QVTEXT::buildAddressFrame()
{
    // fraParms is the parent of these widgets and deletes them with itself, so nothing here is
    // freed by hand.
    cboAdrTyp = new QComboBox(fraParms);
    cboAdrSM = new QComboBox(fraParms);
    lblAdrAb = new QLabel(QStringLiteral("Ab"), fraParms);
    lblAdrBis = new QLabel(QStringLiteral("Bis"), fraParms);
    lblAdrInfo = new QLabel(QStringLiteral("Markiert:"), fraParms);
    for (int i = 0; i < 2; ++i) {
        txtAdr[i] = new QLineEdit(fraParms);
        txtAdr[i]->setPlaceholderText(i == 0 ? QStringLiteral("Ab Adresse") : QStringLiteral("Bis Adresse"));
        txtAdr[i]->setToolTip(QStringLiteral("Geben Sie entsprechend dem Sortiermodus einen Datenbereich an"));
        txtAdr[i]->setMaxLength(BoxLength);
        txtAdr[i]->installEventFilter(this);
        connect(txtAdr[i], &QLineEdit::returnPressed, this, [this, i] { AdrBoxEnter(i); });
    }
    for (QWidget* w : {static_cast<QWidget*>(cboAdrTyp), static_cast<QWidget*>(cboAdrSM)}) w->installEventFilter(this);
    for (const AdrMerge::AdrType& t : AdrTypes) cboAdrTyp->addItem(t.caption);
    cboAdrSM->addItems({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Ort")});
    cboAdrTyp->setCurrentIndex(0);
    cboAdrSM->setCurrentIndex(0);
    // activated comes from a choice by the user and not from setCurrentIndex, so setting the index
    // in code neither clears the range nor overwrites the remembered sort key.
    connect(cboAdrTyp, &QComboBox::activated, this, [this](int i) { AdrTypeChosen(i); });
    connect(cboAdrSM, &QComboBox::activated, this, [this](int i) {
        // The sort key is remembered per book, which lets AdrTypeChosen bring it back when the
        // user returns to an address type.
        if (i >= 0 && i < 4) AdrBooks[AdrTypIdx].sortKeyChosen = i;
    });

    // The print types, a sub-menu of "Document-Druck&typ".
    rt::MenuArray* types = popupMenu(GDocuTyp);
    for (int i = 0; i < 7; ++i) types->setCaption(i, QString::fromUtf8(PrintTypeCaptions[i]));
    for (int i = 0; i < 7; ++i) types->item(i)->setCheckable(true);
    menuArray(GFormat)->item(mnuDocuTyp)->setMenu(types->menu());
}

void QVTEXT::arrangeAddressFrame()
{
    put(cboAdrTyp, 120, 240, 2400, 300);
    put(cboAdrSM, 2640, 240, 1500, 300);
    put(lblAdrAb, 4260, 270, 300, 300);
    put(txtAdr[0], 4560, 240, 2800, 300);
    put(lblAdrBis, 7480, 270, 360, 300);
    put(txtAdr[1], 7840, 240, 2800, 300);
    put(lblAdrInfo, 10760, 270, 2400, 300);
    // Each as wide as its text: the address types' names differ between editions.
    rt::rowToText({cboAdrTyp, cboAdrSM, lblAdrAb, txtAdr[0], lblAdrBis, txtAdr[1], lblAdrInfo}, rt::toPx(120));
}

// Brings the frame in line with the members, so AdrFrom and AdrTo must hold what was typed before
// this runs, or the boxes fall back to the older text.
void QVTEXT::addressFrameRefresh()
{
    txtAdr[0]->setText(AdrFrom);
    txtAdr[1]->setText(AdrTo);
    // An index of -1, a list without a selection, becomes book 0.
    AdrTypIdx = std::clamp(cboAdrTyp->currentIndex(), 0, 2);
    const AdrMerge::BookInfo& b = AdrBooks[AdrTypIdx];
    // The sort list is cut or extended to the number of sort keys of the book, but keeps at least
    // one entry. With three entries and two keys the last one goes; with four keys an empty one is
    // added and captioned below.
    const int n = std::max(1, b.sortKeyCount);
    while (cboAdrSM->count() > n) cboAdrSM->removeItem(cboAdrSM->count() - 1);
    while (cboAdrSM->count() < n) cboAdrSM->addItem(QString());
    for (int i = 0; i < n && i < 4; ++i) {
        const int f = b.sortField[i];
        // A field number outside 0 to 7 has no name in the table and leaves the entry blank.
        cboAdrSM->setItemText(i, f >= 0 && f < 8 ? ADR_F::AdrFldNames[f] : QString());
    }
    lblAdrInfo->setText(QStringLiteral("Markiert: %1 von %2").arg(ADR_U::AdrLstMax).arg(b.count));
}

// "load" reads the three books, "make" builds the range from AdrFrom and AdrTo; another command
// does nothing. The result is 0 in every case, and t is read but not changed.
int QVTEXT::AdrRangeSelect(const QString& command, int& t)
{
    if (command == QLatin1String("load")) {
        ADR_F::AdrFile(QStringLiteral("feld"));
        for (int i = 0; i < 3; ++i) AdrBooks[i] = AdrMerge::BookLoad(AdrTypes[i].group);
        AdrBooks[0].sortKeyChosen = 0;
    } else if (command == QLatin1String("make")) {
        const int type = std::clamp(t, 0, 2);
        AdrMerge::RangeResult r;
        {
            // The busy cursor ends with this block, before the message below can wait for the
            // user.
            rt::HourGlass wait;
            r = AdrMerge::RangeMake(AdrTypes[type].group, AdrBooks[type], AdrFrom, AdrTo);
        }
        if (r == AdrMerge::RangeResult::TooLarge)
            rt::MsgBox(QStringLiteral("Der Suchbereich ist zu groß!"), rt::OkOnly | rt::Exclamation);
        // The guard falls after the message, so a focus loss caused by the message box still finds
        // it set by AdrBoxEnter or AdrBoxLeft.
        RangeGuard = 0;
    }
    return 0;
}

void QVTEXT::AdrRangeClear()
{
    AdrMerge::RangeClear();
    AdrFrom.clear();
    AdrTo.clear();
}

// A range belongs to one book, so a new type drops it. The sort index is set last and limited to
// the entries present: a remembered key 2 in a list of two entries selects index 1.
void QVTEXT::AdrTypeChosen(int index)
{
    AdrTypIdx = std::clamp(index, 0, 2);
    AdrRangeClear();
    FormRefresh();
    cboAdrSM->setCurrentIndex(std::min(AdrBooks[AdrTypIdx].sortKeyChosen, cboAdrSM->count() - 1));
}

// Merely entering the sort list discards the range, since its bounds were typed for the sort mode
// in force until then.
void QVTEXT::AdrSortModeEntered()
{
    AdrRangeClear();
    if (cboAdrSM->currentIndex() < 0 && cboAdrSM->count() > 0) cboAdrSM->setCurrentIndex(0);
    FormRefresh();
}

void QVTEXT::AdrBoxEnter(int box)
{
    if (box == 0) {
        AdrFrom = txtAdr[0]->text();
        // The guard is short-lived here: the to box clears it again in addressKey as soon as it
        // gets the focus.
        RangeGuard = 1;
        QV_STD::FocusSet(txtAdr[1]);
        return;
    }
    // The text is stored before the guard is tested, so AdrTo is current even when no range is
    // built.
    AdrTo = txtAdr[1]->text();
    if (RangeGuard) return;
    RangeGuard = 1;
    if (AdrBooks[AdrTypIdx].count > 0) {
        AdrRangeSelect(QStringLiteral("make"), AdrTypIdx);
        // The box loses the focus next: that must not build the range a second time.
        RangeGuard = 1;
        FormRefresh();
        DocuFocus();
        rt::doEvents();
        AdrListShow();
    } else {
        rt::MsgBox(QStringLiteral("Die Datei ") + AdrTypes[AdrTypIdx].caption + QStringLiteral(" enthält keine Adressen!"),
                   rt::OkOnly | rt::Information, QStringLiteral("Adressliste"));
    }
}

// Leaving the to box builds the range as Enter does, but without opening the pick list.
void QVTEXT::AdrBoxLeft(int box)
{
    if (box == 0) {
        AdrFrom = txtAdr[0]->text();
        // An empty to box takes over the from text, so "Meier" alone selects from "Meier" to
        // "Meier".
        if (txtAdr[1]->text().isEmpty()) txtAdr[1]->setText(AdrFrom);
        return;
    }
    AdrTo = txtAdr[1]->text();
    if (RangeGuard) return;
    RangeGuard = 1;
    if (AdrBooks[AdrTypIdx].count > 0) {
        AdrRangeSelect(QStringLiteral("make"), AdrTypIdx);
        FormRefresh();
    } else {
        rt::MsgBox(QStringLiteral("Die Datei ") + AdrTypes[AdrTypIdx].caption + QStringLiteral(" enthält keine Adressen!"),
                   rt::OkOnly | rt::Information, QStringLiteral("Adressliste"));
    }
}

void QVTEXT::AdrListShow()
{
    // Element 0 holds the number of addresses in the range and the records follow from 1. The
    // empty test must come first, or element 0 would be read from an empty list.
    if (ADR_U::AdrLstRec.empty() || ADR_U::AdrLstRec[0] <= 0) {
        rt::MsgBox(QStringLiteral("Es sind keine Adressen markiert!"), rt::OkOnly | rt::Information,
                   QStringLiteral("Adressliste"));
        QV_STD::FocusSet(txtAdr[0]);
        return;
    }
    // The pick list reads the book of the chosen type in the chosen order.
    const int t = AdrTypIdx;
    if (AdrMerge::BookOpen(AdrTypes[t].group)) {
        ADR_F::AdrHead.aktsm = qint16(AdrBooks[t].sortKeyChosen);
        if (ADR_U::AdrLstShow) ADR_U::AdrLstShow();
        AdrMerge::BookClose();
    }
    // Only the marks count when the list closes.
    int marked = 0;
    // Element 0 is again the count, and a positive entry is a mark: 3, 5, 0, 2 gives two marked
    // addresses. The size test stops the loop if the count exceeds the list.
    for (int i = 1; i < int(ADR_U::AdrLstPos.size()) && i <= ADR_U::AdrLstPos[0]; ++i)
        if (ADR_U::AdrLstPos[i] > 0) ++marked;
    ADR_U::AdrLstMax = marked;
    FormRefresh();
}

void QVTEXT::PrintTypeChoose(int index)
{
    PrintType = std::clamp(index, 0, 6);
    PrintTypeCheck();
    FormArrange();
}

void QVTEXT::PrintTypeCheck()
{
    rt::MenuArray* types = menuArray(GDocuTyp);
    // Without the menu there is nothing to tick; PrintType itself is already set.
    if (!types) return;
    for (int i = 0; i < 7; ++i) types->setChecked(i, i == PrintType);
}

// True swallows the event. Focus events return false throughout, because the widget must still
// handle them itself.
bool QVTEXT::addressKey(QObject* watched, QEvent* e)
{
    const int box = watched == txtAdr[0] ? 0 : (watched == txtAdr[1] ? 1 : -1);
    if (e->type() == QEvent::FocusIn) {
        if (box >= 0) {
            RangeGuard = 0;
            // Trailing blanks stay outside the selection: "Meier" followed by two blanks selects
            // five characters.
            txtAdr[box]->setSelection(0, int(QV_STD::RTrim(txtAdr[box]->text()).size()));
        } else if (watched == cboAdrSM) {
            AdrSortModeEntered();
        }
        return false;
    }
    if (e->type() == QEvent::FocusOut) {
        if (box >= 0) AdrBoxLeft(box);
        else if (watched == cboAdrTyp)
            cboAdrSM->setCurrentIndex(std::min(AdrBooks[AdrTypIdx].sortKeyChosen, cboAdrSM->count() - 1));
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (watched == cboAdrTyp || watched == cboAdrSM) {
        if (enter) {
            // Enter walks from the type to the sort mode and on to the from box.
            QV_STD::FocusSet(watched == cboAdrTyp ? static_cast<QWidget*>(cboAdrSM) : txtAdr[0]);
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            DocuFocus();
            return true;
        }
        return false;
    }
    if (box >= 0 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QString t = k->text();
        // Only printable ASCII is held back from position 22 on. Backspace and the arrow keys have
        // other codes or no text and still work, as do Ctrl and Alt combinations.
        if (t.size() == 1 && t[0].unicode() >= 32 && t[0].unicode() <= 126 && txtAdr[box]->cursorPosition() >= TypeStop)
            return true;
    }
    return false;
}
