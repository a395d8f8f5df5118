// Helper-process command of the payables' printed payment slips, to be cut at any write
// by write-kill (printed through frd-slips into a PDF file).
#include "ADRVBL.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TestSupport.h"

// vbl-slips SENDER: the payables window of client company 1 on 31 March 2024, every item
// marked, its payment orders printed as slips (template DOCU/UE.TXT of the data folder)
// from sender address SENDER, one order per receipt, as the window's print command makes
// them. Every box is answered Ok. Answers the command's result to every line.
ZEPH_HELPER("vbl-slips", vblSlips)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    MDT_F::MdtFile("get", 1);
    Heute = "31.03.2024";
    rt::setDialogHandler([](const rt::DialogRequest&) { return rt::DialogReply{rt::Answer::Ok, {}, {}}; });
    ADRVBL w;
    w.Parms("init");
    w.ZahlZiel = 14;
    w.Vorlauf = 0;
    w.ZaSktp = 0;
    w.SammlerK = 0;
    w.SammlerB = 0;
    w.ClgFlag = 0;
    w.AbsIdx = ctx.args.value(0).toInt();
    w.TextFilePath = QV_Sys::DataPath + "DOCU\\";
    w.FormFileName = "UE.TXT";
    w.Stichtag = QV_STD::DateToPacked(Heute);
    w.BankKeysInit();
    w.ReadOfp();
    w.ListOfp();
    for (int i = 1; i <= w.OfpCount(); ++i) w.OfpListe[std::size_t(i)] = -w.OfpRec(i);
    const int done = w.PrintStart(2);
    w.CloseBook();
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(done));
    return 0;
}
