// The person account window's list panel on accounts loaded from fixture books:
// paging, empty grid rows, the sums row and its balance word, which edit boxes open
// and where the focus lands, write-back after an edit, inserting and deleting rows.
#include "ADRKTO.h"
#include "Globals.h"
#include "Grid.h"
#include "KtoTestSupport.h"
#include "OBJ_F.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace ktotest;

namespace {

// An open window on the account of address 1 of the books, months from..12.
void open(ADRKTO& w, const QString& grp, int from = 1, int autoBalance = 0)
{
    w.AdrTyp = grp;
    w.KtoMdt = Mdt;
    w.KtoJahr = w.KtoJahrBis = Year;
    w.KtoMntAb = from;
    w.KtoMntBis = 12;
    w.KtoAdrIdx = 1;
    w.AutoAusgleich = autoBalance;
    ASSERT_EQ(w.KtoLoad(Mdt, Year, 1), QV_STD::Read::Found);
    w.InitGrids();
    w.ListInit();
    w.ListShow();
    w.SumShow();
}

// A tenant with 59 receipts: 60 rows with the carry-forward row.
void sixtyRows(KtoBooks& b)
{
    std::vector<RBX_F::RbRecord> list;
    for (int i = 1; i <= 59; ++i)
        list.push_back(receipt(1, day(1 + (i - 1) / 5, 1 + (i - 1) % 5), "R-" + QString::number(i), "Miete", 10 * i, 0));
    b.receipts(list);
}

QString cell(const ADRKTO& w, int gridRow, int col) { return w.flxgLst->text(gridRow, col); }

} // namespace

TEST(KtoGrid, PagingByTheScrollBar)
{
    KtoBooks b("MTR");
    sixtyRows(b);
    ADRKTO w;
    w.resize(900, 600);
    w.show();
    QApplication::processEvents();
    open(w, "MTR");
    const int rows = w.gridRows();
    ASSERT_GE(rows, 6);
    ASSERT_LT(rows, 60);
    ASSERT_EQ(w.KtoLstAnz, 60);
    EXPECT_EQ(w.vscListe->minimum(), 1);
    EXPECT_EQ(w.vscListe->maximum(), 60) << "no extra row while auto-balancing is off";
    EXPECT_EQ(cell(w, 1, 1), "Vortrag");
    EXPECT_EQ(cell(w, 2, 1), "R-1/Miete");

    // The last line of the page, then one below it: the page moves by one.
    w.vscListe->setValue(rows - 1);
    EXPECT_EQ(w.KtoTopZeile, 1);
    w.vscListe->setValue(rows);
    EXPECT_EQ(w.KtoTopZeile, 2);
    EXPECT_EQ(w.KtoAktZeile, rows);
    EXPECT_EQ(cell(w, rows - 1, 1), "R-" + QString::number(rows - 1) + "/Miete");
    EXPECT_EQ(w.flxgLst->row(), rows - 1) << "the current row is the last line";

    // Far down, then up above the first line: the current row becomes the first line.
    w.vscListe->setValue(50);
    EXPECT_EQ(w.KtoTopZeile, 50 - rows + 2);
    w.vscListe->setValue(10);
    EXPECT_EQ(w.KtoTopZeile, 10);
    EXPECT_EQ(cell(w, 1, 1), "R-9/Miete");
    EXPECT_EQ(w.flxgLst->row(), 1);
    EXPECT_EQ(cell(w, 1, 0), "04.02.26");
    EXPECT_EQ(cell(w, 1, 2), "90,00");
    EXPECT_EQ(cell(w, 1, 8), "MTE   ");
}

TEST(KtoGrid, EmptyGridRowsBelowTheLastRow)
{
    KtoBooks b("DBT");
    b.receipts({receipt(1, day(2, 1), "R-1", "eins", 100, 19), receipt(1, day(3, 1), "R-2", "zwei", 50, 0)});
    ADRKTO w;
    open(w, "DBT");
    ASSERT_EQ(w.KtoLstAnz, 3);
    for (int g = 1; g < w.gridRows(); ++g)
        for (int c = 0; c < 9; ++c) EXPECT_EQ(cell(w, g, c).isEmpty(), g > 3) << g << " " << c;
    EXPECT_EQ(w.txtMtrInfo->text(), "Kunde: Vorname Person 1 (001)") << "an empty street or city leaves no separator";
    EXPECT_EQ(w.flxgLst->text(0, 3), "Erlöskonto");
    EXPECT_EQ(w.flxgLst->text(0, 4), "WVK");
    EXPECT_EQ(w.flxgSum->text(0, 0), "DM ");
    EXPECT_EQ(w.flxgSum->text(0, 2).size(), 12);
    EXPECT_EQ(w.flxgSum->text(0, 2).trimmed(), "169,00");

    // No rows at all: every grid row is empty.
    w.KtoLstAnz = 0;
    w.ListInit();
    w.ListShow();
    for (int g = 1; g < w.gridRows(); ++g) EXPECT_TRUE(cell(w, g, 1).isEmpty()) << g;
    EXPECT_EQ(w.vscListe->maximum(), 1);
}

TEST(KtoGrid, BalanceWordOfTheSumsRow)
{
    struct Case { const char* grp; double total; const char* word; } cases[] = {
        {"DBT", 0.004, "Ausgleich"}, {"KRD", 0.004, "Ausgleich"}, {"DBT", -0.01, "Guthaben"},
        {"KRD", -0.01, "Verbindlichkeit"}, {"DBT", 5, "Forderung"}, {"KRD", 5, "Guthaben"},
        {"MTR", -0.004, "Ausgleich"},
    };
    ADRKTO w;
    for (const Case& c : cases) {
        w.AdrTyp = c.grp;
        w.KtoLst[0].Betrag = c.total;
        w.SumShow();
        EXPECT_EQ(w.flxgSum->text(0, 1), QString::fromUtf8(c.word)) << c.grp << " " << c.total;
    }
}

TEST(KtoGrid, WhichFieldsOpenAndWhereTheFocusLands)
{
    struct Case {
        int option;
        const char* art;
        int from;
        const char* open;   // boxes 0..6, "1" open
        int focus;
    } cases[] = {
        {-1, "V", 1, "1111111", 0}, {-1, "R", 1, "1111111", 0}, {-1, " ", 4, "1111111", 0},
        {0, "V", 1, "0011111", 2},  {0, "V", 4, "0010000", 2},  {0, "R", 1, "0001111", 3},
        {0, "Z", 4, "0001111", 3},  {0, "J", 1, "0001111", 3},  {0, " ", 1, "0001111", 3},
    };
    KtoBooks b("MTR");
    b.receipts({receipt(1, day(5, 2), "R-1", "Mai", 100, 0)});
    for (const Case& c : cases) {
        ADRKTO w;
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        open(w, "MTR", c.from, c.option);
        ASSERT_GE(w.KtoLstAnz, 2);
        w.KtoLst[2].Art = c.art;
        w.vscListe->setValue(2);
        w.KtoEditModus = 1;
        w.ListEdit("start", w.KtoAktZeile);
        QApplication::processEvents();
        QString open;
        for (int i = 0; i <= 6; ++i) open += w.txtEdit[i]->isVisibleTo(&w) ? "1" : "0";
        const std::string at = std::to_string(c.option) + " '" + c.art + "' from " + std::to_string(c.from);
        EXPECT_EQ(open, c.open) << at;
        EXPECT_EQ(QApplication::focusWidget(), w.txtEdit[c.focus]) << at;
        EXPECT_EQ(w.KtoStatus, 11) << at;
        EXPECT_EQ(w.cmdKeys[0]->text(), "&Abbruch") << at;
        EXPECT_EQ(w.cmdKeys[1]->text().remove('&'), "Ok") << at;
        EXPECT_FALSE(w.cmdKeys[2]->isEnabled()) << at;
        EXPECT_FALSE(w.vscListe->isEnabled()) << at;
        EXPECT_EQ(w.txtEdit[4]->text(), "0,00") << at;
        // Cancelled, the row is as it was and back in the sums.
        const double total = w.KtoLst[0].Betrag;
        w.cmdKeys_Click(0);
        EXPECT_EQ(w.KtoStatus, 0) << at;
        EXPECT_EQ(w.cmdKeys[0]->text(), "&Schließen") << at;
        EXPECT_EQ(w.cmdKeys[1]->text(), "&Parameter") << at;
        EXPECT_TRUE(w.cmdKeys[2]->isEnabled()) << at;
        EXPECT_DOUBLE_EQ(w.KtoLst[0].Betrag, total + 100) << at;
        for (int i = 0; i <= 6; ++i) EXPECT_FALSE(w.txtEdit[i]->isVisibleTo(&w)) << at;
        EXPECT_EQ(QApplication::focusWidget(), w.vscListe) << at;
    }
}

// With auto-balancing off, a changed column 4 of a receipt row makes column 3 the rest
// and goes into the receipt in its book.
TEST(KtoGrid, EditWritesTheSplitBack)
{
    KtoBooks b("MTR");
    b.receipts({receipt(1, day(3, 1), "R-1", "Miete", 500, 0, {{1, 20}})});
    ADRKTO w;
    w.show();
    open(w, "MTR");
    w.vscListe->setValue(2);
    w.cmdKeys_Click(2);
    ASSERT_EQ(w.KtoStatus, 11);
    w.txtEdit[4]->setText("80,00");
    w.cmdKeys_Click(1);
    const KtoLstRow& r = w.KtoLst[2];
    EXPECT_DOUBLE_EQ(r.Grp2, 80);
    EXPECT_DOUBLE_EQ(r.Grp1, 420);
    EXPECT_DOUBLE_EQ(r.Betrag, 500);
    EXPECT_EQ(cell(w, 2, 3), "420,00");
    EXPECT_DOUBLE_EQ(w.KtoLst[0].Grp2, 80);
    EXPECT_DOUBLE_EQ(w.KtoLst[2].SaldGrp1, 420);
    RBX_F::RbFile("close", 0, 0, 0);
    RBX_F::RbHead.Gruppe = "MTR";
    RBX_F::RbFile("get", Mdt, Year, 1);
    EXPECT_DOUBLE_EQ(RBX_F::Rb.GrpBtg[1], 80);
    EXPECT_DOUBLE_EQ(RBX_F::Rb.GrpBtg[0], 420);
    EXPECT_DOUBLE_EQ(RBX_F::Rb.Brutto, 500);

    // With auto-balancing on the edit stays in the window.
    ADRKTO on;
    on.show();
    open(on, "MTR", 1, -1);
    on.vscListe->setValue(2);
    on.cmdKeys_Click(2);
    on.txtEdit[4]->setText("10,00");
    on.cmdKeys_Click(1);
    EXPECT_DOUBLE_EQ(on.KtoLst[2].Grp2, 10);
    RBX_F::RbFile("close", 0, 0, 0);
    RBX_F::RbFile("get", Mdt, Year, 1);
    EXPECT_DOUBLE_EQ(RBX_F::Rb.GrpBtg[1], 80);
}

TEST(KtoGrid, InsertAndDeleteRows)
{
    KtoBooks b("DBT");
    b.receipts({receipt(1, day(2, 1), "R-1", "eins", 100, 0), receipt(1, day(3, 1), "R-2", "zwei", 50, 0)});
    ADRKTO w;
    w.show();
    open(w, "DBT", 1, -1);
    ASSERT_EQ(w.KtoLstAnz, 3);
    EXPECT_EQ(w.vscListe->maximum(), 4) << "the place behind the last row takes a new one";

    // "&Ok" on a new row without typing keeps an empty row.
    w.vscListe->setValue(4);
    w.cmdKeys_Click(2);
    EXPECT_EQ(w.KtoLstAnz, 4);
    EXPECT_EQ(w.KtoEditModus, 2);
    w.cmdKeys_Click(1);
    EXPECT_EQ(w.KtoLstAnz, 4);
    EXPECT_TRUE(w.KtoLst[4].Datum.isNull());
    EXPECT_EQ(w.KtoLst[4].Art.str(), " ");
    EXPECT_DOUBLE_EQ(w.KtoLst[4].Betrag, 0);
    EXPECT_EQ(w.KtoEditModus, 0);

    // "&Abbruch" on an inserted row removes it without a question.
    w.vscListe->setValue(2);
    w.RowInsert(w.KtoAktZeile);
    EXPECT_EQ(w.KtoLstAnz, 5);
    EXPECT_EQ(w.KtoLst[3].Text.trimmed(), "R-1/eins");
    {
        rt::test::MsgScript none;
        w.cmdKeys_Click(0);
    }
    EXPECT_EQ(w.KtoLstAnz, 4);
    EXPECT_EQ(w.KtoLst[2].Text.trimmed(), "R-1/eins");
    EXPECT_DOUBLE_EQ(w.KtoLst[0].Betrag, 150);

    // Delete asks, No is the default and keeps the row; Yes removes it and the sums and
    // balances follow.
    int row = 2;
    {
        rt::test::MsgScript boxes{{"Soll die Zeile wirklich gelöscht werden?", rt::Answer::No}};
        w.RowDelete(row);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Löschung Position");
        EXPECT_EQ(boxes.seen()[0].style, rt::YesNo | rt::Question | rt::DefaultButton2);
    }
    EXPECT_EQ(w.KtoLstAnz, 4);
    {
        rt::test::MsgScript boxes{{"Soll die Zeile wirklich gelöscht werden?", rt::Answer::Yes}};
        w.RowDelete(row);
    }
    EXPECT_EQ(w.KtoLstAnz, 3);
    EXPECT_EQ(w.KtoLst[2].Text.trimmed(), "R-2/zwei");
    EXPECT_DOUBLE_EQ(w.KtoLst[0].Betrag, 50);
    EXPECT_DOUBLE_EQ(w.KtoLst[2].SaldBetrag, 50);
    EXPECT_EQ(w.flxgSum->text(0, 2).trimmed(), "50,00");
    EXPECT_EQ(cell(w, 2, 1), "R-2/zwei");

    // A row whose text holds a NUL character opens as the empty row.
    w.KtoLst[2].Text = QString("R-2") + QChar(0);
    w.vscListe->setValue(2);
    w.KtoEditModus = 1;
    w.ListEdit("start", 2);
    EXPECT_EQ(w.KtoLst[2].Art.str(), " ");
    EXPECT_TRUE(w.txtEdit[1]->text().isEmpty());
    EXPECT_EQ(w.txtEdit[2]->text(), "0,00");
    w.cmdKeys_Click(0);
    EXPECT_DOUBLE_EQ(w.KtoLst[0].Betrag, 0) << "the replaced row counts no more";

    // At 499 rows an insert does nothing.
    w.KtoLstAnz = KtoCalc::KtoMax;
    w.KtoEditModus = 0;
    w.RowInsert(3);
    EXPECT_EQ(w.KtoLstAnz, KtoCalc::KtoMax);
    EXPECT_EQ(w.KtoEditModus, 0);
    EXPECT_EQ(w.KtoStatus, 0);
}

TEST(KtoGrid, TenantChoiceFromTheRentalObject)
{
    KtoBooks b("MTR", 2);
    OBJ_F::ObjFile("open", Mdt);
    OBJ_F::ObjFile("get", Mdt, 0);
    OBJ_F::ObjHead.Anzahl = 2;
    OBJ_F::ObjFile("put", Mdt, 0);
    OBJ_F::ObjFile("init", Mdt);
    OBJ_F::ObjFile("put", Mdt, 1);
    OBJ_F::ObjUnit.MtrNr[0] = 2;
    OBJ_F::ObjUnit.MtrVon[0] = day(1, 1, 120);
    OBJ_F::ObjFile("put", Mdt, 2);
    OBJ_F::ObjFile("close", Mdt);
    ADRKTO w;
    w.AdrTyp = "MTR";
    w.cboAdress->addItem("alt");
    w.AdrListFill();
    ASSERT_EQ(w.cboAdress->count(), 1);
    EXPECT_EQ(w.cboAdress->currentText(), "002 - Person 2, Vorname (01.01.20-)");
    EXPECT_EQ(w.cboAdress->currentData().toInt(), 2);
    // Other groups keep their choice.
    w.AdrTyp = "DBT";
    w.AdrListFill();
    EXPECT_EQ(w.cboAdress->count(), 1);
    OBJ_F::ObjReset();
}

// A supplier's group columns are headed by the groups its receipts were booked to: a
// receipt split to AUFW shows its share under the expense titles, one split to PROV under
// the commission titles; with no receipts, or both kinds, the build's titles stand.
TEST(KtoGrid, GroupTitlesFollowTheGroupsOfTheReceiptsShown)
{
    auto krd = [](const char* code, const char* nr) {
        RBX_F::RbRecord r = receipt(1, day(2, 1), nr, "Lieferung", 100, 19, {{0, 100}});
        r.UmsCode = code;
        return r;
    };
    struct Case {
        const char* what;
        std::vector<RBX_F::RbRecord> receipts;
        const char *col3, *col4, *col5;
    } cases[] = {
        {"none", {}, "Aufwandkonto", "AGR1", "AGR2"},
        {"split to AUFW", {krd("AUFW", "R-1")}, "Aufwandkonto", "AGR1", "AGR2"},
        {"split to PROV", {krd("PROV", "R-1")}, "Provision", "PSTR", "AGR2"},
        {"both kinds", {krd("PROV", "R-1"), krd("AUFW", "R-2")}, "Aufwandkonto", "AGR1", "AGR2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KtoBooks b("KRD");
        if (!c.receipts.empty()) b.receipts(c.receipts);
        ADRKTO w;
        open(w, "KRD");
        EXPECT_EQ(w.flxgLst->text(0, 3), QString::fromUtf8(c.col3));
        EXPECT_EQ(w.flxgLst->text(0, 4), QString::fromUtf8(c.col4));
        EXPECT_EQ(w.flxgLst->text(0, 5), QString::fromUtf8(c.col5));
        EXPECT_EQ(w.flxgLst->text(0, 6), "VSt");
        if (c.receipts.size() == 1) {
            EXPECT_EQ(cell(w, 2, 3), "-100,00") << "the share stands under the first group";
        }
    }
}
