// The receipt book window's maintenance: the reorganisation at activation and from the
// menu, its report of corrected payment links, another copy working on the book, the
// restore, the carry-forward question and the print of the window's image.
#include "../../documents/ui/PdfSupport.h"
#include "AdrRbOpsSupport.h"

#include "PrnGlobals.h"
#include "PrintDevice.h"
#include "Windows.h"
#include "dlgDrCopy.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace RBX_F;
using namespace rbops;
using rt::Answer;
using rt::test::MsgScript;

namespace {

void receipt(const QString& nr, int day)
{
    Rb = RbRecord();
    Rb.BelNr = nr;
    Rb.BelDatum = rt::PackedDate(Y, 3, day);
    Rb.Netto = 10.0 * day;
    RbFile("newdat", 1, Y, 0);
}

void payment(int link, const QString& nr, int day)
{
    Zb = ZbRecord();
    Zb.BelIdx = qint16(link);
    Zb.BelNr = nr;
    Zb.BelDatum = rt::PackedDate(Y, 3, day);
    Zb.ZahlDatum = rt::PackedDate(Y, 3, 28);
    Zb.Betrag = 1;
    ZbFile("newdat", 1, Y, 0);
}

int receiptCount()
{
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    const int n = RbHead.AnzDat;
    RbFile("close", 1, Y, 0);
    return n;
}

QList<int> links()
{
    QList<int> l;
    ZbHead.Gruppe = "DBT";
    ZbFile("get", 1, Y, 0);
    const int n = ZbHead.AnzDat;
    for (int i = 1; i <= n; ++i) {
        ZbFile("get", 1, Y, i);
        l << Zb.BelIdx;
    }
    ZbFile("close", 1, Y, 0);
    return l;
}

// An empty receipt first (dropped by a reorganisation), then.
void bookWithAnEmptyReceipt()
{
    RbHead.Gruppe = "DBT";
    ZbHead.Gruppe = "DBT";
    Rb = RbRecord();
    Rb.BelDatum = rt::PackedDate(Y, 3, 1);
    RbFile("newdat", 1, Y, 0);
    receipt("R-1", 2);
    receipt("R-2", 3);
    RbFile("close", 1, Y, 0);
}

} // namespace

// Payment links that a dropped receipt moved and one that was wrong before: the count
// of both is reported once; the next activation finds nothing and shows no box.
TEST(AdrRbMaint, ActivationReportsTheCorrectedLinks)
{
    struct Case {
        bool emptyFirst;
        QList<int> before;
        const char* box;   // nullptr: no box
        QList<int> after;
    } cases[] = {
        {false, {1, 2}, nullptr, {1, 2}},
        {false, {2, 2}, "Korrekturen: 1", {1, 2}},
        {true, {2, 3}, "Korrekturen: 2", {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box ? c.box : "none");
        OpsEnv e;
        if (c.emptyFirst) {
            bookWithAnEmptyReceipt();
        } else {
            RbHead.Gruppe = "DBT";
            receipt("R-1", 2);
            receipt("R-2", 3);
            RbFile("close", 1, Y, 0);
        }
        ZbHead.Gruppe = "DBT";
        payment(c.before[0], "R-1", 2);
        payment(c.before[1], "R-2", 3);
        ZbFile("close", 1, Y, 0);
        {
            MsgScript boxes;
            if (c.box) boxes.add({c.box});
            ADRRB* w = e.open("DBT");
            EXPECT_TRUE(boxes.done());
            EXPECT_EQ(w->txtInfo[2]->text(), "2");
            EXPECT_EQ(w->vscData->maximum(), 2);
        }
        EXPECT_EQ(links(), c.after);
        e.win->Form_Activate();   // nothing left to correct: no box
        EXPECT_EQ(links(), c.after);
    }
}

// The menu's reorganisation asks first; an empty book says so and runs nothing, also
// not at activation.
TEST(AdrRbMaint, MenuReorganisationAsksAndAnEmptyBookSaysSo)
{
    OpsEnv e;
    ADRRB* w = e.open("DBT");
    {
        MsgScript boxes{{"Es sind keine Daten angelegt!"}};
        w->MenuCmd(1, 0);
        EXPECT_TRUE(boxes.done());
    }
    w->close();
    bookWithAnEmptyReceipt();
    RbHead.Gruppe = "DBT";
    // Put the empty receipt back behind the window's back: the menu finds it.
    w = e.open("DBT");
    EXPECT_EQ(receiptCount(), 2);
    Rb = RbRecord();
    Rb.BelDatum = rt::PackedDate(Y, 3, 1);
    RbHead.Gruppe = "DBT";
    RbFile("newdat", 1, Y, 0);
    RbFile("get", 1, Y, 0);
    {
        MsgScript boxes{{"Start Reorganisation?", Answer::Cancel}};
        w->MenuCmd(1, 0);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(receiptCount(), 3);
    RbFile("get", 1, Y, 0);
    {
        MsgScript boxes{{"Start Reorganisation?", Answer::Ok}};
        w->MenuCmd(1, 0);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(receiptCount(), 2);
    EXPECT_EQ(w->txtInfo[2]->text(), "2");
}

// Another copy edits a receipt of the book: activating the window does not reorganise
// and shows no box; once the edit ends, the next activation does.
TEST(AdrRbMaint, NoReorganisationWhileAnotherCopyEditsAReceipt)
{
    OpsEnv e;
    bookWithAnEmptyReceipt();
    auto other = rt::test::spawnHelper("rbx-lock", e.dir, QStringList{"RB", "DBT", "1", QString::number(Y), "3"});
    ASSERT_TRUE(other->ready());
    ADRRB* w = e.open("DBT");
    EXPECT_EQ(receiptCount(), 3);
    EXPECT_EQ(w->txtInfo[2]->text(), "3");
    EXPECT_EQ(other->send("release"), "released");
    w->Form_Activate();
    other->finish();
    EXPECT_EQ(receiptCount(), 2);
    EXPECT_EQ(w->txtInfo[2]->text(), "2");
}

// Another copy holds the book's header: the window's activation skips the
// reorganisation without a word, the menu's shows the retry box, and once the other copy
// lets go the menu's run compacts the book.
TEST(AdrRbMaint, TheMenuReorganisationAsksWhileAnotherCopyHoldsTheHeader)
{
    rt::test::NoLockPatience quick;   // the other copy holds on until told
    OpsEnv e;
    bookWithAnEmptyReceipt();
    auto other = rt::test::spawnHelper("rbx-lock", e.dir, QStringList{"RB", "DBT", "1", QString::number(Y), "0"});
    ASSERT_TRUE(other->ready());
    ADRRB* w = nullptr;
    {
        MsgScript none;
        w = e.open("DBT");
    }
    EXPECT_EQ(receiptCount(), 3);
    {
        MsgScript boxes{{"Start Reorganisation?", Answer::Ok}, {"Daten in Bearbeitung!", Answer::Cancel}};
        w->MenuCmd(1, 0);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(receiptCount(), 3);
    EXPECT_EQ(other->send("release"), "released");
    {
        MsgScript boxes{{"Start Reorganisation?", Answer::Ok}};
        w->MenuCmd(1, 0);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(receiptCount(), 2);
    EXPECT_EQ(w->txtInfo[2]->text(), "2");
}

// The restore rebuilds the header from the file: a header that lost its count gets it
// back.
TEST(AdrRbMaint, RestoreRebuildsTheHeader)
{
    OpsEnv e;
    RbHead.Gruppe = "DBT";
    receipt("R-1", 2);
    receipt("R-2", 3);
    RbFile("close", 1, Y, 0);
    ADRRB* w = e.open("DBT");
    {
        MsgScript boxes{{"Prüfung und Wiederherstellung des Belegbuches starten", Answer::Cancel}};
        w->MenuCmd(1, 8);
    }
    {
        MsgScript boxes{{"Prüfung und Wiederherstellung des Belegbuches starten", Answer::Ok},
                        {"Das Belegbuch wurde geprüft und wiederhergestellt."}};
        w->MenuCmd(1, 8);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w->txtInfo[2]->text(), "2");
    EXPECT_EQ(w->State, 0);
}

// The restore as a user runs it from the window the menu opens: its last box says what
// it did, or why it did nothing (with the path of a damaged book, which stays as it is).
struct RestoreCase {
    const char* name;
    const char* book;   // "sound"; "damaged": its header's tag is gone; "held": another
                        // copy holds the whole book; "cut": the file ends before R-2, its
                        // last receipt; "cutInside": it ends inside R-2; "cutLinked": it
                        // ends before R-2, which a payment links
    const char* last;   // the text the last box begins with
};

class AdrRbRestoreSays : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(AdrRbRestoreSays, WhatItDidOrWhyNot)
{
    const RestoreCase c = GetParam();
    const QString book = QString::fromLatin1(c.book);
    rt::test::NoLockPatience quick;   // the other copy holds on until told
    OpsEnv e;
    RbHead.Gruppe = "DBT";
    receipt("R-1", 2);
    receipt("R-2", 3);
    if (book == "cutLinked") {
        ZbHead.Gruppe = "DBT";
        payment(2, "R-2", 3);
        ZbFile("close", 1, Y, 0);
    }
    RbFile("close", 1, Y, 0);
    const QString path = e.year(1, Y, "RBDBT24.001");
    const QString native = QFileInfo(path).absoluteFilePath();
    QByteArray bytes = rt::test::readAll(path);
    ASSERT_EQ(bytes.size(), 3 * 384);
    if (book == "damaged") bytes[0] = 'Z';
    if (book == "cut" || book == "cutLinked") bytes.truncate(2 * 384);
    if (book == "cutInside") bytes.truncate(2 * 384 + 100);
    if (book != "sound" && book != "held") ASSERT_TRUE(rt::test::writeAll(path, bytes));
    const bool cut = book.startsWith("cut");
    std::unique_ptr<rt::test::Helper> other;
    if (book == "held") {
        other = rt::test::spawnHelper("rbx-lock", e.dir, QStringList{"RB", "DBT", "1", QString::number(Y), "-1"});
        ASSERT_TRUE(other->ready());
    }
    {
        // As the menus of the other windows open it.
        MsgScript boxes;
        if (book == "damaged" || cut) boxes.add({"Belegbuch beschädigt: " + native});
        ASSERT_TRUE(Windows::Open(Windows::Target::ADRRB, QStringLiteral("Belegbuch"), QStringLiteral("DBT")));
        EXPECT_TRUE(boxes.done());
    }
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<ADRRB*>(t); w && w->isVisible()) e.win = w;
    ASSERT_TRUE(e.win);
    {
        MsgScript boxes{{"Prüfung und Wiederherstellung des Belegbuches starten", Answer::Ok}};
        if (book == "held") {
            // The book closed and opened again around the restore meets the lock as well.
            boxes.add({"Daten in Bearbeitung!", Answer::Cancel});
            boxes.add({"Daten in Bearbeitung!", Answer::Cancel});
        }
        boxes.add({QString::fromUtf8(c.last)});
        e.win->menuArray(1)->trigger(8);
        EXPECT_TRUE(boxes.done());
        const QString told = boxes.seen().empty() ? QString() : boxes.seen().back().text;
        if (book == "damaged") {
            EXPECT_EQ(told, "Das Belegbuch wurde nicht wiederhergestellt.\r\nDie Datei " + native
                                + " ist beschädigt. Sie bleibt unverändert erhalten.");
        }
        if (book == "held") {
            EXPECT_EQ(told, "Das Belegbuch wurde nicht wiederhergestellt.\r\nDas Belegbuch ist an einem anderen "
                            "Arbeitsplatz in Bearbeitung.");
        }
        if (book == "cut" || book == "cutInside") {
            // The count lost R-2, which nothing links: it counts the one receipt the file
            // holds, and the box says so, with what the book holds as read back.
            EXPECT_TRUE(told.startsWith("Das Belegbuch wurde geprüft und wiederhergestellt.\r\nBelegbuch " + native
                                        + ":\r\nDer Kopf zählte die Nummer 2 ohne Datensatz in der Datei. Sie wird "
                                          "nicht mehr gezählt.\r\nEs enthält 1 Beleg, davon 1 offen mit 20,00"))
                << qPrintable(told);
        }
        if (book == "cutLinked") {
            EXPECT_EQ(told, "Das Belegbuch wurde nicht wiederhergestellt.\r\nDie Datei " + native
                                + " ist beschädigt: der Kopf zählt den Beleg 2 ohne Datensatz in der Datei, und 1 "
                                  "Zahlung verweist darauf. Sie bleibt unverändert erhalten.");
        }
    }
    if (book != "sound" && book != "cut" && book != "cutInside") {
        EXPECT_EQ(rt::test::readAll(path), bytes) << "nothing is written";
    }
    if (book == "cut" || book == "cutInside") {
        // Only the header changed, and the book opens as any sound one: its next receipt
        // takes the place the lost one had.
        const QByteArray after = rt::test::readAll(path);
        EXPECT_EQ(after.size(), bytes.size());
        EXPECT_EQ(after.mid(384), bytes.mid(384));
        const RbHeadRecord h = rt::decodeRecord<RbHeadRecord>(after.left(384));
        EXPECT_EQ(h.AnzDat, 1);
        EXPECT_EQ(h.AnzOP, 1);
        EXPECT_NEAR(h.SaldoOP, 20.0, 0.001);
        EXPECT_EQ(e.win->txtInfo[2]->text(), "1");
        RbHead.Gruppe = "DBT";
        Rb = RbRecord();
        Rb.BelNr = "R-3";
        Rb.BelDatum = rt::PackedDate(Y, 3, 4);
        Rb.Netto = 40;
        EXPECT_EQ(RbFile("newdat", 1, Y, 0), 2);
    }
    EXPECT_EQ(e.win->State, 0);
    if (other) other->finish();
}

INSTANTIATE_TEST_SUITE_P(
    Window, AdrRbRestoreSays,
    ::testing::Values(RestoreCase{"SoundBook", "sound", "Das Belegbuch wurde geprüft und wiederhergestellt."},
                      RestoreCase{"DamagedBook", "damaged", "Das Belegbuch wurde nicht wiederhergestellt."},
                      RestoreCase{"HeldByAnotherCopy", "held", "Das Belegbuch wurde nicht wiederhergestellt."},
                      RestoreCase{"CutByItsLastReceipt", "cut", "Das Belegbuch wurde geprüft und wiederhergestellt."},
                      RestoreCase{"CutInsideItsLastReceipt", "cutInside",
                                  "Das Belegbuch wurde geprüft und wiederhergestellt."},
                      RestoreCase{"CutByAReceiptAPaymentLinks", "cutLinked",
                                  "Das Belegbuch wurde nicht wiederhergestellt."}),
    [](const auto& info) { return std::string(info.param.name); });

// No to the carry-forward leaves the window as it was; Yes runs it and ends in state 0.
TEST(AdrRbMaint, CarryForwardQuestion)
{
    OpsEnv e;
    ADRRB* w = e.open("DBT");
    {
        MsgScript boxes{{"Vorträge der Gruppenumsätze aus dem Vorjahr", Answer::No}};
        w->MenuCmd(1, 5);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w->State, 0);
    EXPECT_TRUE(w->vscData->isEnabled());
    {
        MsgScript boxes{{"Vorträge der Gruppenumsätze aus dem Vorjahr", Answer::Yes}};
        w->MenuCmd(1, 5);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w->State, 0);
    EXPECT_TRUE(w->cmdKeys[1]->isEnabled());
}

// "Beleg-Bild" prints one page of the window's image whatever copies were chosen; a
// cancelled print dialog prints nothing.
TEST(AdrRbMaint, ReceiptPicturePrintsOnePage)
{
    OpsEnv e;
    RbHead.Gruppe = "DBT";
    receipt("R-1", 2);
    RbFile("close", 1, Y, 0);
    QTemporaryDir tmp;
    const QString out = tmp.filePath("bild.pdf");
    pdf::ScopedOutput output(out);
    rt::test::Restore<int> copies(PrnCopies, 0);
    ADRRB* w = e.open("DBT");

    bool driven = false;
    auto drive1 = whenModal<dlgDrCopy>(driven, [](dlgDrCopy* d) { d->cmdKeys[0]->click(); });
    w->MenuCmd(3, 1);
    ASSERT_TRUE(driven);
    EXPECT_FALSE(QFile::exists(out));

    auto drive2 = whenModal<dlgDrCopy>(driven, [](dlgDrCopy* d) {
        EXPECT_TRUE(d->txtInfo->toPlainText().contains("Beleg-Bild"));
        d->txtData[0]->setText("2");
        d->cmdKeys[1]->click();
    });
    w->MenuCmd(3, 1);
    ASSERT_TRUE(driven);
    EXPECT_EQ(pdf::pages(out), 1);
}
