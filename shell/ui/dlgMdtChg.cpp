// The client-company choice.
#include "dlgMdtChg.h"

#include "FBKNN_F.h"
#include "FIBU_F.h"
#include "Dialogs.h"
#include "Fit.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "JoinFilled.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

dlgMdtChg::dlgMdtChg(QWidget* owner) : rt::Form(owner ? owner : MainForm, rt::Form::Dialog)
{
    // Fixed border, no control box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QWidget* c = client();
    lblObjekt = new QLabel(c);
    cboMdtChg = new QComboBox(c);
    cboMdtChg->setEditable(false);
    cboMdtChg->setMinimumWidth(rt::toPx(4800));
    cmdOK = new QPushButton(QStringLiteral("&Ok"), c);
    cmdESC = new QPushButton(QStringLiteral("&Abbrechen"), c);
    auto* lay = new QGridLayout(c);
    lay->addWidget(lblObjekt, 0, 0, 1, 2);
    lay->addWidget(cboMdtChg, 1, 0, 1, 2);
    lay->addWidget(cmdOK, 2, 0);
    lay->addWidget(cmdESC, 2, 1);
    setDefaultButton(cmdOK);
    setCancelButton(cmdESC);
    setFixedSize(sizeHint());

    // Load.
    const bool rental = QV_Sys::FamilyName().contains(QStringLiteral("MALDRONE"));
    setWindowTitle(rental ? QStringLiteral("Mandant/Objektwahl") : QStringLiteral("Mandantwahl"));
    lblObjekt->setText((rental ? QStringLiteral("Mandant/Objekt-Nr.(1-") : QStringLiteral("Mandant-Nr.(1-"))
                       + QString::number(MDT_F::MdtHead.Anz) + "):");
    cboMdtChg->clear();

    connect(cboMdtChg, qOverload<int>(&QComboBox::activated), this, [] { MDT_F::MdtHead.MdtChgFlag = 1; });
    connect(cmdOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cmdESC, &QPushButton::clicked, this, [this] { reject(); });
}

void dlgMdtChg::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    if (!filled_) ListFill();
}

void dlgMdtChg::ListFill()
{
    using namespace MDT_F;
    filled_ = true;
    MdtFile("ot");
    MdtFile("get", 0);
    cboMdtChg->clear();
    const int count = qMin<int>(MdtHead.Anz, MdtMax);
    if (count <= 0) cboMdtChg->addItem(QStringLiteral("-"), 0);
    for (int n = 1; n <= count; ++n) {
        MdtFile("get", n);
        if (Mdt.Nr <= 0) continue;     // free records are not listed
        cboMdtChg->addItem(QString::number(Mdt.Nr) + " - " + QV_STD::JoinFilled({Mdt.Name.str(), Mdt.Strasse.str(), Mdt.Ort.str()}),
                           int(Mdt.Nr));
    }
    ListSelect(MdtNr);
    MdtFile("ct");
    // Each client company's line shows whole, as far as the screen allows; the dialog
    // grows with the box.
    const int most = screen() ? screen()->availableGeometry().width() - rt::toPx(600) : rt::toPx(12000);
    cboMdtChg->setMinimumWidth(std::max(rt::toPx(4800), std::min(rt::comboWidthNeeded(cboMdtChg), most)));
    for (QWidget* w : findChildren<QWidget*>()) w->updateGeometry();
    for (QLayout* l : findChildren<QLayout*>()) l->invalidate();
    setFixedSize(sizeHint().expandedTo(size()));
}

void dlgMdtChg::ListSelect(int n)
{
    const int i = cboMdtChg->findData(n);
    cboMdtChg->setCurrentIndex(i >= 0 ? i : 0);
}

void dlgMdtChg::OkClick()
{
    using namespace MDT_F;
    const int n = cboMdtChg->currentData().toInt();
    MdtFile("get", 0);
    if (n >= 1) {
        MdtFile("get", n);
    } else if (n < 0) {
        Mdt.Nr = 0;
    } else {
        rt::MsgBox(QStringLiteral("Ein Mandant Nr. 0 kann nicht gewählt werden!"), rt::OkOnly | rt::Critical,
                   QStringLiteral("Mandantwahl"));
        ListSelect(MdtNr);
        cboMdtChg->setFocus();
        return;
    }
    // Refused (its message has been shown): the current client company stays.
    if (MdtChoose(n, Mdt.Nr) == 0) {
        cboMdtChg->setFocus();
        return;
    }
    RetKey = ChrCr;
    // In memory only: the caller writes the last selected client company under the
    // header lock.
    MdtHead.MdtLast = Mdt.Nr;
    MdtHead.MdtChgFlag = 1;
    MdtFile("get", MdtNr);
    // The next Fibu window starts from the new client company's chart, lists and rates.
    FIBU_F::KplFile(QStringLiteral("clear"), 0, 0);
    FBKNN_F::KnnFile(QStringLiteral("clear"), QString());
    // Rates that do not read are told; the change goes on without them, and what needs
    // them is refused until they read.
    QV_FIL::RatesLoadTold(MdtNr, Mdt.BuchJahr);
    done(Accepted);
}

void dlgMdtChg::reject()
{
    using namespace MDT_F;
    RetKey = ChrEsc;
    MdtHead.MdtChgFlag = 0;
    // Filling the list left another record in the buffer.
    if (MdtNr > 0) MdtFile("get", MdtNr);
    rt::Form::reject();
}
