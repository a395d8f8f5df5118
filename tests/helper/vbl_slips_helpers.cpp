// Helper-process command of the payables' printed payment slips, to be cut at any write
// by write-kill (printed through frd-slips into a PDF file).
#include "MDT_F.h"
#include "Paths.h"
#include "TestSupport.h"
#include "VblSlipsSupport.h"

// vbl-slips SENDER: the payables window of client company 1 on 31 March 2024, every item
// marked, its payment orders printed as slips (template DOCU/UE.TXT of the data folder)
// from sender address SENDER, one order per receipt, as the window's print command makes
// them. Every box is answered Ok. Answers the command's result to every line.
ZEPH_HELPER("vbl-slips", vblSlips)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    MDT_F::MdtFile("get", 1);
    rt::setDialogHandler([](const rt::DialogRequest&) { return rt::DialogReply{rt::Answer::Ok, {}, {}}; });
    ADRVBL w;
    vbltest::slipsWindow(w, ctx.args.value(0).toInt());
    vbltest::markAll(w);
    const int done = w.PrintStart(2);
    w.CloseBook();
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(done));
    return 0;
}
