// The payables window as a window: opened and evaluated at once, its states with their
// menus, buttons and captions, the key-date input with its range, closing, the letter
// keys by state, the jumps into other windows and the arrangement.
#include "VblWindowSupport.h"

#include "../../documents/ui/PrintDialogScript.h"

#include "DatePicker.h"
#include "Dialogs.h"
#include "FIBU_F.h"
#include "Fit.h"
#include "OfpWindow.h"
#include "RBX_U.h"
#include "Windows.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <list>

using namespace vbleval;
using frdtest::ScopedOpener;
using rt::Answer;
using rt::test::MsgScript;
using vblwin::VblProbe;
using vblwin::VblWindow;

namespace {

// Two liabilities of supplier L2 in March 2026, not yet due on a key date in March.
const std::vector<Receipt> Book = {{"A", day(1, 3), 2, 100}, {"B", day(10, 3), 2, 50}};

// What a window opened through the registry was handed.
struct Opened {
    // The two numbers start at -1, which none of the expected values below uses, so a field left
    // unfilled cannot pass for a real one.
    QString name, parameter;
    bool byWindow = false;
    int subCall = -1, adrRec = -1;
    QString rbGroup;
};

// Openers of the windows the payables window hands over to; each notes what it got.
struct Openers {
    // A reference to the fixture's pointer, so the comparison with CallerForm uses the window as
    // it stands when an opener runs, not when this struct was built.
    QPointer<VblProbe>& w;
    std::vector<Opened> opened;
    // A list builds its elements in place and does not move them when it grows, as a vector would.
    // The openers last as long as this struct and their lambdas hold its address, so an Openers
    // object must not be copied or moved.
    std::list<ScopedOpener> rows;
    explicit Openers(QPointer<VblProbe>& window) : w(window)
    {
        using T = Windows::Target;
        const std::pair<T, const char*> windows[] = {{T::dlgParmVbl, "dlgParmVbl"}, {T::ADRKTO, "ADRKTO"},
                                                     {T::dlgAdrVrr, "dlgAdrVrr"},   {T::ADRRB, "ADRRB"},
                                                     {T::ADRBOOK, "ADRBOOK"},       {T::CLEARING, "CLEARING"}};
        // The globals are copied inside the opener because they count at the moment of the
        // hand-over; by the time the test looks, the caller may have changed them again. The name
        // is captured by value since the table is local to the constructor.
        for (const auto& [t, code] : windows)
            rows.emplace_back(t, [this, name = QString::fromLatin1(code)](const QString& p) {
                Opened o;
                o.name = name;
                o.parameter = p;
                o.byWindow = CallerForm == w.data();
                o.subCall = SubCall;
                o.adrRec = ADR_F::AdrHead.AktRec;
                o.rbGroup = RBX_F::RbHead.Gruppe.str();
                opened.push_back(o);
                return QString();
            });
    }
    // Joins the names in the order of opening, so a window opened twice gives "ADRKTO,ADRKTO" and
    // fails the comparison with a single name. Nothing opened gives an empty string.
    QString names() const
    {
        QStringList n;
        for (const Opened& o : opened) n << o.name;
        return n.join(",");
    }
};

bool menuEnabled(rt::MenuArray* m) { return m->menu()->menuAction()->isEnabled(); }

// An evaluation count of exactly 1 shows that opening evaluates by itself and does not do so a
// second time when the window becomes active. Both receipts of the book are listed, with A, the
// older one, in row 1.
TEST(AdrvblWindow, OpensEvaluatedOnTheDefaultKeyDate)
{
    VblWindow f(Book);
    VblProbe* w = f.open();
    EXPECT_EQ(w->windowTitle(), "Verbindlichkeiten/Fälligkeiten (Lieferanten) - " + QV_Sys::FamilyName());
    EXPECT_EQ(w->EvaluationCount(), 1);
    EXPECT_EQ(w->ParmModus, 0);
    EXPECT_EQ(w->DTPicker[0]->text(), "14.12.26");
    EXPECT_EQ(w->txtParm[2]->text(), "2");
    EXPECT_EQ(w->flxgLst->text(1, 1), "A");
    EXPECT_EQ(w->txtInfo[3]->text(), "001");
    EXPECT_EQ(w->StatusTextShown(), "Verbindlichkeiten/Fälligkeiten");
    EXPECT_TRUE(w->flxgLst->hasFocus());
}

// One window walks through the rows in order, and each step starts from the state the row before
// it left: list, import on, import off by the same button's toggle, then the date input. Moving a
// row or inserting one changes where the following steps begin.
TEST(AdrvblWindow, StatesSetMenusButtonsAndCaptions)
{
    VblWindow f(Book);
    VblProbe* w = f.open();
    struct Row {
        const char* state;
        std::function<void()> enter;
        bool menus;
        const char *close, *ok, *bank;
        bool markShown, keysOn, transfer, list, import;   // transfer: buttons 7 and 8
        const char *menuImport, *status;
    };
    const Row rows[] = {
        {"list", [] {}, true, "&Schließen", "&OFP zum ..", "Bank&umsatz", true, true, true, true, false,
         "Bank&umsatzimport..", "Verbindlichkeiten/Fälligkeiten"},
        {"bank import", [w] { w->MenuCmd(1, 3); }, true, "&Schließen", "&OFP zum ..", "B&U beenden", true, true,
         false, true, true, "Bank&umsatzimport beenden", "Bankumsatzimport zu Verbindlichkeiten"},
        {"list again", [w] { w->cmdKeys[5]->click(); }, true, "&Schließen", "&OFP zum ..", "Bank&umsatz", true,
         true, true, true, false, "Bank&umsatzimport..", "Verbindlichkeiten/Fälligkeiten"},
        {"key-date input", [w] { w->cmdKeys[1]->click(); }, false, "&Abbruch", "&Ok", "Bank&umsatz", false, false,
         false, false, false, "Bank&umsatzimport..", "Auswertungsparameter eingeben"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.state);
        r.enter();
        for (rt::MenuArray* m : {w->mnuSub1, w->mnuSub2, w->mnuSub3, w->mnuSub4}) EXPECT_EQ(menuEnabled(m), r.menus);
        EXPECT_EQ(w->cmdKeys[0]->text(), r.close);
        // The first button stays enabled even during the input, where only its caption changes;
        // what it does there is checked in ClosingWaitsForTheInputToEnd.
        EXPECT_TRUE(w->cmdKeys[0]->isEnabled());
        EXPECT_EQ(w->cmdKeys[1]->text(), r.ok);
        EXPECT_EQ(w->cmdKeys[5]->text(), r.bank);
        EXPECT_EQ(w->cmdKeys[2]->isVisibleTo(w), r.markShown);
        for (int i : {3, 4, 5, 6, 9}) EXPECT_EQ(w->cmdKeys[i]->isEnabled(), r.keysOn) << i;
        // Buttons 7 and 8 are off in the import state because no bank file has been opened at this
        // point. They are therefore kept apart from the other buttons, which stay on during the
        // import.
        EXPECT_EQ(w->cmdKeys[7]->isEnabled(), r.transfer);
        EXPECT_EQ(w->cmdKeys[8]->isEnabled(), r.transfer);
        EXPECT_EQ(w->picListe->isVisibleTo(w), r.list);
        EXPECT_EQ(w->fraImp->isVisibleTo(w), r.import);
        EXPECT_EQ(w->mnuSub1->caption(3), r.menuImport);
        EXPECT_EQ(w->StatusTextShown(), r.status);
    }
    // The input offers the dates from 1 January ten years back to the end of the year.
    EXPECT_EQ(w->DTPicker[0]->minimumDate(), QDate(2016, 1, 1));
    EXPECT_EQ(w->DTPicker[0]->maximumDate(), QDate(2026, 12, 31));
    // The same book showed "2" here after opening, so entering the date input has dropped the
    // evaluated items rather than keeping them behind the input.
    EXPECT_EQ(w->txtParm[2]->text(), "0") << "the evaluation ended with the input";
}

// Current year 2005: key years 1995 to 2006 evaluate, others are refused and leave the
// input open.
TEST(AdrvblWindow, KeyYearsAroundTheCurrentYear)
{
    struct Case {
        QDate date;
        bool accepted;
    };
    // The cases stand on both sides of each border: with 2005 as the current year the first
    // accepted day is 1 January 1995 (2005 - 10) and the last is 31 December 2006 (2005 + 1). The
    // refused dates are the days directly before and after.
    const Case cases[] = {{QDate(1995, 1, 1), true},
                          {QDate(2006, 12, 31), true},
                          {QDate(1994, 12, 31), false},
                          {QDate(2007, 1, 1), false}};
    VblWindow f;
    // Years count from 1900, so 105 is 2005. They must be set before the window opens, because
    // opening already chooses the key date and evaluates with it.
    MDT_F::Mdt.AktJahr = 105;
    MDT_F::Mdt.BuchJahr = 105;
    VblProbe* w = f.open();
    ASSERT_EQ(w->EvaluationCount(), 1);
    EXPECT_EQ(w->DTPicker[0]->text(), "31.12.05");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString("dd.MM.yyyy").toStdString());
        // The same button has two roles: in the list it starts the input, and during the input it
        // confirms it. The assertion on ParmModus makes sure the second click below is the
        // confirming one.
        w->cmdKeys[1]->click();   // "&OFP zum .."
        ASSERT_EQ(w->ParmModus, 1);
        EXPECT_EQ(w->DTPicker[0]->minimumDate(), QDate(1995, 1, 1));
        EXPECT_EQ(w->DTPicker[0]->maximumDate(), QDate(2005, 12, 31));
        // The picker's own range ends on 31 December 2005, narrower than the years the evaluation
        // accepts. Without lifting it, 2006 and the refused dates could not be entered, and the
        // check behind Ok would not be reached.
        w->DTPicker[0]->clearRange();
        w->DTPicker[0]->setValue(c.date);
        // Taken after the input has started, so the difference counts just what Ok does: one
        // evaluation for an accepted date, none for a refused one.
        const int before = w->EvaluationCount();
        {
            MsgScript boxes;
            if (!c.accepted) boxes.add({"Das Datum liegt außerhalb des möglichen Bereichs (1995-2006)"});
            w->cmdKeys[1]->click();   // "&Ok"
        }
        EXPECT_EQ(w->ParmModus, c.accepted ? 0 : 1);
        EXPECT_EQ(w->EvaluationCount(), before + (c.accepted ? 1 : 0));
        if (c.accepted) {
            // OfpJahr counts from 1900 as well: 1995 gives 95 and 2006 gives 106.
            EXPECT_EQ(w->OfpJahr, c.date.year() - 1900);
        }
        // A refused date leaves the input open. The mode is reset by hand and the controls are
        // brought in line, or the first click of the next case would confirm the old input instead
        // of starting a new one.
        w->ParmModus = 0;
        w->StateSet();
    }
}

// The default key date follows the booking year, 107 for 2007, while the range follows the current
// year 2005 and ends in 2006. The first evaluation is therefore refused, and the window stays open
// with an empty list and a count of 0.
TEST(AdrvblWindow, ABookingYearBeyondTheRangeAtTheFirstActivation)
{
    VblWindow f(Book);
    MDT_F::Mdt.AktJahr = 105;
    MDT_F::Mdt.BuchJahr = 107;
    // Scripted before open(), since the message appears while the window is opening.
    MsgScript boxes{{"Das Datum liegt außerhalb des möglichen Bereichs (1995-2006)"}};
    VblProbe* w = f.open();
    EXPECT_EQ(w->DTPicker[0]->text(), "31.12.07");
    EXPECT_EQ(w->EvaluationCount(), 0);
    EXPECT_EQ(w->OfpCount(), 0);
    EXPECT_TRUE(w->ListeLeer);
}

// During the input both ways out, the first button and Escape in the date editor, are refused with
// the same message, so two boxes are scripted. Once Ok has ended the input, the first button
// closes the window.
TEST(AdrvblWindow, ClosingWaitsForTheInputToEnd)
{
    VblWindow f(Book);
    VblProbe* w = f.open();
    w->cmdKeys[1]->click();
    ASSERT_EQ(w->ParmModus, 1);
    {
        MsgScript boxes{{"Bitte beenden Sie zunächst die Eingabe!"}, {"Bitte beenden Sie zunächst die Eingabe!"}};
        w->cmdKeys[0]->click();   // "&Abbruch"
        QTest::keyClick(w->DTPicker[0]->editor(), Qt::Key_Escape);
        ASSERT_EQ(boxes.seen().size(), 2u);
        EXPECT_EQ(boxes.seen()[0].title, w->windowTitle());
    }
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->ParmModus, 1);
    w->cmdKeys[1]->click();   // "&Ok": the key date as it stands
    EXPECT_EQ(w->ParmModus, 0);
    w->cmdKeys[0]->click();   // "&Schließen"
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(QFile::exists(f.cfg()));
}

// ---- letter keys ---------------------------------------------------------------------------

// What a letter did, as the user sees it.
struct Seen {
    int parm = 0, imp = 0;
    QString mark, status, log, opened;
    int prints = 0;
    bool operator==(const Seen&) const = default;
};

// Letters go to the control that takes keys in the given state, and the test compares what the
// user can see before and after. A letter with an empty effect must change none of the observed
// values and open neither a window nor a print dialog.
TEST(AdrvblLetters, EachLetterByState)
{
    enum State { List, Import, Input };
    struct Case {
        char key;
        State state;
        const char* effect;   // what changed: "mark", "status Ü", "imp 2", "parm 1", a step,
                              // an opened window or a print dialog; "" nothing
    };
    const Case cases[] = {
        {'p', List, "open dlgParmVbl"}, {'u', List, "imp 2"},        {' ', List, "mark"},
        {'m', List, "mark"},            {'v', List, "status Ü"},     {'z', List, "status Z"},
        {'b', List, "ZahlBuchen 1"},    {'d', List, "print"},        {'c', List, "open CLEARING"},
        {'o', List, "parm 1"},          {'t', List, ""},             {'l', List, ""},
        {'x', List, ""},                {'u', Import, "imp 0"},      {'o', Import, "ImportOpen"},
        {'t', Import, ""},              {'l', Import, ""},           {'m', Import, "mark"},
        {'p', Input, ""},               {'m', Input, ""},            {'v', Input, ""},
        {'z', Input, ""},               {'b', Input, ""},            {'d', Input, ""},
        {'c', Input, ""},               {'o', Input, ""},            {'u', Input, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key '") + c.key + "' state " + std::to_string(c.state));
        // A fresh window for each letter, so that a mark, a status or a mode set by one letter
        // cannot hide or fake the effect of the next.
        VblWindow f(Book);
        VblProbe* w = f.open();
        // Registered after open(), so the record holds what the letter opens and nothing from the
        // opening of the window itself.
        Openers openers(f.win);
        PrintDialogScript prints;
        QWidget* target = w->flxgLst;
        if (c.state == Import) {
            w->MenuCmd(1, 3);
            target = w->flxGImp;
        } else if (c.state == Input) {
            w->MenuCmd(1, 1);
            // The input state hides the list, so the key is sent to the Ok button instead of a
            // grid.
            target = w->cmdKeys[1];   // "&Ok"
        }
        // The snapshot reads mark and status from row 1, so the letter has to act on that row.
        w->flxgLst->setRow(1);
        const auto seen = [&] {
            Seen s;
            s.parm = w->ParmModus;
            s.imp = w->ImpModus;
            s.mark = w->flxgLst->text(1, 0);
            s.status = w->flxgLst->text(1, 7);
            s.log = w->log.join(",");
            s.opened = openers.names();
            s.prints = prints.shown();
            return s;
        };
        const Seen before = seen();
        {
            MsgScript boxes;
            QTest::keyClick(target, c.key);
        }
        const Seen after = seen();
        QString effect;
        // The first difference in this order names the effect, and the log comes last because it
        // also records steps with a visible result. For 'd' both the print count and the log
        // change: the effect is "print", and "PrintStart 0" is checked separately below. 'b' shows
        // in the log alone, as "ZahlBuchen 1".
        if (after.status != before.status) effect = "status " + after.status;
        else if (after.mark != before.mark) effect = "mark";
        else if (after.imp != before.imp) effect = QString("imp %1").arg(after.imp);
        else if (after.parm != before.parm) effect = QString("parm %1").arg(after.parm);
        else if (after.opened != before.opened) effect = "open " + after.opened;
        else if (after.prints != before.prints) effect = "print";
        else if (after.log != before.log) effect = w->log.join(",");
        EXPECT_EQ(effect.toStdString(), c.effect);
        if (prints.shown() == 1) {
            EXPECT_EQ(prints.seen[0].info, "Ausdruck Verbindlichkeitsliste");
            EXPECT_EQ(w->log.join(","), "PrintStart 0");
        }
    }
}

// ---- jumps ---------------------------------------------------------------------------------

TEST(AdrvblJumps, WithAndWithoutItems)
{
    struct Case {
        const char* name;
        bool items;
        std::function<void(VblProbe*)> command;
        const char* opened;      // "" none
        const char* parameter;
        // A 0 here means that the value is not compared, not that the window must be handed 0.
        int subCall;
        bool personSet;          // the supplier's number in the address-book header
        int evaluationsAfterReturn;
    };
    // Without items there is no supplier to pass on. The person account still opens, with nothing
    // after the tab, and the receipt book opens as before, while credit clearing and address book
    // do not open at all.
    const Case cases[] = {
        {"person account", true, [](VblProbe* w) { w->MenuCmd(2, 8); }, "ADRKTO", "KRD\tL2", 1, false, 0},
        {"person account", false, [](VblProbe* w) { w->MenuCmd(2, 8); }, "ADRKTO", "KRD\t", 1, false, 0},
        {"credit clearing", true, [](VblProbe* w) { w->MenuCmd(2, 9); }, "dlgAdrVrr", "KRD", 0, true, 1},
        {"credit clearing", false, [](VblProbe* w) { w->MenuCmd(2, 9); }, "", "", 0, false, 0},
        {"address book", true, [](VblProbe* w) { w->MenuCmd(2, 10); }, "ADRBOOK", "KRD", 2, true, 0},
        {"address book", false, [](VblProbe* w) { w->MenuCmd(2, 10); }, "", "", 0, false, 0},
        {"receipt book", true, [](VblProbe* w) { w->cmdKeys[9]->click(); }, "ADRRB", "KRD", 1, false, 1},
        {"receipt book", false, [](VblProbe* w) { w->cmdKeys[9]->click(); }, "ADRRB", "KRD", 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.items ? " with items" : " without items"));
        VblWindow f(c.items ? Book : std::vector<Receipt>{});
        VblProbe* w = f.open();
        // Switched on first, so that the check for ImpModus 0 proves something, also for the two
        // jumps that end without opening a window.
        w->MenuCmd(1, 3);   // the bank import is switched off by every jump
        Openers openers(f.win);
        // Counted before the command, so the expected difference covers both an evaluation made
        // directly after a modal window and one made when the window becomes active again.
        const int before = w->EvaluationCount();
        c.command(w);
        EXPECT_EQ(w->ImpModus, 0);
        EXPECT_EQ(openers.names(), c.opened);
        if (!openers.opened.empty()) {
            const Opened& o = openers.opened[0];
            EXPECT_EQ(o.parameter, c.parameter);
            EXPECT_TRUE(o.byWindow);
            if (c.subCall) {
                EXPECT_EQ(o.subCall, c.subCall);
            }
            if (c.personSet) {
                EXPECT_EQ(o.adrRec, 2);
            }
            // The person account gets group and supplier together in its parameter, as in
            // "KRD\tL2". The other windows depend on the receipt globals, which must name the
            // group and the year 126, that is 2026.
            if (o.name != "ADRKTO") {
                EXPECT_EQ(o.rbGroup, "KRD");
                EXPECT_EQ(RBX_U::RbJahr, 126);
                EXPECT_EQ(RBX_U::RbMonat, 0);
            }
        }
        // Back in the window: the modal ones have returned; the modeless ones return
        // through the window's activation.
        QWidget other;
        // The window has to lose the activation before it can gain it, so another one is brought
        // to the front in between. Both waits are needed, since activation arrives through the
        // event loop.
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(w->EvaluationCount(), before + c.evaluationsAfterReturn);
        // The reload request must be cleared after the return in every case; left standing, it
        // would cause another evaluation at a later activation.
        EXPECT_FALSE(w->NeuLaden);
    }
}

TEST(AdrvblJumps, CreditClearingWaitsForTheBooks)
{
    VblWindow f(Book);
    VblProbe* w = f.open();
    Openers openers(f.win);
    auto other = rt::test::spawnHelper("fibu-lock", f.dir, 1, Year);
    // Waits until the helper holds the books. Without this the jump could run before the lock
    // exists, and the message would not come.
    ASSERT_TRUE(other->ready());
    const int before = w->EvaluationCount();
    {
        MsgScript boxes{{"Buchhaltung wird bearbeitet!", Answer::Cancel}};
        w->MenuCmd(2, 9);
    }
    EXPECT_EQ(openers.names(), "");
    EXPECT_EQ(w->EvaluationCount(), before);
    // After Cancel this process must not hold the lock itself, or the books would stay blocked for
    // others although no window was opened.
    EXPECT_FALSE(FIBU_F::FibuLockHeld(1, Year));
}

// ---- arrangement ---------------------------------------------------------------------------

TEST(AdrvblArrange, ListColumnsAtAWidthOf11000)
{
    VblWindow f(Book);
    VblProbe* w = f.open();
    rt::Grid& list = *w->flxgLst;
    rt::Grid& sums = *w->flxgSum;
    OfpWindow::ListColumns(&list, &sums, 11000);   // R = 9000
    // Column 3 shows how a share is derived: 11000 - 2000 leaves 9000, and 0.32 of that is 2880.
    // The resize test below uses the same formula.
    const double expected[] = {250, 1200, 800, 2880, 1000, 1080, 540, 720, 300, 1080, 800, 600, 9000};
    // Columns 0 and 8 are narrower than the least width a grid column can have; a title
    // wider than its column ("BankCode") or data wider than it (the dates) widens it.
    for (int c = 1; c < 13; ++c) {
        if (c == 8) continue;
        // The expected width is the largest of the designed width, the title and the cell texts.
        // The sums grid is compared with the same value, taken from the list's texts, because its
        // columns have to stand exactly below those of the list.
        double width = std::max(expected[c], rt::titleTwips(&list, list.text(0, c)));
        for (int r = 1; r < list.rows(); ++r) width = std::max(width, rt::titleTwips(&list, list.text(r, c)));
        EXPECT_NEAR(list.colWidth(c), width, rt::TwipsPerPixel) << c;
        EXPECT_NEAR(sums.colWidth(c), width, rt::TwipsPerPixel) << c;
    }
    EXPECT_GT(list.colWidth(11), expected[11]) << "\"BankCode\" is wider than its designed column";
}

TEST(AdrvblArrange, TheImportFrameTakesAThirdButNoLessThanItsButtons)
{
    VblWindow f(Book);
    VblProbe* w = f.open();
    w->MenuCmd(1, 3);
    // The least height of the frame is its button box plus 280 twips; with less the buttons would
    // be cut off.
    const double minimum = rt::toTwips(w->picCmdImp->height()) + 280;
    // A lambda, because the heights must be measured again after the window has been resized. It
    // subtracts the parameter frame, the status line, the button box and 240 twips from the
    // window's height.
    const auto freeHeight = [w] {
        const double H = rt::scaleHeight(w->client()) + OfpWindow::StatusHeight;
        return H - rt::toTwips(w->fraParm->height()) - OfpWindow::StatusHeight
               - rt::toTwips(w->picCmdBox->height()) - 240;
    };
    // At the least size a third is too little.
    ASSERT_LT(freeHeight() / 3, minimum);
    EXPECT_NEAR(rt::toTwips(w->fraImp->height()), minimum, 2 * rt::TwipsPerPixel);
    // Taller, the frame takes a third of the free height.
    rt::moveWindow(w, 0, 0, 12000, 14000);
    // The new size reaches the layout through events, so they are processed before anything is
    // measured.
    QApplication::processEvents();
    // Makes sure the window is now tall enough for the third to decide; otherwise the next check
    // would meet the minimum again and test nothing new.
    ASSERT_GT(freeHeight() / 3, minimum);
    EXPECT_NEAR(rt::toTwips(w->fraImp->height()), freeHeight() / 3, 2 * rt::TwipsPerPixel);
    EXPECT_NEAR(w->flxgLst->colWidth(3), 0.32 * (rt::toTwips(w->flxgLst->width()) - 2000), 2 * rt::TwipsPerPixel);
    // The list ends above the frame, the frame above the buttons.
    EXPECT_LE(w->picListe->geometry().bottom(), w->fraImp->geometry().top());
    EXPECT_LE(w->fraImp->geometry().bottom(), w->picCmdAbr->geometry().top());
}

TEST(AdrvblArrange, NeverSmallerThanItsLeastSize)
{
    VblWindow f(Book);
    VblProbe* w = f.open();
    // Asks for less than the least size. The comparison allows one pixel, as sizes in twips are
    // rounded to whole pixels.
    rt::moveWindow(w, 0, 0, 6000, 5000);
    QApplication::processEvents();
    const rt::TwipsRect r = rt::windowRect(w);
    EXPECT_GE(r.width, ADRVBL::MinWidth - rt::TwipsPerPixel);
    EXPECT_GE(r.height, ADRVBL::MinHeight - rt::TwipsPerPixel);
}

} // namespace
