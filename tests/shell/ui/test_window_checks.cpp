// Every window of the registry, opened from the main window of a fresh client company,
// and the main window itself: no control cut or out of place, one action per Alt letter;
// each window given back after hand-overs where it was. These checks run under an X server
// with a window manager (XSession.h, started by the executable's main at the screen size
// the test command gives it), as only there windows get the frames a user's desktop
// gives them; the executable is built for more than one edition.
#include "ShellTestSupport.h"
#include "WindowPlace.h"
#include "WindowWatch.h"
#include "WindowTestSupport.h"
#include "XSession.h"

#include "DocuTestSupport.h"
#include "QVPRNDOCUWindow.h"
#include "Windows.h"
#include "dlgDrCopy.h"

#include "../../receipts/PaymentTestSupport.h"
#include "../../receipts/ui/AdrRbOpsSupport.h"
#include "FBJOURNL.h"
#include "dlgAdrZe.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace {

constexpr Windows::Target kLast = Windows::Target::dlgParmFrd;

QString report(const std::vector<WindowWatch::Seen>& seen)
{
    QString out;
    for (const auto& s : seen)
        for (const QString& f : s.faults) out += s.name + QStringLiteral(": ") + f + QLatin1Char('\n');
    return out;
}

// The Alt letters of each window as a table: letter, what it does, what it beats; the
// letters two actions share go into *clashes as well.
QString keyTable(const std::vector<WindowWatch::Seen>& seen, QString* clashes)
{
    QString out;
    for (const auto& s : seen) {
        out += s.name + QLatin1Char('\n');
        for (const rt::AltKey& k : s.keys) {
            QString line = QStringLiteral("  Alt+%1  %2").arg(k.letter).arg(k.winner);
            if (!k.others.isEmpty()) line += QStringLiteral("   (over ") + k.others.join(QStringLiteral(", ")) + ')';
            if (!k.clashes.isEmpty()) {
                line += QStringLiteral("   CLASH with ") + k.clashes.join(QStringLiteral(", "));
                *clashes += s.name + line + QLatin1Char('\n');
            }
            out += line + QLatin1Char('\n');
        }
    }
    return out;
}

// The client company named as a user names it, with street and city: the client lines
// of the windows show them whole.
void longClientLine(const ShellEnv& env)
{
    QV_Sys::DataPath = rt::storedDir(env.dir.data());
    MDT_F::MdtFile(QStringLiteral("get"), 1);
    MDT_F::Mdt.Name = QStringLiteral("Hausverwaltung Müller GmbH");
    MDT_F::Mdt.Strasse = QStringLiteral("Königstraße 12");
    MDT_F::Mdt.Ort = QStringLiteral("70173 Stuttgart");
    MDT_F::MdtFile(QStringLiteral("put"), 1);
    MDT_F::Mdt = MDT_F::MdtRecord{};
    MDT_F::MdtFile(QStringLiteral("get"), 1);
    EXPECT_EQ(MDT_F::Mdt.Name.str().trimmed(), "Hausverwaltung Müller GmbH");
    QV_Sys::DataPath.clear();
}

void settle() { rt::test::x::settle(); }

std::string noServer() { return "no X server with a window manager: " + rt::test::x::whyNot().toStdString(); }

QString shownAt(const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// Opens every target of the registry from the main window, and the print dialog as every
// print command opens it; the watch looks at each window shown.
void openEveryWindow(QVZep& w, WindowWatch& watch)
{
    watch.keep(&w);
    watch.look(&w);
    watch.openEach(&w, kLast, settle);
    dlgDrCopy::Ask(&w, QStringLiteral("Druck.."), QStringLiteral("Journal"), 1);
    settle();
}

} // namespace

TEST(WindowChecks, EveryRegisteredWindowFitsItsTextsAndHasOneActionPerAltLetter)
{
    if (!rt::test::x::running()) GTEST_SKIP() << noServer();
    ShellEnv env;
    env.makeTable(1);
    longClientLine(env);
    QVZep w;
    ASSERT_TRUE(w.Load());
    settle();
    WindowWatch watch;
    openEveryWindow(w, watch);
    EXPECT_TRUE(watch.saw(QStringLiteral("dlgDrCopy")));
    const QString faults = report(watch.seen);
    EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
    QString clashes;
    const QString table = keyTable(watch.seen, &clashes);
    RecordProperty("AltKeys", table.toStdString());
    EXPECT_TRUE(clashes.isEmpty()) << clashes.toStdString() << "\n" << table.toStdString();
    std::cout << table.toStdString();
    QStringList names;
    for (const auto& s : watch.seen) names << s.name;
    std::cout << names.join('\n').toStdString() << "\n";
    w.close();
}

// The same windows kept to a smaller part of the screen: each fitted into it, and still
// nothing cut.
// The main window keeps its place and size from start to start: each start puts it, frame
// and all, where the last one left it, without creeping across the screen by its frame.
TEST(WindowChecks, TheMainWindowStartsWhereTheLastStartLeftIt)
{
    if (!rt::test::x::running()) GTEST_SKIP() << noServer();
    ShellEnv env;
    env.makeTable(1);
    QRect first;
    for (int start = 1; start <= 3; ++start) {
        QVZep w;
        ASSERT_TRUE(w.Load());
        settle();
        const QRect outer = w.frameGeometry();
        if (start == 1) first = outer;
        else EXPECT_EQ(outer, first) << "start " << start;
        w.close();   // keeps its place for the next start
        settle();
    }
}

TEST(WindowChecks, EveryRegisteredWindowFitsASmallScreen)
{
    if (!rt::test::x::running()) GTEST_SKIP() << noServer();
    const QRect screen(0, 0, 1024, 768);
    rt::test::ScopedScreenArea area(screen);
    ShellEnv env;
    env.makeTable(1);
    longClientLine(env);
    QVZep w;
    ASSERT_TRUE(w.Load());
    settle();
    WindowWatch watch;
    openEveryWindow(w, watch);
    EXPECT_TRUE(watch.saw(QStringLiteral("dlgDrCopy")));
    QString outside;
    for (const auto& s : watch.seen)
        if (!screen.contains(s.frame)) outside += s.name + QStringLiteral(" at ") + shownAt(s.frame) + '\n';
    EXPECT_TRUE(outside.isEmpty()) << outside.toStdString();
    const QString faults = report(watch.seen);
    EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
    w.close();
}

// Each window the main window opens and that stays open, given back by every window it
// hands over to: it still lies on the screen, is no smaller than before (and where the
// other window took its size, comes back at that size), comes back where the same
// hand-over gave it back before and nothing in it is cut; the main window it
// gives back at last lies on the screen too. One test per window, on the screen the
// executable runs on.
namespace {

class WindowGivenBack : public testing::TestWithParam<int> {};

QSet<QWidget*> shownWindows()
{
    QSet<QWidget*> out;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible() && !qobject_cast<QMenu*>(t) && t->windowType() != Qt::ToolTip) out.insert(t);
    return out;
}

} // namespace

TEST_P(WindowGivenBack, FitsTheScreenAfterEachHandOver)
{
    if (!rt::test::x::running()) GTEST_SKIP() << noServer();
    const QRect screen = rt::screenArea();
    const auto target = Windows::Target(GetParam());
    if (!Windows::Has(target)) GTEST_SKIP() << "not in this build";
    ShellEnv env;
    env.makeTable(1);
    QVZep w;
    ASSERT_TRUE(w.Load());
    settle();
    WindowWatch watch;
    watch.keep(&w);
    const QSet<QWidget*> before = shownWindows();
    CallerForm = &w;
    SubCall = 0;
    Windows::Open(target, Windows::Name(target));
    settle();
    QPointer<QWidget> a;
    for (QWidget* t : shownWindows())
        if (!before.contains(t)) a = t;
    if (!a) GTEST_SKIP() << "a modal window: it hands over to nothing while it stays open";
    watch.keep(a);
    const QString name = QString::fromLatin1(a->metaObject()->className());
    QString faults;
    for (int t = 0; t <= int(kLast) && a; ++t) {
        const auto other = Windows::Target(t);
        if (other == target || !Windows::Has(other)) continue;
        const QSize was = rt::outerGeometry(a).size();
        // The same hand-over twice: the second gives the window back where the first
        // did. A frame added to its place or taken off its size on the way would move or
        // shrink it a little further with every hand-over.
        QRect firstBack;
        // The size of the window handed over to: where it took the size of this one, this
        // one comes back at that size, not a few pixels larger or smaller.
        QSize otherSize;
        for (int round = 0; round < 2 && a; ++round) {
            CallerForm = a;
            SubCall = 0;
            const size_t seenBefore = watch.seen.size();
            Windows::Open(other, Windows::Name(other));
            settle();
            watch.sweep();
            settle();
            if (!a || !a->isVisible()) break;
            if (round == 0) {
                firstBack = rt::outerGeometry(a);
                if (watch.seen.size() > seenBefore) otherSize = watch.seen[seenBefore].frame.size();
            }
        }
        if (!a || !a->isVisible()) break;   // the hand-over closed it
        const QString after = name + QStringLiteral(" given back by ") + Windows::Name(other);
        const QRect f = rt::outerGeometry(a);
        if (f != firstBack)
            faults += after + QStringLiteral(" again: moved from ") + shownAt(firstBack) + QStringLiteral(" to ") + shownAt(f) + '\n';
        if (!screen.contains(a->isMaximized() ? WindowWatch::shownArea(a) : f))
            faults += after + QStringLiteral(": at ") + shownAt(f) + '\n';
        // The window handed over to covered it at least at its size: it comes back no smaller.
        if (otherSize == was && f.size() != was)
            faults += after + QStringLiteral(": handed over at its size %1x%2, came back at %3x%4\n")
                                  .arg(was.width()).arg(was.height()).arg(f.width()).arg(f.height());
        if (f.width() < was.width() || f.height() < was.height())
            faults += after + QStringLiteral(": shrank from %1x%2 to %3x%4\n")
                                  .arg(was.width()).arg(was.height()).arg(f.width()).arg(f.height());
        for (const QString& fault : rt::test::layoutFaults(a)) faults += after + QStringLiteral(": ") + fault + '\n';
    }
    CallerForm = nullptr;
    SubCall = 0;
    if (a) a->close();
    settle();
    // The main window takes the place of the window it opened.
    const QRect m = w.isMaximized() ? WindowWatch::shownArea(&w) : rt::outerGeometry(&w);
    if (w.isVisible() && !screen.contains(m))
        faults += QStringLiteral("the main window given back by ") + name + QStringLiteral(": at ") + shownAt(m) + '\n';
    EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
    w.close();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowGivenBack, testing::Range(0, int(kLast) + 1),
                         [](const testing::TestParamInfo<int>& i) {
                             return Windows::Name(Windows::Target(i.param)).remove(QRegularExpression("[^A-Za-z0-9]")).toStdString();
                         });

// The print preview, opened over the main window as every print command opens it, lies on
// the screen with its buttons: upright sheets at the main window's place and size, sheets
// across maximised.
class PreviewOnTheScreen : public DocuTest, public testing::WithParamInterface<int> {};

TEST_P(PreviewOnTheScreen, WithItsButtons)
{
    if (!rt::test::x::running()) GTEST_SKIP() << noServer();
    const QRect screen = rt::screenArea();
    ShellEnv env;
    env.makeTable(1);
    QVZep w;
    ASSERT_TRUE(w.Load());
    settle();
    docu.DocuClear();
    docu.PrntParmsSet(GetParam(), 0);
    docu.DocuAdd(QStringLiteral("Zeile der Liste\r\n").repeated(120));
    docu.DocuCVQV(false);
    QString faults;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        QVPRNDOCUWindow* p = docu.Window();
        settle();
        const QRect f = p->isMaximized() ? WindowWatch::shownArea(p) : rt::outerGeometry(p);
        if (!screen.contains(f)) faults += QStringLiteral("the preview at ") + shownAt(f) + '\n';
        if ((GetParam() == 2) != p->isMaximized()) faults += QStringLiteral("the preview is maximised only with sheets across\n");
        for (const QPushButton* b : {p->cmdPrint, p->cmdClose}) {
            const QRect r(b->mapToGlobal(QPoint()), b->size());
            if (!screen.contains(r)) faults += '"' + b->text().trimmed() + QStringLiteral("\" at ") + shownAt(r) + '\n';
        }
        p->close();
    });
    docu.Show();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
    w.close();
}

INSTANTIATE_TEST_SUITE_P(Sheets, PreviewOnTheScreen, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& i) { return i.param == 2 ? "Across" : "Upright"; });


// A window asked for a rectangle the window manager does not give it (more than the
// screen holds, where the manager keeps windows on the screen, or its inner area where
// the outer one was asked): the answer, whatever it is, is where the window is from then
// on, and the program's idea of its place is the one the window system shows.
TEST(WindowRequests, AnAnswerWithAnotherRectangleIsWhereTheWindowIs)
{
    if (!rt::test::x::running()) GTEST_SKIP() << noServer();
    const QRect screen = rt::screenArea();
    rt::Form f(nullptr, rt::Form::WorkWindow);
    f.show();
    settle();
    rt::moveWindow(&f, rt::toTwips(screen.x() + 40), rt::toTwips(screen.y() + 40), rt::toTwips(screen.width() / 2),
                   rt::toTwips(screen.height() / 2));
    settle();
    rt::test::ScopedScreenArea larger(QRect(screen.topLeft(), screen.size() + QSize(600, 600)));
    rt::moveWindow(&f, rt::toTwips(screen.x()), rt::toTwips(screen.y()), rt::toTwips(screen.width() + 500),
                   rt::toTwips(screen.height() + 500));
    settle();
    EXPECT_EQ(shownAt(rt::placedGeometry(&f)).toStdString(), shownAt(rt::outerGeometry(&f)).toStdString());
}


// The states a user reaches inside a window without opening another: the payment dialog
// grows from its address choice to the payment form, from the journal's "Zahlungsbeleg";
// opened by the receipt book's "Zahlung" it shows the payment form at once. In each state
// the window lies on the screen, the window system gave it the size the program set,
// nothing in it is cut, and what a user needs to see and press to book the payment is
// shown whole.
namespace {

struct PaymentDialogSeen {
    QString faults;
    bool booked = false;
};

// Faults of the payment dialog in the state it is in, named by that state; `needed`: the
// controls a user needs in that state.
QString stateFaults(dlgAdrZe* d, const QString& state, const QList<const QWidget*>& needed)
{
    QString out;
    const QRect screen = rt::screenArea();
    const QRect f = WindowWatch::shownArea(d);
    if (!screen.contains(f)) out += state + QStringLiteral(": at ") + shownAt(f) + '\n';
    if (const QWindow* h = d->windowHandle(); h && h->geometry().size() != d->size())
        out += state + QStringLiteral(": the window system shows it at %1x%2, the program set %3x%4\n")
                           .arg(h->geometry().width()).arg(h->geometry().height()).arg(d->width()).arg(d->height());
    for (const QString& x : rt::test::layoutFaults(d)) out += state + QStringLiteral(": ") + x + '\n';
    for (const QString& x : rt::test::controlsShownWhole(d, needed)) out += state + QStringLiteral(": ") + x + '\n';
    return out;
}

QString addressChoiceFaults(dlgAdrZe* d)
{
    return stateFaults(d, QStringLiteral("the address choice"),
                       {d->cboAdrTyp, d->txtAdrName, d->cmdAdrWahl[0], d->cmdAdrWahl[1], d->cmdAdrWahl[2]});
}

// What is booked and the buttons that book or cancel it.
QString paymentFormFaults(dlgAdrZe* d)
{
    return stateFaults(d, QStringLiteral("the payment form"),
                       {d->txtBel[0], d->txtData[0], d->txtData[1], d->cboWahl, d->cmdKeys[1], d->cmdKeys[0]});
}

// Books the payment shown with a click on "Buchen" where the user sees it.
void bookByClick(dlgAdrZe* d)
{
    QPushButton* b = d->cmdKeys[1];
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

} // namespace

TEST(WindowStates, ThePaymentDialogFromTheJournalGrowsToThePaymentAfterTheCustomerChoice)
{
    if (!rt::test::x::running()) GTEST_SKIP() << noServer();
    rbops::OpsEnv env;
    rt::test::Restore<QString> heute{Heute, QStringLiteral("14.12.2024")};
    rt::test::Restore<double> discount{RBX_U::RbSktProz, 0.0};
    rbops::BookingClient(12);
    RBX_U::ZbDatum = rt::PackedDate(rbops::Y, 3, 20);
    RBX_U::ZbKto = QStringLiteral("BANK");
    FIBU_U::FbMonat = 3;
    FIBU_U::FbJahr = rbops::Y;
    const int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
    RBX_F::RbRecord r = paytest::receipt("R-1", kd, 100.0, 19.0);
    r.UmsCode = "ERL";
    paytest::book("DBT", r);

    QPointer<FBJOURNL> j = new FBJOURNL;
    j->show();
    settle();
    j->MonthChoose("monatexit");
    ASSERT_EQ(j->State(), FBJOURNL::JState::List);
    PaymentDialogSeen seen;
    bool driven = false;
    auto drive = rbops::whenModal<dlgAdrZe>(driven, [&](dlgAdrZe* d) {
        settle();
        const QSize choice = d->size();
        seen.faults += addressChoiceFaults(d);
        d->cboAdrTyp->setCurrentText("DBT");
        d->txtAdrName->setText("KD001");
        QTest::keyClick(d->txtAdrName, Qt::Key_Return);
        settle();
        if (d->txtBel[0]->text() != "R-1") seen.faults += QStringLiteral("the receipt R-1 is not shown\n");
        if (d->height() <= choice.height())
            seen.faults += QStringLiteral("the payment form is no higher than the address choice (%1 px)\n").arg(choice.height());
        if (d->maximumSize() == choice) seen.faults += QStringLiteral("the payment form is held at the address choice's size\n");
        seen.faults += paymentFormFaults(d);
        d->cboWahl->setCurrentText("BANK");
        bookByClick(d);
        seen.booked = RetKey == ChrCr;
    });
    QPushButton* pay = nullptr;
    for (QPushButton* b : j->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Zahlungsbeleg") && b->isVisible()) pay = b;
    if (!pay) GTEST_SKIP() << "the journal of this edition has no payment button";
    pay->click();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(seen.faults.isEmpty()) << seen.faults.toStdString();
    EXPECT_TRUE(seen.booked);
    j->setAttribute(Qt::WA_DeleteOnClose, false);
    j->close();
    delete j.data();
}

TEST(WindowStates, ThePaymentDialogFromTheReceiptBookShowsThePayment)
{
    if (!rt::test::x::running()) GTEST_SKIP() << noServer();
    rbops::OpsEnv env;
    const int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
    rbops::bookReceipt("R-1", kd, 100.0, 19.0);
    ADRRB* w = env.open("DBT");
    settle();
    PaymentDialogSeen seen;
    bool driven = false;
    auto drive = rbops::whenModal<dlgAdrZe>(driven, [&](dlgAdrZe* d) {
        settle();
        if (d->txtData[1]->text() != "119,00") seen.faults += QStringLiteral("the amount 119,00 is not shown\n");
        seen.faults += paymentFormFaults(d);
        bookByClick(d);
        seen.booked = RetKey == ChrCr;
    });
    w->cmdKeys[3]->click();   // "&Zahlung"
    ASSERT_TRUE(driven);
    EXPECT_TRUE(seen.faults.isEmpty()) << seen.faults.toStdString();
    EXPECT_TRUE(seen.booked);
}
