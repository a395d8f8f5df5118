// "Parameter Adressbuch": sort fields, current sort order and working year of a book.
#include "dlgParmAdr.h"

#include "ADR_F.h"
#include "Dialogs.h"
#include "FIBU_U_lists.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_STD_widgets.h"
#include "QV_Sys_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

using ADR_F::AdrHead;

namespace {

constexpr int Fields = 8;
// Both are design units that rt::toPx turns into pixels, as are the literal positions in the
// constructor.
constexpr double DesignWidth = 4905, DesignHeight = 2385;

} // namespace

// The controls must all exist before ParmInit, ParmShow and SortKeySelect run, because these index
// the control arrays without checking them.
dlgParmAdr::dlgParmAdr(QWidget* parent) : rt::Form(parent, rt::Form::Dialog)
{
    setObjectName(QStringLiteral("dlgParmAdr"));
    setWindowTitle(QStringLiteral("Parameter Adressbuch"));
    // No control box and no task-bar entry: the two buttons end the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QWidget* c = client();
    c->setFixedSize(rt::toPx(DesignWidth), rt::toPx(DesignHeight));

    const char* titles[3] = {"Sortierfelder", "Ordnungsmodus", "Statistik Jahr"};
    const double frames[3][4] = {{60, 0, 2400, 2325}, {2520, 0, 2325, 735}, {2520, 780, 2325, 735}};
    for (int i = 0; i < 3; ++i) {
        auto* f = new QGroupBox(QString::fromUtf8(titles[i]), c);
        f->setGeometry(rt::toPx(frames[i][0]), rt::toPx(frames[i][1]), rt::toPx(frames[i][2]), rt::toPx(frames[i][3]));
        fraData.set(i, f);
    }
    // The boxes stay hidden until ParmShow gives them their captions. The last row starts at 210 +
    // 7 * 240 = 1890 and ends at 2130, inside the frame height of 2325.
    for (int i = 0; i < Fields; ++i) {
        auto* k = new QCheckBox(fraData[0]);
        k->setGeometry(rt::toPx(120), rt::toPx(210 + i * 240), rt::toPx(2160), rt::toPx(240));
        k->setVisible(false);
        k->installEventFilter(this);
        chkFeld.set(i, k);
    }
    for (int i = 0; i <= 1; ++i) {
        // Combo and frame numbers differ: combo 1 sits in frame 1, but combo 0 sits in frame 2.
        auto* cb = new QComboBox(fraData[i == 1 ? 1 : 2]);
        cb->setGeometry(rt::toPx(120), rt::toPx(300), rt::toPx(2085), rt::toPx(315));
        cb->installEventFilter(this);
        cboWahl.set(i, cb);
    }
    const char* captions[2] = {"Abbruch", "Ok"};
    for (int i = 0; i <= 1; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), c);
        b->setGeometry(rt::toPx(i == 1 ? 2520 : 3720), rt::toPx(1920), rt::toPx(1125), rt::toPx(375));
        // With auto-default on, a focused "Abbruch" would take over the Enter key from "Ok".
        b->setAutoDefault(false);
        cmdKeys.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    }
    setDefaultButton(cmdKeys[1]);
    setCancelButton(cmdKeys[0]);

    ADR_F::AdrFile(QStringLiteral("feld"));
    ParmInit();
    ParmShow();
    SortKeySelect();
    adjustSize();
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->geometry();
        move((r.width() - width()) / 2, (r.height() - height()) / 2);
    }
}

// Disabling boxes 0 and 3 is what lasts from here; ParmShow sets every check mark again from the
// header.
void dlgParmAdr::ParmInit()
{
    for (int i : {0, 3}) {
        chkFeld[i]->setChecked(true);
        chkFeld[i]->setEnabled(false);
    }
    cboWahl[1]->clear();
    // The clamp keeps a damaged key count from reading past the four sort keys used here.
    const int keys = std::clamp<int>(AdrHead.anzsm, 0, 4);
    for (int k = 0; k < keys; ++k) {
        const int f = AdrHead.SortFeld[std::size_t(k)];
        cboWahl[1]->addItem(ADR_F::AdrFldNames[std::size_t(std::clamp(f, 0, Fields - 1))], f);
    }
}

// Rebuilds the controls purely from AdrHead, so edits not yet taken over by ParmRead are lost. The
// blockers keep the refilling from emitting selection signals.
void dlgParmAdr::ParmShow()
{
    const QSignalBlocker b0(cboWahl[0]), b1(cboWahl[1]);
    const int keys = std::clamp<int>(AdrHead.anzsm, 0, 4);
    for (int i = 0; i < Fields; ++i) {
        chkFeld[i]->setText(ADR_F::AdrFldNames[std::size_t(i)]);
        chkFeld[i]->setVisible(true);
        bool used = false;
        for (int k = 0; k < keys; ++k) used = used || AdrHead.SortFeld[std::size_t(k)] == i;
        chkFeld[i]->setChecked(used);
    }

    // Years from the later of the global and the client company's current year down to
    // ten years before the client company's.
    int a = -1, b = -1, c = -1, d = -1, month = -1, year = -1;
    QVWSW::CfgParm(QStringLiteral("get"), a, b, c, d, month, year);
    const int client = MDT_F::Mdt.AktJahr;
    const int top = std::max(year, client);
    FIBU_U::CboListFill(QStringLiteral("jahre"), cboWahl[0], top, client - 10);
    // Clearing the selection first leaves the box empty when the book's year is not listed, which
    // ParmRead relies on. The header counts from 1900, so 124 selects "2024".
    cboWahl[0]->setCurrentIndex(-1);
    QV_STD::ComboSelText(cboWahl[0], QString::number(AdrHead.Jahr + 1900));

    cboWahl[1]->clear();
    for (int k = 0; k < keys; ++k) {
        const int f = AdrHead.SortFeld[std::size_t(k)];
        cboWahl[1]->addItem(ADR_F::AdrFldNames[std::size_t(std::clamp(f, 0, Fields - 1))], f);
    }
    // The list may have become shorter: position 3 with two entries left becomes 1, and an empty
    // list gives 0.
    if (AdrHead.aktsm > cboWahl[1]->count() - 1) AdrHead.aktsm = qint16(std::max(0, cboWahl[1]->count() - 1));
}

void dlgParmAdr::SortKeySelect()
{
    const QSignalBlocker block(cboWahl[1]);
    const int last = cboWahl[1]->count() - 1;
    if (AdrHead.aktsm > last) AdrHead.aktsm = qint16(std::max(0, last));
    if (AdrHead.aktsm < 0) AdrHead.aktsm = 0;
    // An empty list selects nothing (-1), although the header position stays 0.
    cboWahl[1]->setCurrentIndex(last < 0 ? -1 : int(AdrHead.aktsm));
}

void dlgParmAdr::ParmRead()
{
    chkFeld[0]->setChecked(true);
    chkFeld[3]->setChecked(true);
    // This is a position in the list, not a field number.
    if (cboWahl[1]->currentIndex() >= 0) AdrHead.aktsm = qint16(cboWahl[1]->currentIndex());
    int taken = 0;
    // Ascending order decides who is dropped: boxes 0, 3, 5, 6 and 7 give keys 0, 3, 5, 6 and
    // uncheck 7. Field 3 always fits, since at most three fields precede it.
    for (int i = 0; i < Fields; ++i) {
        if (!chkFeld[i]->isChecked()) continue;
        if (taken < 4) AdrHead.SortFeld[std::size_t(taken++)] = qint16(i);
        else chkFeld[i]->setChecked(false);
    }
    AdrHead.anzsm = qint16(taken);
    // Without a chosen year (the book's year lies outside the list) the book keeps its
    // year: an empty choice must not become a year the delete rule would misread.
    if (cboWahl[0]->currentIndex() >= 0) {
        bool ok = false;
        const int y = cboWahl[0]->currentText().trimmed().toInt(&ok);
        if (ok) AdrHead.Jahr = qint16(std::abs(y - 1900));
    }
}

// Reading comes first so that the user's changes reach the header before ParmShow redraws from it.
// The flag stops focus events raised meanwhile from starting a nested refresh.
void dlgParmAdr::ParmRefresh()
{
    if (refreshing_) return;
    refreshing_ = true;
    ParmRead();
    ParmShow();
    SortKeySelect();
    refreshing_ = false;
}

void dlgParmAdr::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    cboWahl[1]->setFocus();
}

bool dlgParmAdr::eventFilter(QObject* watched, QEvent* e)
{
    // Leaving a check box or entering a combo applies the pending choices, so the sort order list
    // matches the checked fields. The event is only observed and still passed on.
    if ((e->type() == QEvent::FocusIn && cboWahl.indexOf(watched) >= 0)
        || (e->type() == QEvent::FocusOut && chkFeld.indexOf(watched) >= 0))
        ParmRefresh();
    return rt::Form::eventFilter(watched, e);
}

void dlgParmAdr::cmdKeys_Click(int index)
{
    // Runs for "Abbruch" too, so AdrHead is changed either way and the opener must reread it after
    // a cancel.
    ParmRead();
    rt::doEvents();
    if (index == 1) {
        RetKey = ChrCr;
        retVal = -1;
    } else {
        RetKey = ChrEsc;
        retVal = 0;
    }
    // Both buttons accept, so the dialog result cannot tell them apart; retVal and RetKey do.
    accept();
}
