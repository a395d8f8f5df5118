// Helper-process commands that issue payment orders as the windows do, to be cut at any
// write by write-kill: the payment-dates list's transfers and the receivables window's
// debit and transfer runs.
#include "ADRFRD.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TERMZAHL.h"
#include "TRMZAHL_F.h"
#include "TRMZAHL_run.h"
#include "TestSupport.h"

#include "../documents/ui/PdfSupport.h"

#include <QApplication>

namespace {

void okToEveryBox()
{
    rt::setDialogHandler([](const rt::DialogRequest&) { return rt::DialogReply{rt::Answer::Ok, {}, {}}; });
}

void clientOne(const QString& today)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    MDT_F::MdtFile("get", 1);
    Heute = today;
}

} // namespace

// tz-run TODAY [PDF]: the payment orders of the payment-dates list of client company 1 on TODAY,
// as its window makes them: the list locked and evaluated on TODAY, then the orders of
// the marked positions (transfer forms or collector items, as the settings say), and the
// list saved as the window's close saves it. Forms are printed at once into the file PDF.
// Every box is answered Ok. Answers the run's result to every line.
ZEPH_HELPER("tz-run", tzRun)
{
    clientOne(ctx.args.value(0));
    okToEveryBox();
    QV_Sys::PrnStdFlag = false;
    pdf::ScopedOutput output(ctx.args.value(1));
    TRMZAHL_F::Parms("init");
    TRMZAHL_F::Parms("load");
    TRMZAHL_F::Prm.StichDatum = QV_STD::DateToPackedDate(Heute);
    if (TRMZAHL_F::TrmFile("lock", 1) != 1) return 3;
    TRMZAHL_F::Auswertung(1);
    int done = 0;
    {
        TERMZAHL w;
        done = w.PrintData(2);
    }
    // Closing the window saves the list.
    TRMZAHL_F::ListSave(1);
    TRMZAHL_F::TrmFile("unlock", 1);
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(done));
    return 0;
}

// frd-orders GROUP KIND TODAY CURRENCY: the receivables window of GROUP in client company
// 1 opened on TODAY (currency mode CURRENCY), and its debit run (KIND "L") or transfer
// run ("G") over the items the evaluation marked. Every box is answered Ok. Answers the
// run's result to every line.
ZEPH_HELPER("frd-orders", frdOrders)
{
    clientOne(ctx.args.value(2));
    QV_STD::WhgModus = ctx.args.value(3).toInt();
    okToEveryBox();
    auto* w = new ADRFRD;
    w->AdrTyp = ctx.args.value(0);
    w->show();
    QApplication::processEvents();
    const int done = ctx.args.value(1) == "L" ? w->PrintLastschriften() : w->PrintGutschriften();
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(done));
    return 0;
}
