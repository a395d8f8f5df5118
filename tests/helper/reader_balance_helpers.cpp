// Helper-process commands of the tests of the balance file read without a lock beside a
// copy that posts into the year.
#include "FIBU_F.h"
#include "FIBU_F_check.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

namespace {

// Every box the reader shows is kept and answered Cancel.
QStringList& readerBoxes()
{
    static QStringList b;
    return b;
}

void startReader(int mdt)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = mdt;
    rt::setDialogHandler([](const rt::DialogRequest& r) {
        readerBoxes() << r.text;
        return rt::DialogReply{rt::Answer::Cancel, {}, {}};
    });
}

// The year's balance file opened and shut as the readers that take no lock open it:
// what the open gave and the boxes shown since the last time, joined by "|".
QString readBalances(int mdt, int year)
{
    const int opened = FIBU_F::SldFile("open", mdt, year, 0, 0);
    FIBU_F::SldFile("close", mdt, year, 0, 0);
    const QString said = (QStringList(QString::number(opened)) << readerBoxes()).join('|');
    readerBoxes().clear();
    return said;
}

rt::test::HelperContext* heldReader = nullptr;

// Holds the reader once: READY, then one line from the test, answered "going".
void holdReaderOnce(const QString&)
{
    if (!heldReader) return;
    rt::test::HelperContext& ctx = *heldReader;
    heldReader = nullptr;
    ctx.ready();
    QString line;
    ctx.readLine(line);
    ctx.reply("going");
}

} // namespace

// balances-read MDT YEAR: READY, then each line opens and shuts the year's balance file
// as the readers that take no lock do (the account sheet, the settlement's sums) and is
// answered with what the open gave and the boxes shown since the last line, joined by "|".
ZEPH_HELPER("balances-read", balancesRead)
{
    const int mdt = ctx.args.value(0).toInt(), year = ctx.args.value(1).toInt();
    startReader(mdt);
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply(readBalances(mdt, year));
    return 0;
}

// balances-read-held MDT YEAR: opens the year's balance file as balances-read does and
// stops right after its first read of the file, before anything else is read: READY
// comes from there. The first line lets it go on (answered "going"); every further line
// is answered with what that open gave and its boxes, joined by "|".
ZEPH_HELPER("balances-read-held", balancesReadHeld)
{
    const int mdt = ctx.args.value(0).toInt(), year = ctx.args.value(1).toInt();
    startReader(mdt);
    heldReader = &ctx;
    FIBU_F::check::OnBalancesRead = holdReaderOnce;
    const QString said = readBalances(mdt, year);
    FIBU_F::check::OnBalancesRead = nullptr;
    if (heldReader) return 3;   // never read the file
    QString line;
    while (ctx.readLine(line)) ctx.reply(said);
    return 0;
}
