// The carry-forward writer and the chronological year change: date test, flag word,
// statistics shifts of the address books and the products.
#include "BWJW_U.h"
#include "BWJW_U_detail.h"

#include "FIBU_U.h"
#include "FIBU_U_chart.h"

#include "ADR_F.h"
#include "Busy.h"
#include "Command.h"
#include "Globals.h"
#include "LGR_F.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "RBX_F_bookmark.h"

namespace BWJW_U {

using namespace FIBU_F;

namespace detail {

// Carries account balances forward and moves the books into the next year. DateTest tells whether
// the change is due and loads YearFlagWord; JahrWechsel then advances the period in MDT_F::Mdt,
// has the shift functions move the yearly sales figures, and saves flags and period. The shifts
// clear their bits in YearFlagWord, so it must be loaded before them and saved after them.
// Progress goes to the caller through RunInfo.
void info(int action, const QString& text)
{
    if (RunInfo) RunInfo(action, text);
    // Action 2 reports each step of the long loops; handling events here lets the window show the
    // text meanwhile.
    if (action == 2) rt::doEvents();
}

void personBooksRepair(int mdt, int year) { RBX_F::RbRepairBookings(QString(), mdt, year); }

} // namespace detail

// Appends the entry prepared in Jrn. The result is 0 when the client number is out of range, when
// an account is missing, unknown to the chart or the same on both sides; otherwise it is that of
// JrnAppend.
int KtoTransfer(int mdt)
{
    if (mdt < 1 || mdt > MDT_F::MdtMax) return 0;
    if (Jrn.Per == Jrn.An || Jrn.Per == 0 || Jrn.An == 0) return 0;
    FIBU_U::chart::swapNegative();
    // A balance of a key that no account shows could never be seen or corrected.
    if (!FIBU_U::chart::holds(Jrn.Per) || !FIBU_U::chart::holds(Jrn.An)) return 0;
    // The year comes from the entry's own date, not from the client's current book year.
    return FIBU_U::JrnAppend(mdt, Jrn.Datum.year(), 0, true);
}

// With book period 12/2023, any day of 2024 or later gives 1; with period 11/2023 the answer is 0.
// An unreadable date also gives 0, so callers must look at dateError to tell the two apart.
int DateTest(int& dateError)
{
    int y = 0, m = 0, d = 0;
    dateError = QV_STD::DateParse(Heute, y, m, d);
    YearFlags(QStringLiteral("load"));
    if (dateError != 0) return 0;
    return y >= MDT_F::Mdt.BuchJahr + 1 && MDT_F::Mdt.BuchMonat == 12 ? 1 : 0;
}

int YearFlags(const QString& command)
{
    int i1 = 0, i2 = 0, i3 = 0, i4 = 0, month = 0, year = 0;
    if (command == "load") {
        QVWSW::CfgParm(QStringLiteral("get"), i1, i2, i3, i4, month, year);
        YearFlagWord = i2;
    } else if (command == "save") {
        // The settings are read first because "put" writes the whole set: i1, i3 and i4 go back as
        // they were read.
        QVWSW::CfgParm(QStringLiteral("get"), i1, i2, i3, i4, month, year);
        const int bookYear = MDT_F::Mdt.BuchJahr, bookMonth = MDT_F::Mdt.BuchMonat;
        // The stored period only moves forward: 12/2023 becomes 1/2024 when the books stand there,
        // while a stored 3/2024 stays.
        if (year < bookYear || (year == bookYear && month < bookMonth)) {
            year = bookYear;
            month = bookMonth;
        }
        int flags = YearFlagWord;
        QVWSW::CfgParm(QStringLiteral("put"), i1, flags, i3, i4, month, year);
    } else {
        return rt::UnknownCommand("BWJW_U::YearFlags", command, 0);
    }
    return 0;
}

void AdrStatShift(const QString& group, int newYear)
{
    const QString g = group.isEmpty() ? QStringLiteral("ADR") : group;
    ADR_F::AdrHead.Grp = g;
    if (ADR_F::AdrFile(QStringLiteral("exist")) != 1) return;
    ADR_F::AdrFile(QStringLiteral("close"));
    // Under the whole-book lock: no other copy writes an address meanwhile.
    if (ADR_F::AdrFile(QStringLiteral("lock"), 0) != 1) return;
    if (ADR_F::AdrFile(QStringLiteral("open")) == 1 && ADR_F::AdrFile(QStringLiteral("get"), 0) == 1) {
        // Lets the shift run once per year. A repeat for the same year would overwrite last year's
        // figures with the ones just emptied.
        if (ADR_F::AdrHead.Jahr < newYear) {
            const int records = ADR_F::AdrHead.RecMax;
            for (int n = 1; n <= records; ++n) {
                detail::info(2, "Umsatzstatistik Adressdaten " + g + ": " + QString::number(n));
                ADR_F::AdrFile(QStringLiteral("get"), n);
                ADR_F::AdrVal.UmsVorjahr = ADR_F::AdrVal.UmsJahr;
                ADR_F::AdrVal.UmsJahr = {};
                ADR_F::AdrFile(QStringLiteral("put"), n);
            }
            ADR_F::AdrHead.Jahr = qint16(newYear);
            ADR_F::AdrFile(QStringLiteral("put"), 0);
        }
        ADR_F::AdrFile(QStringLiteral("close"));
        const QString fileGroup = ADR_F::AdrHead.Grp.str();
        // DBT, MTR and VSA share flag 2, the other groups flag 3. The flag is also cleared when
        // the header already carried the new year.
        QV_STD::BitClear(YearFlagWord, fileGroup == "DBT" || fileGroup == "MTR" || fileGroup == "VSA" ? 2 : 3);
    }
    // Reached as well when opening or reading the header fails, so the lock never outlives the
    // call.
    ADR_F::AdrFile(QStringLiteral("unlock"));
}

// Takes the same course as AdrStatShift for the product file: lock, shift each record once per
// year, stamp the header, clear flag 4. If the file is missing or the lock is refused, it returns
// with records and flag unchanged.
void LgrStatShift(const QString& prefix, int newYear)
{
    LGR_F::LgrHead.Praefix.setChars(prefix.isEmpty() ? QStringLiteral("LGR") : prefix);
    if (LGR_F::LgrFile(QStringLiteral("exist")) != 1) return;
    LGR_F::LgrFile(QStringLiteral("close"));
    if (LGR_F::LgrFile(QStringLiteral("lock"), 0) != 1) return;
    if (LGR_F::LgrFile(QStringLiteral("open")) == 1 && LGR_F::LgrFile(QStringLiteral("get"), 0) == 1) {
        if (LGR_F::LgrHead.Jahr < newYear) {
            const int records = LGR_F::LgrHead.SatzZahl;
            for (int n = 1; n <= records; ++n) {
                detail::info(2, "Umsatzstatistik Lagerartikel: " + QString::number(n));
                LGR_F::LgrFile(QStringLiteral("get"), n);
                LGR_F::LgrVal.AbsatzVrJ = LGR_F::LgrVal.AbsatzLfJ;
                LGR_F::LgrVal.AbsatzLfJ = {};
                LGR_F::LgrFile(QStringLiteral("put"), n);
            }
            LGR_F::LgrHead.Jahr = qint16(newYear);
            LGR_F::LgrFile(QStringLiteral("put"), 0);
        }
        LGR_F::LgrFile(QStringLiteral("close"));
        QV_STD::BitClear(YearFlagWord, 4);
    }
    LGR_F::LgrFile(QStringLiteral("unlock"));
}

// Does not test the date itself: each call moves the books on by one year, so DateTest has to be
// asked first.
void JahrWechsel()
{
    detail::info(1, QStringLiteral("Jahreswechsel"));
    detail::info(2, QStringLiteral("Personendaten..."));
    // Period 12/2023 becomes 1/2024 in memory before anything else, because the shifts get their
    // year from it and YearFlags compares against it.
    MDT_F::Mdt.BuchMonat = 1;
    MDT_F::Mdt.BuchJahr = qint16(MDT_F::Mdt.BuchJahr + 1);
    const int newYear = MDT_F::Mdt.BuchJahr;
    for (const char* g : {"DBT", "KRD", "MTR", "EGT", "VSA"}) AdrStatShift(QString::fromLatin1(g), newYear);
    LgrStatShift(QStringLiteral("LGR"), newYear);
    // Has to follow the shifts, or the bits they clear would not reach the stored settings.
    YearFlags(QStringLiteral("save"));
    MDT_F::MdtFile(QStringLiteral("put"), MDT_F::MdtNr);
    detail::info(0, QString());
}

} // namespace BWJW_U
