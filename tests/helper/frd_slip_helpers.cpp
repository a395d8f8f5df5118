// Helper-process command that prints the receivables window's slips into a PDF file, to
// be cut at any write by write-kill.
#include "QV_Sys.h"
#include "TestSupport.h"

#include "../documents/ui/PdfSupport.h"

// frd-slips PDF COMMAND ARGS...: runs the helper command COMMAND with ARGS (frd-orders)
// with every print going at once, without a preview, into the file PDF.
ZEPH_HELPER("frd-slips", frdSlips)
{
    const auto& cmds = rt::test::helperCommands();
    const auto it = cmds.find(ctx.args.value(1));
    if (it == cmds.end()) return 2;
    QV_Sys::PrnStdFlag = false;
    pdf::ScopedOutput output(ctx.args.value(0));
    rt::test::HelperContext inner;
    inner.args = ctx.args.mid(2);
    return it->second(inner);
}
