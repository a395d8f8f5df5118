// Helper-process commands around the open of a person book: an open stopped after it has
// found its book's file, answering what it was told.
#include "PersonBookCopy.h"

#include "Dialogs.h"
#include "RBX_F.h"
#include "TestSupport.h"

namespace {

// The boxes this copy was shown, each answered Cancel.
QStringList& shown()
{
    static QStringList boxes;
    return boxes;
}

void collectBoxes()
{
    rt::setDialogHandler([](const rt::DialogRequest& r) {
        shown() << r.text;
        return rt::DialogReply{rt::Answer::Cancel, {}, {}};
    });
}

// "<result>" then each box shown, separated by "|".
void answer(rt::test::HelperContext& ctx, int result)
{
    QString line;
    while (ctx.readLine(line)) ctx.reply(QStringList{QString::number(result), shown().join('|')}.join('|'));
}

int bookCommand(const QString& kind, const QString& cmd, int n)
{
    if (kind == QLatin1String("ZB")) return RBX_F::ZbFile(cmd, 1, 124, n);
    if (kind == QLatin1String("OP")) return RBX_F::OpFile(cmd, 1, 124, n);
    return RBX_F::RbFile(cmd, 1, 124, n);
}

} // namespace

// book-open-and-stop KIND GROUP: opens the group's book of KIND (RB, ZB or OP) of client 1,
// 2024; when the open has found the book's file READY comes and the copy waits for a line.
// Then it answers the open's result and the boxes it was shown.
ZEPH_HELPER("book-open-and-stop", bookOpenAndStop)
{
    collectBoxes();
    helpertest::personBooks(ctx.args.value(1));
    RBX_F::OpHead.Gruppe = ctx.args.value(1);
    bool resumed = false;
    RBX_F::OnBookFound = [&ctx, &resumed](const QString&) {
        RBX_F::OnBookFound = nullptr;
        ctx.ready();
        QString line;
        resumed = ctx.readLine(line);
    };
    const int opened = bookCommand(ctx.args.value(0), "open", 0);
    bookCommand(ctx.args.value(0), "close", 0);
    // The line that let the open go on is answered too.
    if (resumed) ctx.reply(QStringList{QString::number(opened), shown().join('|')}.join('|'));
    answer(ctx, opened);
    return 0;
}
