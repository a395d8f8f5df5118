// The Fibu parameter dialog: typed rates, numbers, the year whose rates are edited, the
// currency mode, and no client values written into the global file without a client.
#include "FibuTestSupport.h"
#include "LayoutCheck.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "TestSupport.h"
#include "dlgFBParm.h"
#include "dlgFbKpl.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

using rt::Answer;
using rt::test::MsgScript;

namespace {

// Puts the globals the dialog reads into a known state: current client, its year, the chart
// editor's selection and the rates. A test that wants other values must set them after this
// constructor and before it creates the dialog.
struct ParmEnv : fibutest::FibuDir {
    // Client 0 stands for running without a client company, where the dialog shows neither of its
    // two client frames.
    explicit ParmEnv(int mdt = 1)
    {
        MDT_F::MdtNr = mdt;
        MDT_F::Mdt = MDT_F::MdtRecord();
        // Years are counted from 1900, so 126 appears as 2026 in the frame title.
        MDT_F::Mdt.AktJahr = 126;
        // The chart editor's client and year can take precedence over the client's own year, so
        // they must not be left from another test.
        KplHelp = KplHelpRecord();
        QV_FIL::UstSatz.fill(0);
        QV_FIL::SktSatz.fill(0);
    }
    ~ParmEnv()
    {
        // This body runs before the FibuDir part is destroyed, so both parameter files are closed
        // while the fixture still has its directory.
        KplHelp = KplHelpRecord();
        QVWSW::CfgGlobal("close");
        QVWSW::CfgMdt("close");
    }
};

// The tests type and check the focus, which only works in an active window. A failure here
// explains the odd focus results that would follow.
void showActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Types into box i (replacing its text) and leaves it for box `next`.
QString typeInto(dlgFBParm& d, int i, const QString& typed, int next)
{
    d.txtData[i]->setFocus();
    d.txtData[i]->selectAll();
    QTest::keyClicks(d.txtData[i], typed);
    // Leaving the box is what makes the dialog check and format the typed text; without the move
    // the raw input would be returned.
    d.txtData[next]->setFocus();
    // Lets the dialog finish its reaction, such as taking the focus back after a refusal, before
    // the text is read.
    QApplication::processEvents();
    return d.txtData[i]->text();
}

// Records are 8 bytes long and counted from 1, so record 9 starts at byte 64. The file must hold
// at least rec * 8 bytes; the length is not checked here.
double recDouble(const QByteArray& file, int rec)
{
    double v = 0;
    std::memcpy(&v, file.constData() + (rec - 1) * 8, 8);
    return v;
}

} // namespace

// A dot is the decimal sign in "7.5" but a thousands separator once a comma follows, as in
// "1.234,5" = 1234.5. Empty text is accepted as 0, a minus sign is refused.
TEST(FbParm, RateParseTable)
{
    struct Case {
        const char* text;
        bool ok;
        double rate;
    } cases[] = {
        {"7,5", true, 7.5},     {"7.5", true, 7.5},        {"7,5000 %", true, 7.5}, {"19", true, 19},
        {"16.0000 %", true, 16}, {"1.234,5", true, 1234.5}, {"", true, 0},           {"0,25", true, 0.25},
        {"-7", false, 0},       {"-0,5", false, 0},
    };
    for (const Case& c : cases) {
        // -1 is not the rate of any row, so an accepted text must really have written its value.
        double v = -1;
        EXPECT_EQ(dlgFBParm::RateParse(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.rate) << c.text;
        }
    }
}

// The rows build on each other: the refused "-7" in box 1 shows 99,9999 % because the row with 125
// was cut to that, and the refused "-2" in box 8 falls back to the 7 typed before it.
TEST(FbParm, TypedRatesAreShownAsStoredOrRefused)
{
    ParmEnv env;
    dlgFBParm d;
    showActive(d);
    struct Case {
        int box;
        const char* typed;
        const char* shown;
        const char* refusal;
    } cases[] = {
        {1, "7.5", "7,5000 %", nullptr},  {1, "7,5", "7,5000 %", nullptr}, {1, "125", "99,9999 %", nullptr},
        {12, "19", "19,0000 %", nullptr}, {0, "0.25", "0,2500 %", nullptr}, {8, "7", "7,00 %", nullptr},
        {7, "150", "150,00", nullptr}   /* six places: the sign is cut */,  {1, "-7", "99,9999 %", "Negative Sätze sind nicht zulässig!"},
        {8, "-2", "7,00 %", "Negative Sätze sind nicht zulässig!"},
    };
    for (const Case& c : cases) {
        MsgScript s;
        // A box is announced only where a refusal is expected; done() then shows that it really
        // came up.
        if (c.refusal) s.add({c.refusal, Answer::Ok});
        EXPECT_EQ(typeInto(d, c.box, c.typed, c.box == 2 ? 3 : 2), c.shown) << c.typed;
        EXPECT_TRUE(s.done()) << c.typed;
        if (c.refusal) {
            // The focus had already been moved to another box, so the dialog must have fetched it
            // back.
            EXPECT_EQ(QApplication::focusWidget(), d.txtData[c.box]) << "the box keeps the focus";
        }
    }
}

TEST(FbParm, NumbersAboveTheLimitBecome32000)
{
    ParmEnv env;
    dlgFBParm d;
    showActive(d);
    // The beep counter runs on through the whole program, so only the difference to this value
    // means something.
    const int beeps = rt::beepCount();
    EXPECT_EQ(typeInto(d, 9, "40000", 10), "32000");
    EXPECT_GT(rt::beepCount(), beeps);
    EXPECT_EQ(QApplication::focusWidget(), d.txtData[9]);
    EXPECT_EQ(typeInto(d, 10, "a12", 11), "12") << "letters are refused while typing";
}

TEST(FbParm, OkStoresRatesOfTheYearAndTheClientNumbers)
{
    ParmEnv env;
    {
        // The inner block destroys the dialog before the stored values are read, so nothing below
        // can come from its boxes.
        dlgFBParm d;
        showActive(d);
        EXPECT_EQ(d.windowTitle(), "Fibu Parameter");
        EXPECT_EQ(d.ParmUstJahr, 126);
        EXPECT_EQ(d.fraGlobal->title(), "USt - Mandant 001/2026");
        EXPECT_EQ(d.fraMdt->title(), "Faktura - Mandant 001");
        typeInto(d, 1, "7.5", 2);
        typeInto(d, 7, "3", 8);
        typeInto(d, 11, "815", 9);
        // Button 1 stores and closes, button 0 closes without storing.
        d.cmdKeys[1]->click();
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_DOUBLE_EQ(QV_FIL::UstSatz[1], 7.5);
    // Emptied so that the 7.5 checked after loading can only come from the file.
    QV_FIL::UstSatz.fill(0);
    ASSERT_EQ(QV_FIL::FbParmFile("load", 1, 126), 1);
    EXPECT_DOUBLE_EQ(QV_FIL::UstSatz[1], 7.5);
    EXPECT_DOUBLE_EQ(QV_FIL::SktSatz[1], 3);
    const QByteArray client = fibutest::readAll(env.mdt(1, "FBSYS.CFG"));
    // The first VAT rate is also kept in the client's own file as record 9, and the first discount
    // rate as record 15.
    EXPECT_DOUBLE_EQ(recDouble(client, 9), 7.5);
    EXPECT_DOUBLE_EQ(recDouble(client, 15), 3);
    int r = 0, l = 0, a = 0;
    QVWSW::CfgRec78("get", r, l, a);
    EXPECT_EQ(a, 815);
}

// The editor's year counts only if its client is the current one and the year is not 0. Thus 1/108
// gives 108, while 2/108 and 1/0 fall back to the client's 126.
TEST(FbParm, TheChartEditorsYearDecidesWhenItIsTheCurrentClients)
{
    struct Case {
        int mdt, jahr;
        int edited;
    } cases[] = {{1, 108, 108}, {2, 108, 126}, {1, 0, 126}};
    for (const Case& c : cases) {
        // A new environment for each row clears the editor's values, so they are set after it and
        // before the dialog reads them.
        ParmEnv env;
        KplHelp.Mdt = qint16(c.mdt);
        KplHelp.Jahr = qint16(c.jahr);
        dlgFBParm d;
        EXPECT_EQ(d.ParmUstJahr, c.edited) << c.mdt << "/" << c.jahr;
    }
}

TEST(FbParm, CurrencyModeOnOkOnlyAndNotOnCancel)
{
    ParmEnv env;
    {
        dlgFBParm d;
        showActive(d);
        EXPECT_TRUE(d.optCrc[2]->isChecked()) << "a new global file holds mode 2";
        d.optCrc[0]->setChecked(true);
        // After Cancel the mode must still be 2 although option 0 was marked; the second round
        // does the same with Ok and gets 0.
        d.cmdKeys[0]->click();
    }
    EXPECT_EQ(QV_STD::WhgModus, 2);
    {
        dlgFBParm d;
        showActive(d);
        d.optCrc[0]->setChecked(true);
        d.cmdKeys[1]->click();
    }
    EXPECT_EQ(QV_STD::WhgModus, 0);
    const QByteArray global = fibutest::readAll(env.data("FBSYS.CFG"));
    qint16 mode = -1;
    // The mode takes the last two bytes of record 8: 7 * 8 + 6 = byte 62.
    std::memcpy(&mode, global.constData() + 7 * 8 + 6, 2);
    EXPECT_EQ(mode, 0);
}

TEST(FbParm, WithoutClientCompanyNoClientValuesReachTheGlobalFile)
{
    ParmEnv env(0);
    {
        // The global file exists beforehand with its own values.
        QVWSW::CfgGlobal("open");
        // Opening has created the file with its own values, and closing it makes them readable as
        // the state before the dialog.
        QVWSW::CfgGlobal("close");
    }
    const QByteArray before = fibutest::readAll(env.data("FBSYS.CFG"));
    // 16 records of 8 bytes are 128 bytes; the slices compared below rely on this length.
    ASSERT_EQ(before.size(), 16 * 8);
    {
        dlgFBParm d;
        showActive(d);
        EXPECT_FALSE(d.fraGlobal->isVisible());
        EXPECT_FALSE(d.fraMdt->isVisible());
        d.optCrc[2]->setChecked(true);
        d.cmdKeys[1]->click();
    }
    const QByteArray after = fibutest::readAll(env.data("FBSYS.CFG"));
    EXPECT_EQ(after.mid(8 * 8), before.mid(8 * 8)) << "records 9 to 16 hold the global rates";
    // Only the first six bytes of record 7 are compared; its last two are left out.
    EXPECT_EQ(after.mid(6 * 8, 8).left(6), before.mid(6 * 8, 8).left(6)) << "record 7";
    EXPECT_EQ(after.mid(7 * 8, 6), before.mid(7 * 8, 6)) << "record 8 apart from the currency mode";
    qint16 mode = -1;
    std::memcpy(&mode, after.constData() + 7 * 8 + 6, 2);
    EXPECT_EQ(mode, 2);
    // Without a client there is no year whose rates could be stored, so the rates file must not
    // come into being either.
    EXPECT_FALSE(QFile::exists(env.data("FbParm.qvd")));
}

TEST(FbParm, SecondCopyGetsTheLockBoxAndNoDialog)
{
    ParmEnv env;
    auto other = rt::test::spawnHelper("fbparm-lock", env.dir, QStringList{});
    // The helper must hold the lock before the dialog is opened, otherwise the box would not
    // appear and the script would be left unused.
    ASSERT_TRUE(other->ready());
    // A value no file holds: if it survives, the refused dialog did not load rates over it.
    QV_FIL::UstSatz[1] = 42;
    MsgScript s{{"Globalparameter in Bearbeitung!", Answer::Cancel}};
    dlgFBParm d;
    EXPECT_EQ(d.showModal(), QDialog::Rejected);
    EXPECT_TRUE(s.done());
    EXPECT_DOUBLE_EQ(QV_FIL::UstSatz[1], 42) << "nothing was loaded";
    other->finish();
    // Once the other copy has closed its dialog the lock is free again.
    dlgFBParm again;
    EXPECT_GT(again.ParmUstJahr, 0);
}

// With and without a client company: every caption whole, every control in place.
TEST(FbParm, EveryControlShowsWhole)
{
    // Client 0 hides two frames, which gives a second layout to be checked.
    for (int mdt : {1, 0}) {
        ParmEnv env(mdt);
        dlgFBParm d;
        showActive(d);
        const QStringList faults = rt::test::layoutFaults(&d);
        EXPECT_TRUE(faults.isEmpty()) << "client " << mdt << ":\n" << faults.join('\n').toStdString();
        d.close();
    }
}
