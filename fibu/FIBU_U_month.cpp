// Month change of the current period of a client company.
#include "FIBU_U_month.h"

#include "Dialogs.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "QV_Sys.h"

namespace FIBU_U {

namespace {

constexpr int HelpYearChange = 64000;
constexpr int HelpMonthChange = 10100;

// Today's year value and month; both 0 when Heute does not parse.
void today(int& year, int& month)
{
    int day = 0;
    if (QV_STD::DateParse(Heute, year, month, day) != 0) year = month = 0;
}

} // namespace

// Compares against whatever client company is loaded in MDT_F::Mdt, so the caller must have loaded
// the right one. The year decides before the month: current 12 of 123 against today's 1 of 124
// gives -1.
int MonthDue()
{
    int year = 0, month = 0;
    today(year, month);
    if (year == 0 && month == 0) return 0;
    const int curYear = MDT_F::Mdt.AktJahr, curMonth = MDT_F::Mdt.AktMonat;
    if (year > curYear || (year == curYear && month > curMonth)) return -1;
    return 0;
}

QString MonthChangeHolder()
{
    // The returned word is a genitive, because MonthChange places it after "des".
    const QString edition = QV_Sys::EditionName().toUpper();
    if (edition.contains("WEG") || edition.contains("VERMIETEN") || QV_Sys::FamilyName().toUpper().contains("MALDRONE"))
        return QStringLiteral("Objektes");
    return QStringLiteral("Mandanten");
}

void MonthChange(int mdt)
{
    int year = 0, month = 0;
    today(year, month);
    const QString holder = MonthChangeHolder();
    // Loading the record replaces the shared MDT_F::Mdt, which the later put writes back.
    MDT_F::MdtFile("get", mdt);
    const int curYear = MDT_F::Mdt.AktJahr, curMonth = MDT_F::Mdt.AktMonat;

    // December is not carried over into the next year here; the user is sent to the year change
    // and nothing is written.
    if (year > curYear && curMonth == 12) {
        rt::MsgBox("Jahreswechsel " + QString::number(curYear + 1900) + "/" + QString::number(curYear + 1901) + "! "
                       + ChrCr + ChrLf + "Zur Fortschreibung der statistischen und chronologischen Daten " + ChrCr
                       + ChrLf + "das Programm 'Fibu/Bilanz' oder 'Fibu/Betriebsabrechnung' aufrufen." + ChrCr + ChrLf,
                   rt::OkOnly | rt::Information | rt::HelpButton, "Jahreswechsel", HelpYearChange);
        return;
    }

    // Cancel is the default button, so a hasty Enter leaves the period as it is.
    const rt::Answer a = rt::MsgBox("Monatswechsel! - Soll der aktuelle Monat " + QV_STD::MonthName(curMonth) + " "
                                        + QString::number(curYear + 1900) + " des " + holder + ChrCr + ChrLf
                                        + "fortgeschrieben werden?" + ChrCr + ChrLf,
                                    rt::OkCancel | rt::Information | rt::DefaultButton2 | rt::HelpButton,
                                    "Monatswechsel", HelpMonthChange);
    // The month never passes 12, even when the question was confirmed.
    if (a != rt::Answer::Ok || curMonth >= 12) return;

    // One call moves one month, however far today lies ahead.
    MDT_F::Mdt.AktMonat = qint16(curMonth + 1);
    MDT_F::MdtFile("put", mdt);

    // The global period keeps the latest current period any client company reached.
    int i1 = 0, i2 = 0, i3 = 0, i4 = 0, gMonth = 0, gYear = 0;
    // The put below writes all six values, so the four not used here are read first and handed
    // back unchanged.
    QVWSW::CfgParm("get", i1, i2, i3, i4, gMonth, gYear);
    const int newMonth = MDT_F::Mdt.AktMonat, newYear = MDT_F::Mdt.AktJahr;
    // The global period only rises: with 5 of 124 stored, a new 6 of 124 replaces it, while 4 of
    // 124 leaves it alone.
    if (newYear > gYear || (newYear == gYear && newMonth > gMonth)) {
        gMonth = newMonth;
        gYear = newYear;
        QVWSW::CfgParm("put", i1, i2, i3, i4, gMonth, gYear);
    }
}

} // namespace FIBU_U
