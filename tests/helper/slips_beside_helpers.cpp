// Helper-process commands that print payment slips as the payables and the receivables
// window do, beside another copy whose slips wait in their preview: the slips go at once
// into a PDF file, and the copy answers what its boxes said.
#include "ADRFRD.h"
#include "ADRVBL.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TestSupport.h"
#include "VblSlipsSupport.h"

#include "../documents/ui/PdfSupport.h"

#include <QApplication>

namespace {

// Every box is answered Ok and kept, its lines joined by blanks.
QStringList* keptBoxes()
{
    static QStringList boxes;
    rt::setDialogHandler([](const rt::DialogRequest& r) {
        boxes << QString(r.text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    });
    return &boxes;
}

// READY, then the boxes in one line (" | " between them) to every line.
int answerBoxes(rt::test::HelperContext& ctx, const QStringList& boxes)
{
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply(boxes.join(QStringLiteral(" | ")));
    return 0;
}

} // namespace

// vbl-slips-beside SENDER MERGE PDF: the payables window of client company 1 on 31 March
// 2024, every item marked, its payment orders printed as slips (template DOCU/UE.TXT of
// the data folder) from sender address SENDER, merged per supplier when MERGE is 1, at
// once into the file PDF, as the window's print command makes them.
ZEPH_HELPER("vbl-slips-beside", vblSlipsBeside)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    MDT_F::MdtFile("get", 1);
    const QStringList* boxes = keptBoxes();
    QV_Sys::PrnStdFlag = false;
    pdf::ScopedOutput output(ctx.args.value(2));
    {
        ADRVBL w;
        vbltest::slipsWindow(w, ctx.args.value(0).toInt(), ctx.args.value(1).toInt() == 1);
        vbltest::markAll(w);
        w.PrintStart(2);
        w.CloseBook();
    }
    return answerBoxes(ctx, *boxes);
}

// frd-slips-beside GROUP TODAY PDF: the receivables window of GROUP in client company 1
// opened on TODAY, and its debit run over the items the evaluation marked, its slips at
// once into the file PDF.
ZEPH_HELPER("frd-slips-beside", frdSlipsBeside)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    MDT_F::MdtFile("get", 1);
    Heute = ctx.args.value(1);
    QV_STD::WhgModus = 2;
    const QStringList* boxes = keptBoxes();
    QV_Sys::PrnStdFlag = false;
    pdf::ScopedOutput output(ctx.args.value(2));
    auto* w = new ADRFRD;
    w->AdrTyp = ctx.args.value(0);
    w->show();
    QApplication::processEvents();
    w->PrintLastschriften();
    return answerBoxes(ctx, *boxes);
}
