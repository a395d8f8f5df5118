// The field checks of the journal's entry panel: accepted and refused inputs of each
// field with their messages, the order of the checks at "Ok", and the address search of
// the sub-account.
#include "JournalTestSupport.h"
#include "JournalEntrySupport.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "OBJ_F.h"
#include "dlgFbKpl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace fibutest;
using FIBU_F::JrnHead;
using FIBU_F::JrnRecord;

namespace {

// A new entry open in the March journal.
struct EntryOpen : JournalBooks {
    FBJOURNL* w = nullptr;
    EntryOpen()
    {
        w = open();
        w->CmdExec(2, 1);
        EXPECT_EQ(w->State(), JState::Entry);
    }
    ~EntryOpen()
    {
        // An entry still open is cancelled before the window closes.
        if (w && w->State() == JState::Entry) w->cmdKeys[0]->click();
        ADR_F::AdrReset();
    }
    JrnRecord& e() { return w->JrnEntry[2]; }
    QLineEdit* f(int i) { return w->txtData[i]; }
};

// Answers the chart window with the account at chart position pos.
void answerChart(int pos)
{
    QTimer::singleShot(0, [pos] {
        auto* dlg = qobject_cast<dlgFbKpl*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->selectPos(pos);
        dlg->cmdKeys[0]->click();
    });
}

const QString Msg3 = QStringLiteral("Das Buchungsdatum liegt nicht im Buchungsmonat!");
const QString Msg4 = QStringLiteral("Per-Konto und An-Konto dürfen nicht gleich sein!");
const QString Msg5 = QStringLiteral("Es muß ein gültiges Konto angegeben werden!");
const QString Msg7 = QStringLiteral("Der ausgewählte Unterkonto-Typ ist hier nicht gültig!");

// One check on one typed text: its result, the message it shows ("" none) and what the
// field shows afterwards.
struct Case {
    const char* input;
    int result;
    QString message;
    const char* shown;
};

void run(EntryOpen& o, const char* check, int field, const Case& c)
{
    o.f(field)->setText(QString::fromUtf8(c.input));
    rt::test::MsgScript boxes;
    if (!c.message.isEmpty()) boxes.add({c.message});
    EXPECT_EQ(o.w->FieldCheck(check), c.result) << check << " " << c.input;
    EXPECT_TRUE(boxes.done()) << check << " " << c.input;
    EXPECT_EQ(o.f(field)->text(), QString::fromUtf8(c.shown)) << check << " " << c.input;
}

} // namespace

TEST(JournalCheck, DateMustLieInTheJournalMonth)
{
    EntryOpen o;
    const Case cases[] = {
        {"15.03.26", 1, "", "15.03.26"},
        {"1.3.26", 1, "", "1.3.26"},
        {"31.03.26", 1, "", "31.03.26"},
        {"15.02.26", 0, Msg3, "21.03.26"},
        {"01.03.25", 0, Msg3, "21.03.26"},
        {"31.02.26", 0, Msg3, "21.03.26"},
        {"", 0, Msg3, "21.03.26"},
    };
    for (const Case& c : cases) {
        rt::setTag(o.f(1), "21.03.26");   // the text the field had when it got the focus
        run(o, "dtm", 1, c);
        if (c.result) {
            EXPECT_EQ(QV_STD::PackedToText(o.e().Datum), QV_STD::PackedToText(QV_STD::DateToPackedDate(c.input)));
        }
    }
    EXPECT_EQ(o.e().Datum, rt::PackedDate(Year, 3, 31)) << "a refused date leaves the entry's date";
    {
        rt::test::MsgScript boxes{{Msg3}};
        o.f(1)->setText("15.02.26");
        o.w->FieldCheck("dtm");
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Fehler Buchungsdatum");
    }
    // The closing period takes any date of its year.
    FIBU_U::FbMonat = 13;
    run(o, "dtm", 1, {"15.02.26", 1, "", "15.02.26"});
    FIBU_U::FbMonat = 3;
}

TEST(JournalCheck, AccountsAreFoundByNumberOrNamePart)
{
    EntryOpen o;
    const Case per[] = {
        {"1200", 1, "", "1200 Bank"},
        {"4530", 1, "", "4530 Laufende Kfz-Betriebskosten"},
        {"Porto", 1, "", "4910 Porto"},
        {"kfz-steuer", 1, "", "4510 Kfz-Steuer"},
    };
    for (const Case& c : per) {
        o.f(5)->setText("8400 Erlöse 19% USt");
        run(o, "per", 4, c);
        EXPECT_EQ(o.e().Per, keyOf(QString::fromUtf8(c.shown).left(4)));
    }
    run(o, "an", 5, {"8400", 1, "", "8400 Erlöse 19% USt"});
    EXPECT_EQ(o.e().An, keyOf("8400"));

    // An empty An field takes the Per account's contra account, its key only when An is checked.
    FIBU_F::KplLst[FIBU_F::KplPos[keyOf("4530")]].GgKtoIdx = qint16(keyOf("1200"));
    o.f(5)->clear();
    o.e().An = 0;
    run(o, "per", 4, {"4530", 1, "", "4530 Laufende Kfz-Betriebskosten"});
    EXPECT_EQ(o.f(5)->text(), "1200 Bank");
    EXPECT_EQ(o.e().An, 0);
    EXPECT_EQ(o.w->FieldCheck("an"), 1);
    EXPECT_EQ(o.e().An, keyOf("1200"));

    // A text that matches nothing: the account is chosen in the chart window, and "Ok"
    // is refused once before the choice counts.
    answerChart(3);
    run(o, "per", 4, {"Tankwart", 0, "", "0090 Geschäftsbauten"});
    EXPECT_EQ(o.e().Per, keyOf("0090"));
    o.f(1)->setText("21.03.26");
    o.f(4)->setText("Tankwart");
    o.f(5)->setText("8400");
    {
        rt::test::MsgScript boxes{{Msg5}};
        answerChart(3);
        o.w->EntryFinish();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(o.w->State(), JState::Entry);
    EXPECT_EQ(o.f(4)->text(), "0090 Geschäftsbauten");
    o.w->EntryFinish();
    EXPECT_EQ(o.w->State(), JState::Entry) << "the next new entry is open";
    const JrnRecord stored = storedEntry(3, 21);
    EXPECT_EQ(stored.Per, keyOf("0090"));
    EXPECT_EQ(stored.An, keyOf("8400"));
}

namespace {

// How the user leaves the chart window without taking an account.
enum class Leave { EscapeInList, EscapeOnButton, CloseBox };

void leaveChart(Leave how)
{
    QTimer::singleShot(0, [how] {
        auto* dlg = qobject_cast<dlgFbKpl*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        ASSERT_EQ(dlg->cmdKeys[0]->text(), "Übernehmen");
        dlg->selectPos(2);   // the row the user moved to before leaving
        if (how == Leave::EscapeInList) QTest::keyClick(dlg->flxgLst, Qt::Key_Escape);
        else if (how == Leave::EscapeOnButton) QTest::keyClick(dlg->cmdKeys[0], Qt::Key_Escape);
        else dlg->close();
        if (QApplication::activeModalWidget() == dlg) {
            ADD_FAILURE() << "the chart window stays open";
            dlg->cmdKeys[0]->click();
        }
    });
}

} // namespace

TEST(JournalCheck, TheChartLeftWithoutAChoiceLeavesTheFieldAsItWas)
{
    EntryOpen o;
    struct LeaveCase {
        Leave how;
        int field;           // 4 Per, 5 An
        const char* typed;   // what the field held
    } cases[] = {
        {Leave::EscapeInList, 4, ""},   {Leave::EscapeOnButton, 4, ""}, {Leave::CloseBox, 4, ""},
        {Leave::EscapeInList, 5, ""},   {Leave::EscapeOnButton, 5, ""}, {Leave::CloseBox, 5, ""},
        {Leave::EscapeInList, 4, "Tankwart"}, {Leave::CloseBox, 5, "Tankwart"},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.how) << " field " << c.field << " '" << c.typed << "'");
        o.e().Per = o.e().An = 0;
        o.f(4)->clear();
        o.f(5)->clear();
        leaveChart(c.how);
        run(o, c.field == 4 ? "per" : "an", c.field, {c.typed, 0, "", c.typed});
        EXPECT_EQ(c.field == 4 ? o.e().Per : o.e().An, 0) << "no account was chosen";
    }

    // "Ok" on the fields left so finds no account again and books nothing.
    const int before = storedCount(3);
    o.f(1)->setText("21.03.26");
    o.f(2)->setText("Tankstelle");
    o.f(3)->setText("10,00");
    o.f(4)->clear();
    o.f(5)->setText("1200");
    {
        rt::test::MsgScript boxes{{Msg5}};
        leaveChart(Leave::EscapeInList);
        o.w->EntryFinish();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(o.w->State(), JState::Entry);
    EXPECT_EQ(o.f(4)->text(), "");
    EXPECT_EQ(storedCount(3), before) << "nothing booked";
}

TEST(JournalCheck, PairAmountAndOrderAtOk)
{
    EntryOpen o;
    JrnRecord& e = o.e();
    struct Pair { int per, an, result; QString message; } pairs[] = {
        {5, 5, 0, Msg4}, {5, 6, 1, ""}, {0, 0, 1, ""}, {0, 5, 1, ""},
    };
    for (const Pair& p : pairs) {
        e.Per = qint16(p.per);
        e.An = qint16(p.an);
        rt::test::MsgScript boxes;
        if (!p.message.isEmpty()) boxes.add({p.message});
        EXPECT_EQ(o.w->FieldCheck("ktox"), p.result) << p.per << "/" << p.an;
    }

    struct Amount { const char* typed; double stored; bool swapped; } amounts[] = {
        {"119,00", 119.0, false}, {"-150,00", 150.0, true}, {"1.234,56 EUR", 1234.56, false},
        {"10,006", 10.01, false}, {"", 0, false}, {"-0,004", 0, false},
    };
    for (const Amount& a : amounts) {
        e.Per = 4;
        e.An = 7;
        o.f(3)->setText(a.typed);
        EXPECT_EQ(o.w->FieldCheck("btg"), 1);
        EXPECT_NEAR(e.Betrag, a.stored, 1e-9) << a.typed;
        EXPECT_EQ(e.Per, a.swapped ? 7 : 4) << a.typed;
    }

    // At "Ok" the checks run in their order and the first refusal stops them; the same
    // account on both sides is refused there, not when the fields are left.
    o.f(1)->setText("21.03.26");
    o.f(2)->setText("Umbuchung");
    o.f(3)->setText("10,00");
    o.f(4)->setText("1200");
    o.f(5)->setText("1200");
    EXPECT_EQ(o.w->FieldCheck("an"), 1);
    {
        rt::test::MsgScript boxes{{Msg4}};
        o.w->EntryFinish();
    }
    EXPECT_EQ(o.w->State(), JState::Entry);
    o.f(1)->setText("02.04.26");
    rt::setTag(o.f(1), "21.03.26");
    {
        rt::test::MsgScript boxes{{Msg3}};
        o.w->EntryFinish();
    }
    EXPECT_EQ(o.f(1)->text(), "21.03.26");
    o.f(5)->setText("1000");
    o.f(6)->setText("X");
    {
        rt::test::MsgScript boxes{{Msg7}};
        o.w->EntryFinish();
    }
    o.f(6)->clear();
    o.w->EntryFinish();
    EXPECT_EQ(storedEntry(3, 21).Text.trimmed(), "Umbuchung");
    EXPECT_DOUBLE_EQ(storedEntry(3, 21).Betrag, 10.0);
}

TEST(JournalCheck, SubAccountTypeAndFlatNumber)
{
    EntryOpen o;
    JrnRecord& e = o.e();
    const Case types[] = {
        {"D", 1, "", "D"}, {"K", 1, "", "K"}, {"A", 1, "", "A"}, {"V", 1, "", "V"}, {"M", 1, "", "M"},
        {"E", 1, "", "E"}, {"W", 1, "", "W"}, {"X", 0, Msg7, "X"}, {"d", 0, Msg7, "d"},
    };
    for (const Case& c : types) {
        run(o, "utyp", 6, c);
        if (c.result) {
            EXPECT_EQ(e.UTyp, QChar::fromLatin1(c.input[0]).unicode());
        }
    }
    {
        rt::test::MsgScript boxes{{Msg7}};
        o.f(6)->setText("X");
        o.w->FieldCheck("utyp");
        EXPECT_EQ(boxes.seen()[0].title, "Fehler Unterkonto");
    }
    o.f(7)->setText("007");
    e.UIdx = 7;
    run(o, "utyp", 6, {"", 1, "", ""});
    EXPECT_EQ(o.f(7)->text(), "");
    EXPECT_EQ(e.UTyp, 0);
    EXPECT_EQ(e.UIdx, 0);

    // Flat numbers: none without object files; with an object of five units only the
    // numbers of its units, from the object files or from whatever reads the object.
    o.f(6)->setText("W");
    run(o, "uidx", 7, {"7", 1, "", ""});
    EXPECT_EQ(e.UIdx, 0);
    {
        OBJ_F::ObjFile("get", MDT_F::MdtNr, 0);
        OBJ_F::ObjHead.Anzahl = 5;
        OBJ_F::ObjFile("put", MDT_F::MdtNr, 0);
        const Case flats[] = {{"6", 1, "", ""}, {"5", 1, "", "005"}, {"1", 1, "", "001"}};
        for (const Case& c : flats) {
            run(o, "uidx", 7, c);
            EXPECT_EQ(e.UIdx, QString(c.shown).toInt()) << c.input;
        }
        OBJ_F::ObjReset();
    }
    {
        rt::test::Restore fiveUnits(FBJOURNL::ObjRead(), [](int) {
            FBJOURNL::RentalObject obj;
            obj.exists = true;
            obj.hkv.assign(5, 0.0);
            obj.bkv.assign(5, 0.0);
            return obj;
        });
        const Case flats[] = {{"7", 1, "", ""}, {"3", 1, "", "003"}, {"0", 1, "", ""}, {"5", 1, "", "005"}};
        for (const Case& c : flats) {
            run(o, "uidx", 7, c);
            EXPECT_EQ(e.UIdx, QString(c.shown).toInt()) << c.input;
        }
    }
    o.f(6)->setText("Q");
    EXPECT_EQ(o.w->FieldCheck("uidx"), 0);
    o.f(6)->clear();
    run(o, "uidx", 7, {"M007", 1, "", ""});
}

TEST(JournalCheck, AddressCodeOrNamePartFindsThePerson)
{
    EntryOpen o;
    JrnRecord& e = o.e();
    // The pick list offered for a name that matches nothing is cancelled.
    int picks = 0;
    rt::test::Restore<std::function<void()>> pickList(ADR_U::AdrLstShow, [&picks] { ++picks; });
    ADR_F::AdrHead.Grp = "DBT";
    for (const auto& p : {std::pair{"MEIER", "Meier"}, std::pair{"SCHULZ", "Schulz"}}) {
        int fu = 0;
        const int n = ADR_F::AdrNewRec(1, fu, 1);
        ASSERT_GT(n, 0);
        ADR_F::Adr.Code = p.first;
        ADR_F::Adr.Name = p.second;
        ADR_F::Adr.Vorname = "Hans";
        ADR_F::AdrFile("put", n);
    }
    o.f(6)->setText("D");
    struct Search { const char* typed; int nr; const char* shown; const char* name; } searches[] = {
        {"schulz", 2, "SCHULZ", "Schulz,Hans"},
        {"*mei", 1, "MEIER", "Meier,Hans"},
        {"LEHMANN", 0, "", ""},
    };
    for (const Search& s : searches) {
        o.f(6)->setText("D");
        o.w->AdrCodeTyped = -1;
        run(o, "uidx", 7, {s.typed, 1, "", s.shown});
        EXPECT_EQ(e.UIdx, s.nr) << s.typed;
        EXPECT_EQ(o.w->txtInfo[4]->text(), QString(s.name)) << s.typed;
        EXPECT_EQ(o.f(6)->text(), s.nr ? "D" : "") << s.typed;
        EXPECT_EQ(o.w->AdrCodeTyped, 0);
    }
    EXPECT_EQ(picks, 1);
    // Without typing in the field nothing is searched.
    o.f(6)->setText("D");
    e.UIdx = 2;
    run(o, "uidx", 7, {"MEIER", 1, "", "MEIER"});
    EXPECT_EQ(e.UIdx, 2);
    // A book without addresses says so.
    o.f(6)->setText("V");
    o.w->AdrCodeTyped = -1;
    run(o, "uidx", 7, {"X1", 1, "Keine Adressdaten VSA", ""});
    EXPECT_EQ(e.UIdx, 0);
}

TEST(JournalCheck, APersonPaymentWithoutTenantIsToldAndBooksNothing)
{
    EntryOpen o;
    EXPECT_EQ(o.w->FieldCheck("auto"), 0) << "no person key typed";
    QTest::keyClicks(o.f(2), "mz");
    QTest::keyClick(o.f(2), Qt::Key_Return);
    EXPECT_EQ(o.f(2)->text(), "ZE/Miete");
    EXPECT_EQ(o.f(6)->text(), "M");
    EXPECT_EQ(o.w->PersMode, 11);
    o.f(7)->setText("005");
    {
        // No address was chosen for the code, so there is no tenant to pay.
        rt::test::MsgScript boxes{{"Kein aktueller Mieter in Wohnung Nr. 000!"}};
        QTest::keyClick(o.f(7), Qt::Key_Return);
        EXPECT_EQ(boxes.seen().at(0).title, "Zahlung Mieter");
    }
    // The entry goes on as an ordinary one: no person, no text, no payment waiting.
    EXPECT_EQ(o.f(6)->text(), "");
    EXPECT_EQ(o.f(7)->text(), "");
    EXPECT_EQ(o.f(2)->text(), "");
    EXPECT_EQ(o.w->PayPending, 0);
    EXPECT_EQ(o.w->PersMode, 0);
    EXPECT_EQ(o.e().UTyp, 0);
    EXPECT_EQ(o.w->FieldCheck("auto"), 0);

    // A check called while another runs does nothing.
    o.w->CheckRunning = -1;
    o.f(3)->setText("12,00");
    EXPECT_EQ(o.w->FieldCheck("btg"), 0);
    EXPECT_EQ(o.e().Betrag, 0);
    o.w->CheckRunning = 0;
    EXPECT_EQ(o.w->FieldCheck("nix"), 0);
}

TEST(JournalCheck, FieldsByKeyboard)
{
    EntryOpen o;
    QApplication::setActiveWindow(o.w);
    o.w->activateWindow();
    QApplication::processEvents();
    if (!o.w->isActiveWindow()) GTEST_SKIP() << "no window activation on this platform";

    // Up and Down move through the fields in the entry's order and round (valid accounts
    // typed, as an empty account field leads into the chart window when it is left).
    o.f(4)->setText("1200");
    o.f(5)->setText("8400");
    o.f(2)->setFocus();
    QApplication::processEvents();
    const int order[] = {6, 7, 3, 4, 5, 1, 2};
    for (int next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), o.f(next)) << next;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), o.f(1));

    // The address code of a tenant is offered with the client company's number; leaving
    // the date field checks it.
    o.f(6)->setText("M");
    o.f(7)->clear();
    o.f(7)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(o.f(7)->text(), "M001");
    EXPECT_EQ(o.w->AdrCodeTyped, -1);
    EXPECT_EQ(o.w->statusBar()->panelText(1), "Personenkonto - AdressNr. / *AdressName");
    o.f(6)->clear();
    o.f(1)->setFocus();
    QApplication::processEvents();
    o.f(1)->setText("01.04.26");
    {
        rt::test::MsgScript boxes{{Msg3}};
        o.f(2)->setFocus();
        QApplication::processEvents();
    }
    EXPECT_EQ(o.f(1)->text(), "21.03.26") << "the refused date gets its old text back";
}
