// Helper-process commands that leave a move of entries half done in a month journal of
// 2024, for the tests of deletes that find their entries again under the year's mark.
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

// jrn-remove-and-stop PER N WRITE: takes entry N out of month PER of client company 1,
// 2024, as the cancellation of a receipt does (FIBU_U::JrnDelEntry), and stops once the
// move has made write WRITE (0 the mark's note, then each entry, then the header): READY,
// and the copy waits for a line (the test kills it meanwhile).
ZEPH_HELPER("jrn-remove-and-stop", jrnRemoveAndStop)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    const int per = ctx.args.value(0).toInt();
    const int stop = ctx.args.value(2).toInt();
    FIBU_F::OnJrnMoveWritten = [&ctx, stop](int write) {
        if (write != stop) return;
        ctx.ready();
        QString line;
        ctx.readLine(line);
    };
    FIBU_U::JrnDelEntry(1, rt::PackedDate(124, per, 1), ctx.args.value(1).toInt(), per);
    FIBU_F::OnJrnMoveWritten = nullptr;
    return 4;   // the stop was never reached
}
