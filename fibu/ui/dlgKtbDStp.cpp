#include "dlgKtbDStp.h"

#include "FIBU_F.h"
#include "Globals.h"
#include "Ktb.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

using FIBU_F::KplHead;
using FIBU_F::KplLst;

dlgKtbDStp::dlgKtbDStp(QWidget* parent) : rt::Form(parent, rt::Form::Dialog)
{
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle(QStringLiteral("Auswahl Kontenblattdruck"));
    // No control box: the dialog is left by its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    const QString captions[] = {QStringLiteral("Ab Konto:"), QStringLiteral("Bis Konto:"), QStringLiteral("Ab Monat:"),
                                QStringLiteral("Bis Monat:")};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(captions[i], client());
        auto* c = new QComboBox(client());
        l->setGeometry(12, 14 + i * 34, 80, 24);
        c->setGeometry(96, 12 + i * 34, i < 2 ? 300 : 160, 26);
        l->setBuddy(c);
        lblAuswahl.set(i, l);
        cboAuswahl.set(i, c);
    }
    cmdKeys.set(0, new QPushButton(QStringLiteral("&Abbrechen"), client()));
    cmdKeys.set(1, new QPushButton(QStringLiteral("&Drucken"), client()));
    cmdKeys[1]->setGeometry(96, 152, 110, 28);
    cmdKeys[0]->setGeometry(286, 152, 110, 28);
    cmdKeys.onEach([this](QPushButton* b, int i) {
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    });
    setDefaultButton(cmdKeys[1]);
    setCancelButton(cmdKeys[0]);
    client()->setMinimumSize(410, 192);
    adjustSize();

    // Accounts of the loaded chart in chart order, the item data their list index.
    const int count = std::min<int>(KplHead.Anz, int(KplLst.size()) - 1);
    for (int box = 0; box < 2; ++box)
        for (int p = 1; p <= count; ++p) cboAuswahl[box]->addItem(KplLst[p].KtoBez.str(), p - 1);
    for (int box = 2; box < 4; ++box)
        for (int per = 0; per <= 13; ++per) cboAuswahl[box]->addItem(QV_STD::MonthName(per), per);

    // A remembered position beyond the chart (a smaller chart loaded since) takes the
    // nearest account; a period outside 0..13 the nearest period.
    if (count > 0) {
        const int von = Ktb.KtbStapelVon != 0 ? std::clamp<int>(Ktb.KtbStapelVon, 1, count) : 1;
        const int bis = Ktb.KtbStapelBis != 0 ? std::clamp<int>(Ktb.KtbStapelBis, 1, count) : count;
        cboAuswahl[0]->setCurrentIndex(von - 1);
        cboAuswahl[1]->setCurrentIndex(bis - 1);
    }
    cboAuswahl[2]->setCurrentIndex(std::clamp<int>(Ktb.KtbVonMonat, 0, 13));
    cboAuswahl[3]->setCurrentIndex(std::clamp<int>(Ktb.KtbBisMonat, 0, 13));

    // Centred over the caller, which stays in sight (mode 0 would hide it for good).
    QV_Sys::FormPlace(this, parent, 0, 0, 2);
}

dlgKtbDStp::~dlgKtbDStp() = default;

void dlgKtbDStp::cmdKeys_Click(int index)
{
    leave(index);
    close();
}

void dlgKtbDStp::leave(int index)
{
    Ktb.KtbStapelVon = qint16(cboAuswahl[0]->currentIndex() + 1);
    Ktb.KtbStapelBis = qint16(cboAuswahl[1]->currentIndex() + 1);
    Ktb.KtbVonMonat = qint16(cboAuswahl[2]->currentIndex());
    Ktb.KtbBisMonat = qint16(cboAuswahl[3]->currentIndex());
    RetKey = index == 1 ? ChrCr : ChrEsc;
    left_ = true;
}

void dlgKtbDStp::closeEvent(QCloseEvent* e)
{
    // Closed by the window system: as "&Abbrechen", so the caller never prints on a
    // stale answer.
    if (!left_) leave(0);
    rt::Form::closeEvent(e);
}
