/*
 * Lists the account names of the chart held in KplHead and KplLst and hands the chosen one back
 * through KplHead. The first show event fills the list, loading the chart named in KplHelp when
 * none is in memory; both buttons and a double click end in closeEditor. List row r stands for
 * chart position r + 1, because KplLst[0] is not shown.
 */
#include "dlgFbKpl.h"

#include "FIBU_F.h"
#include "MDT_F.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

dlgFbKpl::dlgFbKpl(QWidget* parent) : rt::Form(parent, rt::Form::Dialog)
{
    setWindowTitle(QStringLiteral("Kontenplan"));
    auto* box = new QVBoxLayout(client());
    lstKonten = new QListWidget(client());
    box->addWidget(lstKonten);
    auto* row = new QHBoxLayout;
    cmdKeys.push_back(new QPushButton(QStringLiteral("&Schließen"), client()));
    cmdKeys.push_back(new QPushButton(QStringLiteral("&Eingabe"), client()));
    for (QPushButton* b : cmdKeys) row->addWidget(b);
    box->addLayout(row);
    connect(cmdKeys[0], &QPushButton::clicked, this, [this] { closeEditor(); });
    connect(cmdKeys[1], &QPushButton::clicked, this, [this] { closeEditor(); });
    connect(lstKonten, &QListWidget::itemDoubleClicked, this, [this] { closeEditor(); });
    setCancelButton(cmdKeys[0]);
}

void dlgFbKpl::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // A later show event must not refill the list, which would replace the user's selection by
    // KplHead.Pos.
    if (activated_) return;
    activated_ = true;
    using namespace FIBU_F;
    if (KplHead.Anz > 0 && !KplLst.empty()) {
        fill();   // the loaded chart is the one to edit
        return;
    }
    if (KplHelp.Flag == 0) {
        KplHelp.Mdt = qint16(MDT_F::MdtNr);
        KplHelp.Jahr = MDT_F::Mdt.BuchJahr;
        KplHelp.Flag = 1;
    }
    KplFile("load", KplHelp.Mdt, KplHelp.Jahr);
    fill();
}

void dlgFbKpl::fill()
{
    using namespace FIBU_F;
    lstKonten->clear();
    // Accounts sit at 1..n, so a vector of 5 elements yields at most 4 rows; a negative count
    // becomes 0.
    const int n = qBound(0, int(KplHead.Anz), int(KplLst.empty() ? 0 : KplLst.size() - 1));
    for (int i = 1; i <= n; ++i) lstKonten->addItem(KplLst[i].KtoBez.str());
    selectPos(KplHead.Pos > 0 ? KplHead.Pos : 1);
}

void dlgFbKpl::selectPos(int pos)
{
    if (pos >= 1 && pos <= lstKonten->count()) lstKonten->setCurrentRow(pos - 1);
}

void dlgFbKpl::closeEditor()
{
    using namespace FIBU_F;
    // Without a current row currentRow() is -1, so pos is 0 and the choice is cleared below.
    const int pos = lstKonten->currentRow() + 1;
    if (pos >= 1 && pos < int(KplLst.size())) {
        KplHead.Pos = qint16(pos);
        KplHead.PosKey = KplLst[pos].Index;
    } else {
        KplHead.Pos = 0;
        KplHead.PosKey = 0;
    }
    const int mdt = KplHead.Mdt, jahr = KplHead.Jahr;
    const KplHeader keep = KplHead;
    // Only a client company's chart is written here; the standard has its own command.
    if (mdt > 0 && KplHead.Anz > 0) {
        KplFile("save", mdt, jahr);
        KplFile("load", mdt, jahr);
    }
    // The position chosen is the hand-over; a reload must not lose it.
    KplHead.Pos = keep.Pos;
    KplHead.PosKey = keep.PosKey;
    accept();
}
