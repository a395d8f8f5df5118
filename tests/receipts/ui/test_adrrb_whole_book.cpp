// The receipt book window's lists over a book larger than a settlement may list: the
// receipt list and the payment list hold the whole book, and the last receipt is shown,
// printed and cancelled there.
#include "AdrRbOpsSupport.h"

#include "Codec.h"
#include "Grid.h"
#include "dlgAdrReList.h"
#include "dlgAdrZaList.h"

#include <QPushButton>
#include <QScrollBar>

using namespace RBX_F;
using namespace rbops;
using rt::Answer;
using rt::test::MsgScript;

namespace {

constexpr int Count = 12000;   // more than the 9,999 a settlement lists

// Writes the customers' receipt book (R-1..R-count, unposted) and a payment book of
// count payments, as files: appending them one by one would take long. The last receipt
// has no payment (a receipt with payments can't be cancelled); R-1 has two.
void writeBooks(const rbxtest::PostDir& d, int count)
{
    RbHeadRecord rh;
    rh.Gruppe = "DBT";
    rh.Jahr = qint16(Y);
    rh.AnzDat = qint16(count);
    rh.AnzSatz = rh.AnzDat;
    rh.AktPos = 1;
    ZbHeadRecord zh;
    zh.Gruppe = "DBT";
    zh.Jahr = qint16(Y);
    zh.AnzDat = qint16(count);
    QByteArray rb = rt::encodeRecord(rh), zb = rt::encodeRecord(zh);
    for (int i = 1; i <= count; ++i) {
        RbRecord r;
        r.BelNr = QString("R-%1").arg(i);
        r.BelDatum = rt::PackedDate(Y, 3, 1 + i % 28);
        r.Name = QString("Kunde %1").arg(i);
        r.Netto = 10.0;
        r.Brutto = 10.0;
        r.Bezahlt = i == count ? 0.0 : i == 1 ? 2.0 : 1.0;
        rh.AnzOP = qint16(rh.AnzOP + 1);
        rb += rt::encodeRecord(r);
        ZbRecord z;
        z.BelIdx = qint16(i == count ? 1 : i);
        z.BelNr = i == count ? QString("R-1") : r.BelNr.str();
        z.BelDatum = i == count ? rt::PackedDate(Y, 3, 1 + 1 % 28) : r.BelDatum;
        z.ZahlDatum = rt::PackedDate(Y, 3, 28);
        z.Betrag = 1.0;
        zb += rt::encodeRecord(z);
    }
    rh.SaldoOP = 9.0 * count;
    rb.replace(0, rt::recordSize<RbHeadRecord>(), rt::encodeRecord(rh));
    ASSERT_TRUE(rt::test::writeAll(d.year(1, Y, "RBDBT24.001"), rb));
    ASSERT_TRUE(rt::test::writeAll(d.year(1, Y, "ZBDBT24.001"), zb));
}

// The receipt number in the grid row of list position p.
QString shownAt(const RbListDialog& d, int p)
{
    const int row = p - d.F() + 1;
    return row >= 1 && row < d.flxGLst->rows() ? d.flxGLst->text(row, 0).trimmed() : QString("<not shown>");
}

} // namespace

TEST(AdrRbWholeBook, TheLastOfTwelveThousandReceiptsIsListedAndCancelled)
{
    OpsEnv e;
    writeBooks(e, Count);
    ADRRB* w = e.open("DBT");
    ASSERT_EQ(w->vscData->maximum(), Count);

    bool driven = false;
    int listed = 0, last = 0;
    QString shown;
    {
        auto watch = whenModal<dlgAdrReList>(driven, [&](dlgAdrReList* d) {
            listed = d->N();
            last = RbGrpTab1[std::size_t(Count)];
            d->vscListe_Change(Count);
            shown = shownAt(*d, Count);
            MsgScript boxes{{"R-12000", Answer::Yes}};
            QTest::keyClick(d->vscListe, Qt::Key_L);
            EXPECT_TRUE(boxes.done());
            EXPECT_EQ(d->N(), Count - 1);
        });
        w->cmdKeys[6]->click();
    }
    ASSERT_TRUE(driven);
    EXPECT_EQ(listed, Count);
    EXPECT_EQ(last, Count);
    EXPECT_EQ(shown, "R-12000");
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzDat, Count - 1);
    RbFile("get", 1, Y, Count - 1);
    EXPECT_EQ(Rb.BelNr.trimmed(), "R-11999");
}

TEST(AdrRbWholeBook, ThePaymentListHoldsTheWholePaymentBook)
{
    OpsEnv e;
    writeBooks(e, Count);
    ADRRB* w = e.open("DBT");
    bool driven = false;
    int listed = 0;
    QString shown;
    {
        auto watch = whenModal<dlgAdrZaList>(driven, [&](dlgAdrZaList* d) {
            listed = d->N();
            d->vscListe_Change(Count);
            shown = shownAt(*d, Count);
        });
        w->cmdKeys[7]->click();
    }
    ASSERT_TRUE(driven);
    EXPECT_EQ(listed, Count);
    EXPECT_EQ(RbGrpTab2[std::size_t(Count)], Count);
    EXPECT_EQ(shown, "R-1") << "the book's last payment is R-1's second";
}
