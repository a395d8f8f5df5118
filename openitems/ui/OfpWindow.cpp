/*
 * Lays out, sizes and drives the parts that two list windows have in common, as functions over
 * widgets the caller hands in. Sizes arrive in twips and become pixels at the widget; the
 * measuring functions convert pixels back. A key event enters at RouteKey, which asks GridKey
 * first and passes the rest to the caller's callbacks. Child windows find their caller through the
 * globals CallerForm and SubCall: TakePlace reads them at the start, GiveBack restores them at the
 * end, and CreditClearing sets CallerForm before it opens its dialog. Deferred's flag aside, the
 * code holds no state of its own.
 */
#include "OfpWindow.h"

#include "ADR_F.h"
#include "CMNDLG_dialogs.h"
#include "FIBU_F.h"
#include "Fit.h"
#include "Form.h"
#include "Globals.h"
#include "Grid.h"
#include "JoinFilled.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "RBX_U.h"
#include "Windows.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace OfpWindow {

void Place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(rt::toPx(left), rt::toPx(top), rt::toPx(width), rt::toPx(height));
}

QLineEdit* LockedBox(QWidget* parent, Qt::Alignment align)
{
    auto* t = new QLineEdit(parent);
    t->setReadOnly(true);
    t->setAlignment(align);
    return t;
}

void SmallFont(QWidget* client)
{
    QFont f = client->font();
    f.setPointSizeF(8);
    client->setFont(f);
}

double TextWidth(const QWidget* w, std::initializer_list<QString> texts)
{
    const QFontMetrics fm(w->font());
    int px = 0;
    for (QString t : texts) {
        // "&&" shows one ampersand, a single one only underlines the next letter.
        t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        // The doubled ampersand is parked as character 1 first, so that removing the single ones
        // cannot touch it: "&Soll && Haben" is measured as "Soll & Haben".
        t.remove(QLatin1Char('&'));
        t.replace(QChar(1), QLatin1Char('&'));
        px = std::max(px, fm.horizontalAdvance(t));
    }
    return rt::toTwips(px);
}

// A control already wider than its captions keeps its width. The result is read back from the
// widget after rounding to pixels, so that a neighbour placed by it meets the real edge.
double Fit(QWidget* w, std::initializer_list<const char*> captions)
{
    double need = 0;
    for (const char* c : captions) need = std::max(need, TextWidth(w, {QString::fromUtf8(c)}));
    // A button's frame and margins beside its text; a label needs a pixel or two.
    const bool button = qobject_cast<QAbstractButton*>(w) != nullptr;
    need += rt::toTwips(button ? 18 : 4);
    // A push button's size hint depends on the text it carries, so each caption is set in turn and
    // measured, and the button's own text is put back afterwards.
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        const QString keep = b->text();
        for (const char* c : captions) {
            b->setText(QString::fromUtf8(c));
            need = std::max(need, rt::toTwips(b->sizeHint().width()));
        }
        b->setText(keep);
    }
    const double width = std::max(rt::toTwips(w->width()), need);
    w->resize(rt::toPx(width), w->height());
    return rt::toTwips(w->width());
}

void BuildMenus(rt::Form* form, const std::array<QStringList, 4>& menus, const std::array<rt::MenuArray**, 4>& arrays)
{
    for (int g = 1; g <= 4; ++g) {
        const QStringList& m = menus[size_t(g - 1)];
        rt::MenuArray* a = form->menuArray(g);
        // A menu that already exists is reused and only its entries are captioned anew; m[0] is
        // needed just to create one. Entry i of the list becomes index i - 1 in the array, because
        // element 0 is the menu's caption.
        if (!a) a = form->addMenu(m[0], g);
        a->setMenuVisible(false);
        for (int i = 1; i < m.size(); ++i) a->setCaption(i - 1, m[i]);
        a->setMenuVisible(true);
        *arrays[size_t(g - 1)] = a;
    }
}

// Example for a width of 12000: r is 10000, so columns 3, 5, 6, 7 and 9 get 3200, 1200, 600, 800
// and 1200, and with the fixed ones the twelve add up to 11950. Below a width of 2000 r is
// negative, and the shares are held at 0 before title and data widen them.
void ListColumns(rt::Grid* list, rt::Grid* sums, double width)
{
    const double r = width - 2000;
    const double widths[] = {250, 1200, 800, 0.32 * r, 1000, 0.12 * r, 0.06 * r, 0.08 * r, 300, 0.12 * r, 800, 600};
    for (int c = 0; c < list->cols(); ++c) {
        // A column is at least as wide as the title the list shows over it.
        const double designed = std::max(0.0, std::round(c < 12 ? widths[c] : r));
        const double cw = list->fixedRows() > 0 ? rt::columnTwips(list, list->text(0, c).trimmed(), designed) : designed;
        list->setColWidth(c, cw);
    }
    // And as wide as the data it shows (a long list by its first rows), the sums row
    // with it.
    rt::columnsToTexts(list, ListMeasuredRows);
    // Copied last, after title and data have settled the list's widths; copied earlier, the sums
    // would stand beside their columns.
    if (sums)
        for (int c = 0; c < list->cols() && c < sums->cols(); ++c) sums->setColumnWidth(c, list->columnWidth(c));
}

// With 9000 free and a button box of 1800 a third wins, 3000 against 2080; with 4500 free the
// third is 1500 and the box decides, 2080.
double ImportHeight(double free, double buttonsHeight) { return std::max(free / 3, buttonsHeight + 280); }

QString ImportCaptionPlain() { return QStringLiteral(" Bankumsätze Import "); }

// Reads the global address buffers, so the person's record must have been loaded into them before
// the call.
void ShowAddress(QLineEdit* person, QLineEdit* bank)
{
    const ADR_F::AdrRecord& a = ADR_F::Adr;
    const ADR_F::AdrValRecord& v = ADR_F::AdrVal;
    person->setText(QV_STD::RTrim(a.Code.str()) + " - " + QV_STD::JoinFilled({a.Name.str(), a.Ort.str()}));
    bank->setText(v.BankName.str().trimmed() + " - BLZ: " + v.BankBLZ.str().trimmed() + " - KtoNr.: "
                  + v.BankKtoNr.str().trimmed());
}

QString ImportCaption(const QString& dir, const QString& file)
{
    if (file.isEmpty()) return ImportCaptionPlain();
    const QString path = QV_FIL::PathSlash(dir) + file;
    return QStringLiteral("Bankumsätze vom ") + QV_Sys::FileDate(path).toString(QStringLiteral("dd.MM.yyyy")) + ": "
           + rt::shownPath(path);
}

bool GridKey(rt::Grid* g, QKeyEvent* k, bool homeEnd, bool scrolls)
{
    // Keys from the number pad carry an extra modifier, which is masked out so that they count
    // like the others.
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    const int key = k->key();
    const bool isHomeEnd = homeEnd && mods == Qt::NoModifier && (key == Qt::Key_Home || key == Qt::Key_End);
    const bool altUpDown = mods == Qt::AltModifier && (key == Qt::Key_Up || key == Qt::Key_Down);
    if (!isHomeEnd && !altUpDown) return false;
    // The press and its repeats are reported as taken without doing anything. That keeps them from
    // the grid, and a key held down acts once, when it is let go.
    if (k->type() != QEvent::KeyRelease || k->isAutoRepeat()) return true;
    const int last = g->rows() - 1;
    if (isHomeEnd) {
        // Both keys select a whole row, by setting column 0 and stretching the selection to the
        // last column. Home goes to row 1 and scrolls it to the top.
        g->setRow(key == Qt::Key_Home ? 1 : last);
        g->setCol(0);
        g->setColSel(g->cols() - 1);
        if (key == Qt::Key_Home) g->setTopRow(1);
        return true;
    }
    if (!scrolls) return true;
    const int top = g->topRow();
    // The top row moves one step and stays between the first row below the fixed ones and the last
    // row.
    if (key == Qt::Key_Up && top - 1 >= g->fixedRows()) g->setTopRow(top - 1);
    if (key == Qt::Key_Down && top + 1 <= last) g->setTopRow(top + 1);
    return true;
}

void Press(QPushButton* b)
{
    if (!b || !b->isVisible() || !b->isEnabled()) return;
    // The focus goes to the button before the click, so the click handler starts after that
    // change, as it would with the mouse.
    QV_STD::FocusSet(b);
    b->click();
}

bool RouteKey(QEvent* e, rt::Grid* grid, bool homeEnd, bool scrolls, bool importGrid, bool button,
              const std::function<void()>& deleteRow, const std::function<void(int)>& hotKey)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Asked before releases are filtered out below, since GridKey does its work on the release.
    if (grid && GridKey(grid, k, homeEnd, scrolls)) return true;
    if (e->type() != QEvent::KeyPress) return false;
    if (importGrid && k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
        deleteRow();
        return true;
    }
    const QString t = k->text();
    const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // A blank on a button is left unhandled here, so that the button's own key handling sees it.
    if ((grid || button) && plain && t.size() == 1 && t[0].isPrint() && !(button && t[0] == ' ')) {
        hotKey(t[0].unicode());
        return true;
    }
    return false;
}

QLineEdit* InfoBox(QWidget* frame, int i, QObject* filter, int numberPoints)
{
    auto* t = LockedBox(frame, i == 1 ? Qt::AlignRight | Qt::AlignVCenter
                                      : i == 3 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (i < 3) {
        t->setFrame(false);
        t->setStyleSheet(QStringLiteral("background: palette(window);"));
    } else {
        t->setStyleSheet(QStringLiteral("background: black; color: #80FFFF;"));
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSize(numberPoints);
        f.setBold(true);
        t->setFont(f);
    }
    // Focus by click alone keeps the box out of the tab order, while the filter still sees the
    // focus arrive.
    t->setFocusPolicy(Qt::ClickFocus);
    t->installEventFilter(filter);
    return t;
}

// Further calls are dropped while one is waiting, so the first action wins. The queued call uses
// this object, which therefore has to live as long as owner does; Qt discards the call if owner is
// destroyed first.
void Deferred::run(QObject* owner, std::function<bool()> alive, std::function<void()> action)
{
    if (queued_) return;
    queued_ = true;
    QMetaObject::invokeMethod(owner, [this, alive, action] {
        // Cleared before the action runs, so that the action may queue another one.
        queued_ = false;
        if (alive()) action();
    }, Qt::QueuedConnection);
}

void TakePlace(QWidget* win, double minWidth, double minHeight)
{
    QWidget* over = SubCall != 0 ? CallerForm : MainForm;
    if (over) QV_Sys::FormPlace(win, over, minWidth, minHeight, 10);
}

void GiveBack(QWidget* win, QWidget* callerSave, int subCallSave)
{
    // Both globals are restored first, because the window to return to is chosen from them;
    // SubCall is set to 0 only after that choice.
    CallerForm = callerSave;
    SubCall = subCallSave;
    QWidget* back = SubCall != 0 ? CallerForm : MainForm;
    if (back) {
        QV_Sys::FormPlace2(win, back, 0, 0, 10);
        back->activateWindow();
    }
    SubCall = 0;
}

void Help(int item, const QString& window, int helpContext)
{
    if (item == 0) {
        QV_Sys::ProgInfo(window);
    } else if (item == 1) {
        CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), helpContext);
    }
}

bool CreditClearing(QWidget* caller, const QString& group)
{
    // Company and year are copied so that the unlock names the same pair as the lock, even if the
    // globals change while the dialog is open.
    const int mdt = MDT_F::MdtNr;
    const int year = RBX_U::RbJahr;
    if (FIBU_F::FibuLock(1, mdt, year) < 1) return false;
    CallerForm = caller;
    Windows::Open(Windows::Target::dlgAdrVrr, QStringLiteral("Verrechnungen"), group);
    FIBU_F::FibuLock(0, mdt, year);
    return true;
}

} // namespace OfpWindow
