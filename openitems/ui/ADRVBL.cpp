#include "ADRVBL.h"

#include "Globals.h"
#include "QV_STD.h"

#include <QCloseEvent>
#include <QDate>
#include <QDateEdit>

ADRVBL::ADRVBL(QWidget* parent) : rt::Form(parent, rt::Form::WorkWindow)
{
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    DTPicker.set(0, new QDateEdit(client()));
    DTPicker[0]->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DTPicker[0]->setCalendarPopup(true);
    DTPicker[0]->setGeometry(8, 8, 110, 24);

    Parms(QStringLiteral("init"));
    Parms(QStringLiteral("load"));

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
    Parms(QStringLiteral("save"));
    rt::Form::closeEvent(e);
}
