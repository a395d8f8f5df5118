#pragma once
// What the copies of a soak round share: client company 1, 2024, the customers of group
// DBT, and how a copy answers the boxes it is shown.
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

#include <cstdio>

namespace soak {

inline constexpr int Year = 124;
inline constexpr int Customers = 3;
inline constexpr int WindowMonth = 3;   // the client company's booking month

// A lock box (Retry or Cancel) is answered Retry a few times in a row, then Cancel; the
// question the copy expects (yesTo(), set just before it asks) is answered Yes; every
// other box is printed as "BOX <title>: <text>" (one line) and answered Cancel. The
// soak script judges the printed boxes.
inline int& retries()
{
    static int r = 0;
    return r;
}

inline QString& yesTo()
{
    static QString text;
    return text;
}

inline int& boxesShown()
{
    static int n = 0;
    return n;
}

// The texts of the boxes printed, in order.
inline QStringList& boxTexts()
{
    static QStringList texts;
    return texts;
}

inline rt::DialogReply answer(const rt::DialogRequest& r)
{
    if ((r.style & 7) == rt::RetryCancel && retries() < 5) {
        ++retries();
        std::printf("LOCKBOX retry %s\n", qPrintable(QString(r.text).replace('\n', ' ').replace('\r', ' ')));
        std::fflush(stdout);
        return rt::DialogReply{rt::Answer::Retry, {}, {}};
    }
    retries() = 0;
    if (!yesTo().isEmpty() && r.text.contains(yesTo())) return rt::DialogReply{rt::Answer::Yes, {}, {}};
    ++boxesShown();
    boxTexts() << r.text;
    std::printf("BOX %s: %s\n", qPrintable(r.title), qPrintable(QString(r.text).replace('\n', ' ').replace('\r', ' ')));
    std::fflush(stdout);
    return rt::DialogReply{rt::Answer::Cancel, {}, {}};
}

inline void startCopy()
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    // Other copies hold their locks for a booking; the copy waits that out quietly.
    QV_FIL::RecLockPatienceMs = 3000;
    QV_STD::FileOpenPatienceMs = 3000;
    rt::setDialogHandler(answer);
}
inline int endCopy()
{
    std::printf("END boxes %d\n", boxesShown());
    std::fflush(stdout);
    return 0;
}

} // namespace soak
