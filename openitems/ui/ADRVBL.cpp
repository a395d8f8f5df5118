#include "ADRVBL.h"

#include "Globals.h"
#include "Grid.h"
#include "QV_STD.h"

#include <QCloseEvent>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLayout>
#include <QScrollBar>

#include <algorithm>

ADRVBL::ADRVBL(QWidget* parent) : rt::Form(parent, rt::Form::WorkWindow)
{
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    DTPicker.set(0, new QDateEdit(client()));
    DTPicker[0]->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DTPicker[0]->setCalendarPopup(true);
    DTPicker[0]->setGeometry(8, 8, 110, 24);

    picListe = new QWidget(client());
    picListe->setVisible(false);
    flxgLst = new rt::Grid(picListe);
    flxgSum = new rt::Grid(picListe);
    // The sums row scrolls sideways with the list above it.
    flxgSum->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgSum->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(flxgLst->horizontalScrollBar(), &QScrollBar::valueChanged, flxgSum->horizontalScrollBar(),
            &QScrollBar::setValue);
    buildImport();
    resize(rt::toPx(11400), rt::toPx(8600));
    // The client area gets its size now, so that the list is laid out before the
    // window is first shown.
    if (layout()) layout()->activate();
    placeList();

    Parms(QStringLiteral("init"));
    Parms(QStringLiteral("load"));
    InitGrids(0);
    SumOffen = 0;
    SumMarkiert = 0;

    int y = 0, m = 0, d = 0;
    if (QV_STD::DateParse(Stichtag, y, m, d) == 0) DTPicker[0]->setDate(QDate(1900 + y, m, d));
}

ADRVBL::~ADRVBL() = default;

void ADRVBL::ParmVals()
{
    Stichtag = QV_STD::DateToPacked(DTPicker[0]->date().toString(QStringLiteral("dd.MM.yyyy")));
}

void ADRVBL::closeEvent(QCloseEvent* e)
{
    // A matched turnover that was not booked can be imported again next time.
    ImportUndo();
    Parms(QStringLiteral("save"));
    rt::Form::closeEvent(e);
}

void ADRVBL::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    placeList();
}

// The list fills the window below the key date: the grid as many whole rows high as fit
// above its sums row.
void ADRVBL::placeList()
{
    if (!picListe) return;
    const QRect area = client()->rect();
    const int top = DTPicker[0]->geometry().bottom() + rt::toPx(60);
    // In the import state the import frame takes the lower part.
    const int impH = ImpModus == 2 && fraImp ? rt::toPx(2370) : 0;
    picListe->setGeometry(rt::toPx(60), top, std::max(0, area.width() - rt::toPx(120)),
                          std::max(0, area.height() - top - rt::toPx(60) - impH));
    if (fraImp) {
        fraImp->setGeometry(rt::toPx(60), picListe->geometry().bottom() + rt::toPx(30),
                            std::max(0, area.width() - rt::toPx(120)), std::max(0, impH - rt::toPx(30)));
        picCmdImp->move(std::max(0, fraImp->width() - picCmdImp->width() - rt::toPx(60)), rt::toPx(220));
        flxGImp->setGeometry(rt::toPx(120), rt::toPx(240), std::max(0, picCmdImp->x() - rt::toPx(240)),
                             std::max(0, fraImp->height() - rt::toPx(300)));
    }
    const int sumHeight = flxgSum->height();
    const int rowPx = std::max(1, rt::toPx(flxgLst->rowHeight(0)));
    const int rows = std::max(2, (picListe->height() - sumHeight - rt::toPx(80)) / rowPx);
    flxgLst->setGeometry(rt::toPx(30), rt::toPx(30), std::max(0, picListe->width() - rt::toPx(60)), rows * rowPx + 2);
    flxgSum->move(flxgLst->x(), flxgLst->y() + flxgLst->height() + rt::toPx(20));
    flxgSum->resize(flxgLst->width(), flxgSum->height());
}
