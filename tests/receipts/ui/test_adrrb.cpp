// The receipt book window: its settings file, the display of a book of customers'
// receipts, browsing, the in-place edit under the record lock and its cancel.
#include "../RbxTestSupport.h"
#include "../../fibu/StandardData.h"

#include "ADRRB.h"
#include "ADR_F.h"
#include "FBKNN_F.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "Fit.h"
#include "Grid.h"
#include "QV_STD.h"
#include "RBX_U.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace RBX_F;
using rt::Answer;
using rt::test::MsgScript;

namespace {

constexpr int Year = 126;

struct BookEnv : rbxtest::RbxDir {
    rt::test::Restore<QWidget*> main{MainForm, nullptr};
    rt::test::Restore<QWidget*> caller{CallerForm, nullptr};
    rt::test::Restore<int> sub{SubCall, 1};
    rt::test::Restore<int> rbJahr{RBX_U::RbJahr, 120};
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, 0};
    rt::test::Restore<rt::PackedDate> zbDatum{RBX_U::ZbDatum};
    rt::test::Restore<QString> zbKto{RBX_U::ZbKto};
    explicit BookEnv(qint16 flags = 0)
    {
        Heute = "14.12.2026";
        MDT_F::MdtFile("close");
        MDT_F::MdtFile("init");
        MDT_F::MdtLast();
        MDT_F::MdtNr = 1;
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.Name = "Muster GmbH";
        MDT_F::Mdt.Ort = "Bonn";
        MDT_F::Mdt.Strasse = "Ring 4";
        MDT_F::Mdt.AktJahr = Year;
        MDT_F::Mdt.AktMonat = 12;
        MDT_F::Mdt.BuchJahr = Year;
        MDT_F::Mdt.BuchMonat = 12;
        MDT_F::Mdt.Flags = flags;
        MDT_F::MdtFile("put", 1);
        MDT_F::MdtFile("close");
    }
    ~BookEnv()
    {
        ADR_F::AdrReset();
        MDT_F::MdtFile("close");
        MDT_F::MdtFile("init");
    }
    QString cfg(const QString& grp) const { return dir.program() + "/" + grp + "RB.CFG"; }
    // Five receipts of customers in the book of the year.
    static void five()
    {
        RbHead.Gruppe = "DBT";
        for (int i = 1; i <= 5; ++i) {
            Rb = RbRecord();
            Rb.BelNr = QString("R-%1").arg(i);
            Rb.BelDatum = rt::PackedDate(Year, 3, i);
            Rb.Name = QString("Kunde %1").arg(i);
            Rb.Betreff = QString("Lieferung %1").arg(i);
            Rb.Netto = 100.0 * i;
            Rb.USt = 19.0 * i;
            Rb.UStKey = 1;
            Rb.GrpBtg[0] = 100.0 * i;
            Rb.KstStl = qint16(i == 3 ? 77 : 0);
            if (i == 2) {
                Rb.Netto = 0;
                Rb.USt = 0;
            }
            if (i == 4) {
                Rb.Status = qint16(1 << 8 | 1 << 6);
                Rb.Bezahlt = 50;
                Rb.ZahlDatum = rt::PackedDate(Year, 4, 1);
            }
            RbFile("newdat", 1, Year, 0);
        }
        // What a recount finds: receipt 2 has nothing open, receipt 4 50,00 paid.
        RbHead.AnzOP = 4;
        RbHead.SaldoOP = 1497;
        RbFile("put", 1, Year, 0);
        rbxtest::reset();
    }
};

ADRRB* open(const QString& grp)
{
    auto* w = new ADRRB;
    w->AdrTyp = grp;
    w->Load();
    w->show();
    return w;
}

void closeWindow(ADRRB* w)
{
    QPointer<ADRRB> p(w);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
}

} // namespace

TEST(AdrRb, SettingsFileWrittenAtUnloadAndItsLoadCases)
{
    BookEnv env;
    // Missing file: today is the proposal; the file is written at unload.
    ADRRB* w = open("DBT");
    EXPECT_EQ(RBX_U::ZbDatum, rt::PackedDate(Year, 12, 14));
    EXPECT_EQ(RBX_U::ZbKto, "BANK");
    EXPECT_EQ(RBX_U::RbJahr, Year) << "the client company's booking year replaces the opener's";
    EXPECT_EQ(FIBU_U::FbJahr, Year);
    RBX_U::ZbDatum = rt::PackedDate(126, 11, 30);
    closeWindow(w);
    // "JX", 10006, 30.11.2026 packed.
    EXPECT_EQ(rt::test::readAll(env.cfg("DBT")), rt::test::readAll(rt::test::testData("DBTRB.CFG")));

    // A whole file gives its date.
    w = open("DBT");
    EXPECT_EQ(RBX_U::ZbDatum, rt::PackedDate(126, 11, 30));
    closeWindow(w);
    // A file of 4 bytes leaves today.
    rt::test::writeAll(env.cfg("DBT"), QByteArray("JX\x16\x27", 4));
    w = open("DBT");
    EXPECT_EQ(RBX_U::ZbDatum, rt::PackedDate(Year, 12, 14));
    closeWindow(w);
    EXPECT_EQ(rt::test::readAll(env.cfg("DBT")), QByteArray("JX\x16\x27\x7e\x0c\x0e", 7));
}

// A client whose name, town and street make a long line: on a small screen the receipt
// book shows the whole line, not its beginning.
TEST(AdrRb, ALongClientLineShowsWholeOnASmallScreen)
{
    BookEnv env;
    MDT_F::MdtFile("get", 1);
    MDT_F::Mdt.Name = "Hausverwaltung Sonnenhof GmbH";
    MDT_F::Mdt.Ort = "80331 Muenchen";
    MDT_F::Mdt.Strasse = "Lindenweg 12";
    MDT_F::MdtFile("put", 1);
    MDT_F::MdtFile("close");
    rt::test::ScopedScreenArea area(QRect(0, 0, 1024, 768));
    ADRRB* w = open("DBT");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QApplication::processEvents();
    const QLineEdit* line = w->txtInfo[0];
    EXPECT_EQ(line->text(), "Hausverwaltung Sonnenhof GmbH, 80331 Muenchen, Lindenweg 12");
    EXPECT_GE(line->width(), rt::textWidthNeeded(line));
    EXPECT_TRUE(line->toolTip().isEmpty()) << line->toolTip().toStdString();
    closeWindow(w);
}

// The share grid shows its three rows and columns whole, without scroll bars, at every
// size of the window: as opened on a small and on a large screen, at its least size and
// at the screen's size; for customers and for tenants (whose keys are longer).
TEST(AdrRb, ShareGridShowsItsThreeRowsAndColumnsWhole)
{
    for (const QRect& screen : {QRect(0, 0, 1024, 768), QRect(0, 0, 1280, 1024)}) {
        for (const char* grp : {"DBT", "MTR"}) {
            BookEnv env;
            rt::test::ScopedScreenArea area(screen);
            ADRRB* w = open(grp);
            QApplication::processEvents();
            for (const QSize size : {w->size(), QSize(1, 1), screen.size()}) {
                w->resize(size);
                QApplication::processEvents();
                const rt::Grid* g = w->flxgGrpBtg;
                const std::string at = std::string(grp) + " at " + std::to_string(w->width()) + "x"
                                       + std::to_string(w->height()) + " on " + std::to_string(screen.width());
                EXPECT_FALSE(g->horizontalScrollBar()->isVisible()) << at;
                EXPECT_FALSE(g->verticalScrollBar()->isVisible()) << at;
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) {
                        const QRect cell = g->visualRect(g->model()->index(r, c));
                        EXPECT_TRUE(g->viewport()->rect().contains(cell))
                            << at << ": cell " << r << "," << c << " (" << g->text(r, c).toStdString() << ")";
                    }
            }
            closeWindow(w);
        }
    }
}

TEST(AdrRb, TenantsOfACondominiumClientProposeMSVB)
{
    struct Case {
        const char* grp;
        qint16 flags;
        const char* kto;
    } cases[] = {{"MTR", 1, "MSVB"}, {"MTR", 0, "BANK"}, {"EGT", 1, "BANK"}, {"DBT", 1, "BANK"}};
    for (const Case& c : cases) {
        BookEnv env(c.flags);
        ADRRB* w = open(c.grp);
        EXPECT_EQ(RBX_U::ZbKto, c.kto) << c.grp << " " << c.flags;
        closeWindow(w);
    }
}

TEST(AdrRb, CaptionPerGroupAndBlankGroup)
{
    struct Case {
        const char* grp;
        const char* caption;
        const char* info4;
        bool prov;
    } cases[] = {
        {"", "Rechnungsbuch (Kunden) - ZEPHANY", "Forderung", false},
        {"KRD", "Belegbuch (Kreditoren) - ZEPHANY", "Verbindlkt.", true},
        {"VSA", "Belegbuch (Versicherer) - ZEPHANY", "Forderung", false},
        {"MTR", "Belegbuch (Mieter) - ZEPHANY", "Forderung", true},
        {"EGT", "Belegbuch (Eigentümer WEG) - ZEPHANY", "Forderung", true},
    };
    for (const Case& c : cases) {
        BookEnv env;
        ADRRB* w = open(QString::fromUtf8(c.grp));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->lblInfo[4]->text(), c.info4);
        EXPECT_EQ(w->txtData[5]->isVisibleTo(w), c.prov) << c.grp;
        EXPECT_EQ(w->chkStatus[2]->isVisibleTo(w), QString(c.grp) != "KRD");
        EXPECT_GE(w->width(), rt::toPx(ADRRB::MinWidth));
        EXPECT_GE(w->height(), rt::toPx(ADRRB::MinHeight));
        closeWindow(w);
    }
}

// A user opens the customers' book with five receipts, browses it and edits two
// fields of one receipt; a second edit is cancelled.
TEST(AdrRb, BrowseAndEditTheCustomersBook)
{
    BookEnv env;
    BookEnv::five();
    ADRRB* w = open("DBT");
    EXPECT_EQ(w->windowTitle(), "Rechnungsbuch (Kunden) - ZEPHANY");
    EXPECT_EQ(w->txtInfo[2]->text(), "5");
    EXPECT_EQ(w->txtInfo[3]->text(), "4");
    EXPECT_EQ(w->txtInfo[4]->text(), QV_STD::AmtFormat(10, 2, 1497));
    EXPECT_EQ(w->txtInfo[5]->text(), "2026");
    EXPECT_EQ(w->txtInfo[7]->text(), "001");
    EXPECT_EQ(w->txtInfo[0]->text(), "Muster GmbH, Bonn, Ring 4");
    // The standard identifiers give "VRRI" an account; no balances yet.
    EXPECT_TRUE(w->fraInfo[2]->isVisibleTo(w));
    EXPECT_EQ(w->lblKtoVrr->text(), "Ausgleich");
    // The last receipt is shown first.
    EXPECT_EQ(w->vscData->value(), 5);
    EXPECT_EQ(w->txtData[0]->text(), "R-5");
    EXPECT_EQ(w->lblData[7]->text(), "*USt 19 %");
    EXPECT_EQ(w->stbStatus->panelText(2), "P:5");
    // Alt+Up and the wheel browse; receipt 4 has its payment record: "bis".
    QTest::keyClick(w->vscData, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(w->txtData[0]->text(), "R-4");
    EXPECT_EQ(w->lblData[10]->text(), "bis");
    EXPECT_TRUE(w->chkStatus[4]->isChecked());
    EXPECT_FALSE(w->chkStatus[0]->isChecked());
    QTest::keyClick(w->vscData, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(w->txtData[0]->text(), "R-3");
    EXPECT_EQ(w->lblData[10]->text(), "am");
    EXPECT_EQ(w->cboKstStl->currentIndex(), w->cboKstStl->count() > 0 ? 0 : -1) << "cost centre 77 is not in the list";
    QTest::keyClick(w->vscData, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(w->txtData[0]->text(), "R-2");
    EXPECT_EQ(w->lblData[7]->text(), "*USt") << "net 0: no rate";

    // Edit "Betreff" and "bezahlt" of receipt 2.
    w->cmdKeys[1]->click();
    EXPECT_EQ(w->State, 1);
    EXPECT_EQ(w->cmdKeys[1]->text(), "&Ok");
    EXPECT_EQ(w->cmdKeys[0]->text(), "&Abbruch");
    EXPECT_FALSE(w->cmdKeys[5]->isEnabled());
    EXPECT_FALSE(w->vscData->isEnabled());
    {
        // Another copy (holding receipt 5) finds receipt 2 locked.
        auto other = rt::test::spawnHelper("rbx-lock", env.dir, QStringList{"RB", "DBT", "1", "126", "5"});
        ASSERT_TRUE(other->ready());
        EXPECT_EQ(other->send("try 2"), "0") << "Daten in Bearbeitung!";
        EXPECT_EQ(other->send("try 3"), "1");
        other->finish();
    }
    w->txtData[15]->setText("Neuer Betreff");
    emit w->txtData[15]->textEdited("Neuer Betreff");
    w->txtData[9]->setText("10,00");
    emit w->txtData[9]->textEdited("10,00");
    w->cmdKeys[1]->click();
    EXPECT_EQ(w->State, 0);
    RbFile("get", 1, Year, 2);
    EXPECT_EQ(Rb.Betreff.str().trimmed(), "Neuer Betreff");
    EXPECT_DOUBLE_EQ(Rb.Bezahlt, QV_STD::AmtFromView(10.0));

    // A change cancelled with "&Abbruch" writes nothing.
    w->cmdKeys[1]->click();
    w->txtData[15]->setText("Verworfen");
    emit w->txtData[15]->textEdited("Verworfen");
    w->cmdKeys[0]->click();
    EXPECT_EQ(RbHead.Changed, 0);
    RbFile("get", 1, Year, 2);
    EXPECT_EQ(Rb.Betreff.str().trimmed(), "Neuer Betreff");
    EXPECT_EQ(w->txtData[15]->text(), "Neuer Betreff");
    closeWindow(w);
}

TEST(AdrRb, LetterKeysReachTheirCommands)
{
    BookEnv env;
    ADRRB* w = open("DBT");
    // On an empty book the commands that need a receipt say so.
    for (char c : {'R', 'L', 'S', 'Z', 'V', 'P'}) {
        MsgScript s{{"Es sind keine Daten angelegt!"}};
        QTest::keyClick(w->vscData, c);
        EXPECT_TRUE(s.done()) << c;
    }
    {
        MsgScript s{{"Periodenabrechnung nach Auswahl eines Zeitraums!"}};
        QTest::keyClick(w->vscData, 'D');
        EXPECT_TRUE(s.done());
    }
    {
        MsgScript s{{"Es sind keine Daten angelegt!"}};
        w->cmdKeys[1]->click();
    }
    EXPECT_EQ(w->State, 0);
    closeWindow(w);
}

TEST(AdrRb, ClosingDuringTheEditIsRefused)
{
    BookEnv env;
    BookEnv::five();
    ADRRB* w = open("DBT");
    w->MenuCmd(2, 0);
    {
        MsgScript s{{"Bitte beenden Sie zunächst die Eingabe!"}};
        w->close();
    }
    EXPECT_TRUE(w->isVisible());
    // In the input state a display-only field sends the focus to field 4; the
    // editable ones keep it.
    QApplication::setActiveWindow(w);
    w->txtData[15]->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() == w->txtData[15]) {
        for (int i : {3, 6, 13}) {
            w->txtData[i]->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), w->txtData[4]) << i;
        }
        w->txtData[9]->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w->txtData[9]);
    }
    EXPECT_FALSE(w->txtData[3]->isReadOnly() && w->txtData[9]->isReadOnly());
    EXPECT_TRUE(w->txtData[3]->isReadOnly());
    w->cmdKeys[0]->click();
    EXPECT_EQ(w->State, 0);
    closeWindow(w);
}

// Another copy appends two receipts while the window is open: closing the window keeps
// them counted (it stores only its position).
TEST(AdrRb, ReceiptsAppendedByAnotherCopyStayCounted)
{
    BookEnv env;
    BookEnv::five();
    ADRRB* w = open("DBT");
    QTest::keyClick(w->vscData, Qt::Key_Up, Qt::AltModifier);
    auto other = rt::test::spawnHelper("rbx-newdat", env.dir, QStringList{"DBT", "1", "126", "2", "X"});
    ASSERT_TRUE(other->ready());
    EXPECT_EQ(other->send("count"), "0");
    other->finish();
    closeWindow(w);
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Year, 0);
    EXPECT_EQ(RbHead.AnzDat, 7);
    EXPECT_EQ(RbHead.AktPos, 4) << "the window's position is stored";
    RbFile("close", 1, Year, 0);
}

// An address whose code was changed in the address book: the receipt takes the new code
// at edit start and is written at "&Ok" though nothing else changed.
TEST(AdrRb, ChangedAddressCodeIsTakenAtEditStart)
{
    BookEnv env;
    ADR_F::AdrHead.Grp = "DBT";
    int fu = 0;
    const int n = ADR_F::AdrNewRec(1, fu, 0);
    ASSERT_GT(n, 0);
    ADR_F::AdrFile("get", n);
    ADR_F::Adr.Code = "NEU1";
    ADR_F::AdrFile("put", n);
    ADR_F::AdrReset();
    RbHead.Gruppe = "DBT";
    Rb = RbRecord();
    Rb.BelNr = "R-1";
    Rb.AdrIdx = qint16(n);
    Rb.AdrCode = "ALT1";
    RbFile("newdat", 1, Year, 0);
    rbxtest::reset();

    ADRRB* w = open("DBT");
    EXPECT_EQ(w->txtData[2]->text(), "ALT1");
    w->MenuCmd(2, 0);
    EXPECT_EQ(w->txtData[2]->text(), "NEU1");
    EXPECT_EQ(RbHead.Changed, 1);
    w->cmdKeys[1]->click();
    RbFile("get", 1, Year, 1);
    EXPECT_EQ(Rb.AdrCode.str().trimmed(), "NEU1");
    // The wheel over the scroll bar moves by one receipt (one receipt here: it stays).
    QWheelEvent wheel(QPointF(2, 2), w->vscData->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    w->vscData->setFocus();
    QApplication::sendEvent(w->vscData, &wheel);
    EXPECT_EQ(w->vscData->value(), 1);
    closeWindow(w);
}

// Without an account for the identifier "VRRI" the frame "VRR/Intern (Fibu)" is hidden.
TEST(AdrRb, ClearingFrameHiddenWithoutVrriAccount)
{
    BookEnv env;
    rt::test::writeAll(env.mdt(1, "FBK.cfg"),
                       fibutest::listBytes({{"BANK", "Bank", "1200", "1200", "0", "0"}}));
    FBKNN_F::KnnFile("clear", QString());
    ADRRB* w = open("DBT");
    EXPECT_LE(w->VrrKey, 0);
    EXPECT_FALSE(w->fraInfo[2]->isVisibleTo(w));
    closeWindow(w);
    FBKNN_F::KnnFile("clear", QString());
}
