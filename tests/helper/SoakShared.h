#pragma once
// What the copies of a soak round share: client company 1, 2024, the customers of group
// DBT, and how a copy answers the boxes it is shown.
#include "FIBU_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

#include <cstdio>
#include <random>

namespace soak {

inline constexpr int Year = 124;
inline constexpr int Customers = 3;
inline constexpr int Tenants = 3;       // one in each unit of the rental object
// A tenant's monthly rent as the round's data holds it: basic rent, heating and operating
// costs (net); the last tenant's rent carries VAT (key 1, 19 % in the year's rate file).
inline constexpr double TenantBasic(int unit) { return 400 + 50 * unit; }
inline constexpr double TenantHeating = 60;
inline constexpr double TenantOperating = 40;
inline constexpr int TenantVatKey(int unit) { return unit == Tenants ? 1 : 0; }
inline constexpr double VatRateKey1 = 19.0;
inline constexpr int WindowMonth = 3;   // the client company's booking month

// A lock box (Retry or Cancel) is answered Retry a few times in a row, then Cancel (said
// as "LOCKBOX cancel after retries"); a copy whose user gives up (cancelChance()) answers any lock box Cancel at once with that
// chance, said as "LOCKBOX cancel". The question the copy expects (yesTo(), set just
// before it asks) is answered Yes; every other box is printed as "BOX <title>: <text>"
// (one line) and answered Cancel. The soak script judges the printed boxes.
inline int& retries()
{
    static int r = 0;
    return r;
}

// The chance that the copy's user answers a lock box Cancel, and the draws for it.
inline double& cancelChance()
{
    static double c = 0;
    return c;
}
inline std::mt19937& lockDraws()
{
    static std::mt19937 rng;
    return rng;
}

// The lock boxes this copy's user answered Cancel so far, and their texts.
inline int& lockCancels()
{
    static int n = 0;
    return n;
}
inline QStringList& lockCancelTexts()
{
    static QStringList texts;
    return texts;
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

// The month the copy's command books into, for a box that says the month is full.
inline int& monthNow()
{
    static int m = WindowMonth;
    return m;
}

// A month that a command found full: said with the count its file holds, so that the
// round holds the refusal against the file.
inline void sayMonthFull(const QString& text)
{
    if (!text.contains(QStringLiteral("keine weiteren freien Einträge"))) return;
    const QByteArray month = FIBU_F::JrnMonthState(1, Year, monthNow());
    const qsizetype at = month.indexOf(':');
    std::printf("FULL month %d holds %s of %d\n", monthNow(), at >= 0 ? month.left(at).constData() : "-", FIBU_F::JrnMax);
    std::fflush(stdout);
}

inline rt::DialogReply answer(const rt::DialogRequest& r)
{
    if ((r.style & 7) == rt::RetryCancel && cancelChance() > 0
        && std::uniform_real_distribution<double>(0, 1)(lockDraws()) < cancelChance()) {
        retries() = 0;
        ++lockCancels();
        lockCancelTexts() << r.text;
        std::printf("LOCKBOX cancel %s\n", qPrintable(QString(r.text).replace('\n', ' ').replace('\r', ' ')));
        std::fflush(stdout);
        return rt::DialogReply{rt::Answer::Cancel, {}, {}};
    }
    if ((r.style & 7) == rt::RetryCancel && retries() < 5) {
        ++retries();
        std::printf("LOCKBOX retry %s\n", qPrintable(QString(r.text).replace('\n', ' ').replace('\r', ' ')));
        std::fflush(stdout);
        return rt::DialogReply{rt::Answer::Retry, {}, {}};
    }
    // A lock box that stays after the retries: the user gives up, as after a Cancel.
    if ((r.style & 7) == rt::RetryCancel) {
        retries() = 0;
        ++lockCancels();
        lockCancelTexts() << r.text;
        std::printf("LOCKBOX cancel after retries %s\n", qPrintable(QString(r.text).replace('\n', ' ').replace('\r', ' ')));
        std::fflush(stdout);
        return rt::DialogReply{rt::Answer::Cancel, {}, {}};
    }
    retries() = 0;
    if (!yesTo().isEmpty() && r.text.contains(yesTo())) return rt::DialogReply{rt::Answer::Yes, {}, {}};
    ++boxesShown();
    boxTexts() << r.text;
    sayMonthFull(r.text);
    std::printf("BOX %s: %s\n", qPrintable(r.title), qPrintable(QString(r.text).replace('\n', ' ').replace('\r', ' ')));
    std::fflush(stdout);
    return rt::DialogReply{rt::Answer::Cancel, {}, {}};
}

inline void startCopy()
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    // Other copies hold their locks for a booking; the copy waits that out quietly, a
    // record lock as long as the program does by default (a held record shows its box
    // after that, as to a user), a file a while longer.
    QV_FIL::RecLockPatienceMs = 1000;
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
