// The layout check of the window tests, on small windows made to fail it, the fitting
// helpers that mend such layouts, and the rule that gives each Alt letter one action.
#include "AltKeys.h"
#include "Fit.h"
#include "Form.h"
#include "Grid.h"
#include "LayoutCheck.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

QString joined(const QStringList& l) { return l.join(QLatin1Char('\n')); }

} // namespace

TEST(LayoutCheck, NamesEachControlTooNarrowForItsText)
{
    rt::Form w;
    QWidget* c = w.client();
    auto* ok = new QPushButton(QStringLiteral("&Ok"), c);
    ok->setGeometry(8, 8, 80, 26);
    auto* narrow = new QPushButton(QStringLiteral("Start Ausdruck"), c);
    narrow->setObjectName(QStringLiteral("cmdStart"));
    narrow->setGeometry(96, 8, 30, 26);
    auto* label = new QLabel(QStringLiteral("Standardschriftart Dokumentdruck"), c);
    label->setGeometry(8, 40, 40, 20);
    auto* frame = new QGroupBox(QStringLiteral("Grafiklinien verwenden, immer"), c);
    frame->setGeometry(8, 64, 60, 40);
    auto* box = new QCheckBox(QStringLiteral("Geschäftspapier"), c);
    box->setGeometry(140, 8, 30, 20);
    auto* grid = new rt::Grid(c);
    grid->setGeometry(8, 110, 200, 80);
    grid->setCols(2);
    grid->setRows(2);
    grid->setFixedRows(1);
    grid->setText(0, 0, QStringLiteral("Nr"));
    grid->setText(0, 1, QStringLiteral("Bezeichnung des Kontos"));
    grid->setColWidth(0, rt::toTwips(40));
    grid->setColWidth(1, rt::toTwips(30));
    c->setFixedSize(260, 200);
    w.show();

    const QStringList faults = rt::test::layoutFaults(&w);
    const QString all = joined(faults);
    EXPECT_EQ(faults.size(), 5) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("cmdStart \"Start Ausdruck\" is 30 px wide"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("\"Standardschriftart Dokumentdruck\" is 40 px wide"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("\"Grafiklinien verwenden, immer\" is 60 px wide"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("\"Geschäftspapier\" is 30 px wide"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("column 1 title \"Bezeichnung des Kontos\""))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("\"Ok\""))) << "a button wider than its text is fine";

    // Grown to their texts, the same controls pass.
    rt::growToText({narrow, label, frame, box});
    narrow->move(ok->x() + ok->width() + 4, narrow->y());
    box->move(narrow->x() + narrow->width() + 4, box->y());
    frame->move(8, 64);
    grid->setColWidth(1, rt::toTwips(160));
    c->setFixedSize(rt::fitExtent(c, c->size(), 8));
    label->move(8, 40);
    EXPECT_EQ(rt::test::layoutFaults(&w), QStringList()) << joined(rt::test::layoutFaults(&w)).toStdString();
}

// A text box lower than a line of its font clips the line's descenders; a box one types a
// name into shows the name's beginning when it is narrower than the name, not its end.
TEST(LayoutCheck, NamesATextBoxTooLowForItsLineAndANameBoxShowingItsEnd)
{
    rt::Form w;
    QWidget* c = w.client();
    auto* line = new QLineEdit(QStringLiteral("Hausverwaltung Müller GmbH"), c);
    line->setObjectName(QStringLiteral("txtClient"));
    line->setReadOnly(true);
    line->setFrame(false);
    const int high = QFontMetrics(line->font()).height();
    line->setGeometry(8, 8, 240, high - 2);
    auto* name = new QComboBox(c);
    name->setObjectName(QStringLiteral("cboName"));
    name->setEditable(true);
    name->setGeometry(8, 40, 80, 26);
    name->setEditText(QStringLiteral("STADTW - Stadtwerke München"));
    c->setFixedSize(260, 80);
    w.show();

    const QStringList faults = rt::test::layoutFaults(&w);
    const QString all = joined(faults);
    EXPECT_EQ(faults.size(), 2) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("txtClient \"Hausverwaltung Müller GmbH\" is %1 px high").arg(high - 2)))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("cboName is 80 px wide"))) << all.toStdString();

    // A line's height, and the name's beginning in view: both pass.
    line->resize(line->width(), high);
    name->lineEdit()->setCursorPosition(0);
    EXPECT_EQ(rt::test::layoutFaults(&w), QStringList()) << joined(rt::test::layoutFaults(&w)).toStdString();
}

TEST(LayoutCheck, NamesControlsOutsideTheWindowOrOverAnother)
{
    rt::Form w;
    QWidget* c = w.client();
    auto* start = new QPushButton(QStringLiteral("&Start"), c);
    start->setGeometry(8, 150, 90, 28);   // below the client's bottom: a sliver shows
    auto* a = new QLineEdit(c);
    a->setObjectName(QStringLiteral("txtA"));
    a->setGeometry(8, 8, 100, 24);
    auto* b = new QLineEdit(c);
    b->setObjectName(QStringLiteral("txtB"));
    b->setGeometry(100, 8, 100, 24);
    auto* hidden = new QPushButton(QStringLiteral("Ausgeblendet"), c);
    hidden->setGeometry(8, 8, 10, 10);
    hidden->hide();
    c->setFixedSize(220, 160);
    w.show();

    const QString all = joined(rt::test::layoutFaults(&w));
    EXPECT_TRUE(all.contains(QStringLiteral("\"Start\" lies outside its window"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("txtA overlaps txtB"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Ausgeblendet"))) << "hidden controls do not count";

    // The client grown around its controls, the boxes side by side: nothing left.
    b->move(112, 8);
    c->setFixedSize(rt::fitExtent(c, c->size(), 8));
    EXPECT_EQ(rt::test::layoutFaults(&w), QStringList()) << joined(rt::test::layoutFaults(&w)).toStdString();
}

TEST(Fit, RowOfButtonsGrowsAndMovesApartOnlyWhereNeeded)
{
    QWidget parent;
    auto* a = new QPushButton(QStringLiteral("&Zahlungsbeleg"), &parent);
    auto* b = new QPushButton(QStringLiteral("Ok"), &parent);
    auto* d = new QPushButton(QStringLiteral("Abbrechen"), &parent);
    a->setGeometry(0, 0, 40, 24);
    b->setGeometry(42, 0, 80, 24);
    d->setGeometry(300, 0, 120, 24);
    rt::rowToText({a, b, d}, 2);
    EXPECT_GE(a->width(), rt::textWidthNeeded(a));
    EXPECT_GT(a->width(), 40);
    EXPECT_EQ(b->x(), a->x() + a->width() + 2) << "pushed right by the grown one";
    EXPECT_EQ(b->width(), 80) << "wide enough already: kept";
    EXPECT_EQ(d->geometry(), QRect(300, 0, 120, 24)) << "far enough right: kept";
}

TEST(Fit, ABoxShowsOnlyWhereItFitsWholeInItsParent)
{
    struct Case {
        QRect placed;
        bool shown;
        QRect kept;   // where it stays when shown
    } cases[] = {
        {{0, 10, 100, 40}, true, {0, 10, 100, 40}},    // inside
        {{0, 11, 100, 40}, true, {0, 11, 100, 39}},    // one pixel over: trimmed
        {{0, 10, 201, 40}, true, {0, 10, 200, 40}},    // one pixel too wide: trimmed
        {{0, 12, 100, 40}, false, {}},                 // two pixels over
        {{0, 50, 100, 40}, false, {}},                 // wholly below
        {{150, 0, 0, 40}, false, {}},                  // no width left
    };
    for (const Case& c : cases) {
        QWidget parent;
        parent.resize(200, 50);
        auto* box = new QLineEdit(&parent);
        box->setGeometry(c.placed);
        parent.show();
        rt::showWhereItFits(box);
        EXPECT_EQ(box->isVisible(), c.shown) << c.placed.y() << "/" << c.placed.width();
        if (c.shown) {
            EXPECT_EQ(box->geometry(), c.kept);
        }
        // Room again: shown again.
        parent.resize(400, 200);
        rt::showWhereItFits(box);
        EXPECT_EQ(box->isVisible(), !box->geometry().isEmpty());
    }
}

// ---- Alt letters --------------------------------------------------------------------------

namespace {

// A window as the main and the settlement window have it: a menu title and a button on
// one letter, a disabled menu on another.
struct AltWindow {
    rt::Form w{nullptr, rt::Form::WorkWindow};
    QPushButton* fibu = nullptr;
    QPushButton* ok = nullptr;
    rt::MenuArray* fibuMenu = nullptr;
    rt::MenuArray* options = nullptr;
    int fibuClicks = 0, okClicks = 0;

    AltWindow()
    {
        fibuMenu = w.addMenu(QStringLiteral("&Fibu"), 1);
        fibuMenu->setCaption(0, QStringLiteral("&Journal"));
        options = w.addMenu(QStringLiteral("&Optionen"), 2);
        options->setCaption(0, QStringLiteral("&Belegdruck"));
        options->setMenuEnabled(false);
        w.addMenu(QStringLiteral("&Hilfe"), 3)->setCaption(0, QStringLiteral("&Info"));
        fibu = new QPushButton(QStringLiteral("&Fibu/Buchhaltung"), w.client());
        fibu->setGeometry(8, 8, 150, 26);
        ok = new QPushButton(QStringLiteral("&Ok"), w.client());
        ok->setGeometry(8, 40, 150, 26);
        QObject::connect(fibu, &QPushButton::clicked, [this] { ++fibuClicks; });
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
        w.resize(300, 200);
        w.show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
    }
    QString winner(QChar c) const
    {
        for (const rt::AltKey& k : rt::altKeys(&w))
            if (k.letter == c) return k.winner;
        return QString();
    }
};

} // namespace

TEST(AltKeys, AMenuTitleKeepsItsLetterAndAButtonOnItMovesToAFreeLetterOfItsText)
{
    AltWindow a;
    // The shown texts stay; only the underlined letters move.
    EXPECT_EQ(a.fibu->text(), QStringLiteral("Fibu/&Buchhaltung"));
    EXPECT_EQ(a.ok->text(), QStringLiteral("O&k")) << "the disabled menu keeps its letter for when it is enabled";
    EXPECT_EQ(a.winner('F'), QStringLiteral("menu \"Fibu\""));
    EXPECT_EQ(a.winner('B'), QStringLiteral("button \"Fibu/Buchhaltung\""));
    EXPECT_EQ(a.winner('K'), QStringLiteral("button \"Ok\""));
    EXPECT_EQ(a.winner('H'), QStringLiteral("menu \"Hilfe\""));
    for (const rt::AltKey& k : rt::altKeys(&a.w)) EXPECT_TRUE(k.clashes.isEmpty()) << QString(k.letter).toStdString();

    QTest::keyClick(&a.w, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(a.fibuClicks, 0);
    EXPECT_EQ(a.w.menuBar()->activeAction(), a.fibuMenu->menu()->menuAction()) << "Alt+F opens the Fibu menu";
    a.w.menuBar()->setActiveAction(nullptr);
    QTest::keyClick(&a.w, Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(a.fibuClicks, 1);
    QTest::keyClick(&a.w, Qt::Key_K, Qt::AltModifier);
    EXPECT_EQ(a.okClicks, 1);

    // The disabled menu takes no key: Alt+O does nothing.
    EXPECT_EQ(a.winner('O'), QStringLiteral("nothing"));
    QTest::keyClick(&a.w, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(a.okClicks, 1);
    EXPECT_EQ(a.w.menuBar()->activeAction(), nullptr);

    // Where a button still shares a letter with a menu title, a usable button wins and a
    // disabled one leaves the letter to the title.
    a.fibu->setText(QStringLiteral("&Fibu/Buchhaltung"));
    EXPECT_EQ(a.winner('F'), QStringLiteral("button \"Fibu/Buchhaltung\""));
    a.fibu->setEnabled(false);
    EXPECT_EQ(a.winner('F'), QStringLiteral("menu \"Fibu\""));
    QTest::keyClick(&a.w, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(a.fibuClicks, 1);
    EXPECT_EQ(a.w.menuBar()->activeAction(), a.fibuMenu->menu()->menuAction());
    a.w.menuBar()->setActiveAction(nullptr);
}

TEST(AltKeys, TwoUsableButtonsOnOneLetterAreAClashUntilTheLaterOneMoves)
{
    rt::Form w;
    auto* s1 = new QPushButton(QStringLiteral("&Schließen"), w.client());
    auto* s2 = new QPushButton(QStringLiteral("Weiter"), w.client());
    s1->setGeometry(0, 0, 90, 24);
    s2->setGeometry(0, 30, 90, 24);
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    // A caption given after the window showed may take a letter already held.
    s2->setText(QStringLiteral("&Suchen"));
    auto keys = rt::altKeys(&w);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].letter, QChar('S'));
    EXPECT_EQ(keys[0].clashes.size(), 1);
    EXPECT_FALSE(rt::test::layoutFaults(&w).filter(QStringLiteral("Alt+S")).isEmpty()) << "the window check names it";
    s2->hide();
    EXPECT_TRUE(rt::altKeys(&w)[0].clashes.isEmpty()) << "a hidden button claims nothing";
    s2->show();

    // The first Alt key gives the later one a letter of its own before it acts.
    int first = 0, second = 0;
    QObject::connect(s1, &QPushButton::clicked, [&] { ++first; });
    QObject::connect(s2, &QPushButton::clicked, [&] { ++second; });
    QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(s2->text(), QStringLiteral("S&uchen"));
    EXPECT_EQ(first, 1);
    QTest::keyClick(&w, Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(rt::test::layoutFaults(&w).filter(QStringLiteral("Alt+")).isEmpty());
}

// The later of two captions on one letter moves to the first free letter of its own text,
// a word's first letter before the others; one without a free letter keeps its letter
// where the earlier can move to a free letter of its own instead, else it stays.
TEST(AltKeys, TheLaterCaptionMovesToAFreeLetterOfItsOwnText)
{
    struct Case {
        QStringList given, resolved;
    } cases[] = {
        {{"&Schließen", "&Suchen"}, {"&Schließen", "S&uchen"}},
        {{"&Standard", "&Serienbriefe mit Adressen"}, {"&Standard", "Serienbriefe &mit Adressen"}},
        {{"&Objekte...", "&Objektabrechnungen"}, {"&Objekte...", "O&bjektabrechnungen"}},
        {{"&Ab", "&Ba", "A&b"}, {"&Ab", "&Ba", "A&b"}},               // no free letter: stays
        {{"&Ok", "&Ok && Weiter"}, {"&Ok", "Ok && &Weiter"}},           // "&&" shows one &
        {{"&Kopie", "K&ö Ü1"}, {"&Kopie", "K&ö Ü1"}},                  // distinct letters stay
        {{"&Kopie", "&Kö Ü1"}, {"&Kopie", "Kö Ü&1"}},                  // umlauts are passed over
        {{"Ohne", "&Mit", "&Mehr"}, {"Ohne", "&Mit", "M&ehr"}},
        {{"Mahnungen &und Lastschriften", "&Bank", "&Ende", "&Neu", "&Drucken", "B&U beenden"},   // the earlier gives way
         {"&Mahnungen und Lastschriften", "&Bank", "&Ende", "&Neu", "&Drucken", "B&U beenden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.join(" | ").toStdString());
        rt::Form w;
        std::vector<QPushButton*> buttons;
        int y = 0;
        for (const QString& t : c.given) {
            auto* b = new QPushButton(t, w.client());
            b->setGeometry(0, y, 200, 24);
            y += 30;
            buttons.push_back(b);
        }
        w.resize(240, y + 40);
        w.show();
        for (std::size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i]->text(), c.resolved[qsizetype(i)]);
    }
}

// The entries of one menu each get their own letter when the window shows, and again
// when the menu opens after entries were shown or renamed.
TEST(AltKeys, EntriesOfOneMenuGetTheirOwnLetters)
{
    rt::Form w{nullptr, rt::Form::WorkWindow};
    rt::MenuArray* extra = w.addMenu(QStringLiteral("E&xtra"), 5);
    const QStringList items = {"Export &QV..", "E&xport DATEV..", "Export &Uni..", "-", "&Import Grundbuchungen",
                               "Bank&umsätze Import", "-", "Adressbuch &Allgemein/Lieferanten", "Adressbuch &Mieter"};
    for (int i = 0; i < items.size(); ++i) extra->setCaption(i, items[i]);
    extra->setVisible(8, false);
    w.resize(300, 200);
    // Before the window shows, the check sees the shared letter.
    ASSERT_EQ(rt::menuClashes(&w).size(), 1u);
    EXPECT_EQ(rt::menuClashes(&w)[0].value(0), QStringLiteral("U"));
    w.show();
    EXPECT_TRUE(rt::menuClashes(&w).empty());
    EXPECT_EQ(extra->caption(2), QStringLiteral("Export &Uni.."));
    EXPECT_EQ(extra->caption(5), QStringLiteral("&Bankumsätze Import"));
    EXPECT_TRUE(rt::test::layoutFaults(&w).filter(QStringLiteral("Alt+")).isEmpty());

    // An entry shown later on a taken letter moves when the menu opens.
    extra->setCaption(8, QStringLiteral("Adressbuch &Eigentümer"));
    extra->setVisible(8, true);
    extra->setCaption(9, QStringLiteral("&Extra-Liste"));
    EXPECT_EQ(rt::menuClashes(&w).size(), 1u);
    extra->menu()->popup(QPoint(0, 0));
    QApplication::processEvents();
    EXPECT_TRUE(rt::menuClashes(&w).empty());
    EXPECT_EQ(extra->caption(8), QStringLiteral("Adressbuch &Eigentümer"));
    EXPECT_EQ(extra->caption(9), QStringLiteral("Extra-&Liste"));
    extra->menu()->hide();
}
