// The credit clearing grids and the clearing list print: the list with its group
// columns and proposal, the detail rows of the current receipt, inputs read back and
// recalculated, and the list printed as the grid shows it.
#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrnTestSupport.h"
#include "../../receipts/PaymentTestSupport.h"

#include "FIBU_U.h"
#include "Globals.h"
#include "Grid.h"
#include "RBX_U.h"
#include "dlgAdrVrr.h"

#include <QLineEdit>

using paytest::BookYear;
using rbxtest::PostDir;

namespace {

// A person of a group of client 1 in 2024 with receipts only appended to the book.
struct VrrPerson : PostDir {
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, BookYear};
    rt::test::Restore<int> rbJahr{RBX_U::RbJahr, BookYear};
    rt::test::Restore<int> rbMonat{RBX_U::RbMonat, 0};
    rt::test::Restore<QString> rbDatum{RBX_U::RbDatum, "20.03.24"};
    rt::test::Restore<QWidget*> caller{CallerForm, nullptr};
    QString grp;
    int adr = 0, count = 0;
    explicit VrrPerson(const QString& group = "DBT") : grp(group)
    {
        MDT_F::MdtNr = 1;
        adr = PostDir::address(group, "KD001", "Kunde", "Karl");
        RBX_F::RbHead.Gruppe = group;
        ADR_F::AdrHead.Grp = group;
        ADR_F::AdrHead.AktRec = qint16(adr);
    }
    int receipt(double gross, const QString& subject = "Rechnung")
    {
        RBX_F::RbRecord r = paytest::receipt("R-" + QString::number(++count), adr, gross, 0);
        r.Betreff = subject;
        return paytest::append(grp, r);
    }
    // The dialog's rows loaded and shown, as its first activation does.
    void load(dlgAdrVrr& d) const
    {
        d.AdrTyp = grp;
        d.AdrIdx = adr;
        d.VrrLoad();
    }
};

class VrrPrint : public PrnTest {};

} // namespace

TEST(VrrList, ColumnsProposalAndDetail)
{
    VrrPerson p;
    p.receipt(300);
    p.receipt(200);
    p.receipt(-100);
    dlgAdrVrr d;
    p.load(d);
    const QStringList titles = {"Datum", "Beleg", "Betreff", "VRR/Sum", "WVK", "UGR2", "UMS", "", "VRR/Rest", "ReIdx"};
    for (int c = 0; c < dlgAdrVrr::Cols; ++c) EXPECT_EQ(d.flxgLst->text(0, c), titles[c]) << c;
    ASSERT_EQ(d.flxgLst->rows(), 3);
    EXPECT_EQ(d.ListLeer, 0);
    const QStringList row1 = {"01.03.24", "R-1", "Rechnung", "100,00", "0,00", "0,00", "100,00", "", "0,00", "1"};
    const QStringList row2 = {"01.03.24", "R-2", "Rechnung", "0,00", "0,00", "0,00", "0,00", "", "0,00", "2"};
    for (int c = 0; c < dlgAdrVrr::Cols; ++c) {
        EXPECT_EQ(d.flxgLst->text(1, c), row1[c]) << c;
        EXPECT_EQ(d.flxgLst->text(2, c), row2[c]) << c;
    }
    EXPECT_EQ(d.txtParm[2]->text(), "100,00 EUR");
    // The detail grid of row 1: Soll, Gezahlt, Rest.
    EXPECT_EQ(d.flxgBel->text(0, 0), "01.03.24");
    EXPECT_EQ(d.flxgBel->text(0, 4), "WVK");
    EXPECT_EQ(d.flxgBel->text(1, 0), "Soll");
    EXPECT_EQ(d.flxgBel->text(1, 3), "300,00");
    EXPECT_EQ(d.flxgBel->text(2, 0), "Gezahlt");
    EXPECT_EQ(d.flxgBel->text(2, 3), "0,00");
    EXPECT_EQ(d.flxgBel->text(3, 0), "Rest");
    EXPECT_EQ(d.flxgBel->text(3, 6), "300,00");
    d.flxgLst->setRow(2);
    EXPECT_EQ(d.flxgBel->text(1, 1), "R-2");
}

TEST(VrrList, NoReceiptsLeaveOneEmptyRow)
{
    VrrPerson p;
    p.receipt(-40);
    dlgAdrVrr d;
    p.load(d);
    EXPECT_EQ(d.flxgLst->rows(), 2);
    EXPECT_EQ(d.ListLeer, -1);
    EXPECT_EQ(d.flxgLst->text(1, 3), "");
}

TEST(VrrList, InputReadBackAndRecalculated)
{
    VrrPerson p;
    p.receipt(300);
    p.receipt(200);
    p.receipt(-100);
    dlgAdrVrr d;
    p.load(d);
    d.flxgLst->setText(1, 6, "40,00");
    d.ListRead(1);
    d.VrrCalcShow();
    EXPECT_EQ(d.flxgLst->text(1, 3), "40,00");
    EXPECT_EQ(d.flxgLst->text(1, 8), "60,00");
    EXPECT_EQ(d.flxgLst->text(2, 3), "60,00");
    EXPECT_EQ(d.flxgLst->text(2, 6), "60,00");
    EXPECT_EQ(d.flxgLst->text(2, 8), "0,00");
}

TEST_F(VrrPrint, ListAsTheGridShowsIt)
{
    VrrPerson p;
    p.receipt(300, "Miete $2 März");
    p.receipt(200);
    p.receipt(50);
    p.receipt(-100);
    dlgAdrVrr d;
    p.load(d);
    // An input not booked yet prints as shown; row 2 keeps a proposal of 0, the last
    // row takes what is left up to its rest.
    d.flxgLst->setText(1, 6, "30,00");
    d.ListRead(1);
    d.VrrCalcShow();
    d.VrrListPrint();
    const QString body = bodyText();
    QV_PRN::PrnEnd(0);

    const QStringList lines = body.split("\r\n");
    QStringList rows;
    for (const QString& l : lines) {
        if (!l.startsWith("01.03.24")) continue;
        rows << l;
        EXPECT_EQ(l.size(), 129) << l.toStdString();
    }
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].simplified(), "01.03.24 R-2 Rechnung 0,00 0,00 0,00 0,00 70,00");
    EXPECT_EQ(rows[2].simplified(), "01.03.24 R-3 Rechnung 50,00 0,00 0,00 50,00 20,00");
    const QString text = pdf::text(tmp.filePath("out.pdf"), 1);
    EXPECT_TRUE(text.contains("Verrechnungen")) << text.toStdString();
    EXPECT_TRUE(text.contains("Miete $2 März")) << "a subject with $ prints as typed";
    EXPECT_TRUE(text.contains("VRR/Rest"));
    EXPECT_TRUE(text.contains("30,00"));
    EXPECT_FALSE(text.contains("100,00")) << "the proposal replaced by the input";
}
