// The settlement over a receipt or payment book that does not read: no figure, no
// re-posting, the book left byte for byte and the settlement's one box naming it.
#include "AbrTestSupport.h"
#include "BookDamage.h"
#include "ToldBoxes.h"

#include "ADRABR_post.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using abrtest::AbrDir;
using abrtest::beleg;
using abrtest::zahlung;
using rbxtest::BookYear;
using rbxtest::journal;
using rt::PackedDate;

namespace {

const PackedDate Feb10{124, 2, 10}, Mar1{124, 3, 1}, Mar5{124, 3, 5}, Mar10{124, 3, 10}, Mar31{124, 3, 31};

// A receipt paid in March with a payment record, as the payment booking leaves it.
RBX_F::RbRecord paid(RBX_F::RbRecord r, double amount)
{
    r.AdrIdx = 1;
    r.Bezahlt = amount;
    r.ZahlDatum = Mar10;
    QV_STD::BitSet(r.Status, RBX_F::RbPaidHasRecord);
    return r;
}

RBX_F::ZbRecord payment(int belIdx, const RBX_F::RbRecord& r, double amount)
{
    RBX_F::ZbRecord z = zahlung(Mar10, belIdx, r.BelDatum, amount);
    z.BelNr = r.BelNr;
    z.AdrIdx = 1;
    return z;
}

// Tenants' books of March 2024: the March rent 230,80 and the February rent 150,00,
// each partly or wholly paid in March. Whole, the settlement re-posts the difference.
struct Tenants : AbrDir {
    AbrPost a;
    Tenants() : AbrDir("MTR")
    {
        writeList("UMSK", {{"MTE", "Miete", "8105", "8105", "0", "1"}, {"ERL", "Erlöse 19%", "8400", "8400", "1", "1"}});
        a.AdrTyp = "MTR";
        a.AutoIstFlag = -1;
        const RBX_F::RbRecord march = paid(beleg(Mar5, "MTE", 230.80, 0), 80.00);
        const RBX_F::RbRecord february = paid(beleg(Feb10, "MTE", 150.00, 0), 150.00);
        receipts(BookYear, {march, february});
        payments(BookYear, {payment(1, march, 80.00), payment(2, february, 150.00)});
        rbxtest::reset();
    }
    QString book(const char* kind) const { return year(1, BookYear, QString(kind) + "MTR24.001"); }
};

bool allZero(const AbrCalc& a)
{
    auto zero = [](const AbrWert& w) { return w.Netto == 0 && w.Ust == 0 && w.Brutto == 0; };
    for (const auto* t : {&a.UmsSoll, &a.UmsIst, &a.UmsDiff, &a.ZeWerte})
        for (const AbrWert& w : *t)
            if (!zero(w)) return false;
    for (const AbrWert* w : {&a.SollSum, &a.IstSum, &a.ZeSum, &a.SktSum, &a.AoaSum, &a.AoeSum, &a.KorrSum, &a.DiffSum})
        if (!zero(*w)) return false;
    return RBX_F::RbGrpTab1[0] == 0 && RBX_F::RbGrpTab2[0] == 0;
}

// The files that differ between two listings (toldtest::filesUnder), by name.
QStringList changed(const std::map<QString, QByteArray>& before, const std::map<QString, QByteArray>& after)
{
    QStringList l;
    for (const auto& [path, bytes] : after)
        if (!before.count(path) || before.at(path) != bytes) l << path;
    for (const auto& [path, bytes] : before)
        if (!after.count(path)) l << path + " (gone)";
    return l;
}

} // namespace

// The books whole: the settlement counts both books and re-posts (what the damaged
// cases below must not do).
TEST(AbrUnread, WholeBooksAreCountedAndRePosted)
{
    Tenants d;
    d.prepare(d.a, Mar1, Mar31);
    toldtest::Boxes boxes;
    ASSERT_EQ(d.a.CalcAbr(), 0) << qPrintable(boxes.all());
    EXPECT_EQ(abrtest::fmt(d.a.SollSum).toStdString(), "230.80/0.00/230.80");
    EXPECT_EQ(abrtest::fmt(d.a.IstSum).toStdString(), "230.00/0.00/230.00");
    EXPECT_EQ(abrtest::fmt(d.a.ZeSum).toStdString(), "230.00/0.00/230.00");
    EXPECT_TRUE(d.a.AbrUnread.isEmpty());
    d.a.BookUmbuchung();
    EXPECT_EQ(journal(3), QStringList{"8105/1410 0.80 *Mietausfall MÄRZ 2024 MTE|8 -0 kst0"});
    EXPECT_TRUE(boxes.texts.isEmpty()) << qPrintable(boxes.all());
}

TEST(AbrUnread, ADamagedBookGivesNoFigureAndPostsNothing)
{
    using namespace bookdamage;
    struct Case {
        const char* kind;   // the book damaged: "RB" or "ZB"
        Damage damage;
    };
    const Case cases[] = {
        {"ZB", {"payment book cut by its last record", cutByLastRecord<RBX_F::ZbRecord>}},
        {"ZB", {"payment book cut inside its last record", cutInsideLastRecord<RBX_F::ZbRecord>}},
        {"ZB", {"payment book cut inside its header", cutInsideHeader}},
        {"ZB", {"payment book header byte flipped", headerByteFlipped<RBX_F::ZbHeadRecord>}},
        {"ZB", {"payment book emptied", emptied}},
        {"RB", {"receipt book cut by its last record", cutByLastRecord<RBX_F::RbRecord>}},
        {"RB", {"receipt book cut inside its last record", cutInsideLastRecord<RBX_F::RbRecord>}},
        {"RB", {"receipt book cut inside its header", cutInsideHeader}},
        {"RB", {"receipt book header byte flipped", headerByteFlipped<RBX_F::RbHeadRecord>}},
        {"RB", {"receipt book emptied", emptied}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage.name);
        Tenants d;
        const QString path = d.book(c.kind);
        QByteArray bytes = rt::test::readAll(path);
        c.damage.apply(bytes);
        rt::test::writeAll(path, bytes);
        const QString native = QFileInfo(path).absoluteFilePath();
        d.prepare(d.a, Mar1, Mar31);
        const auto before = toldtest::filesUnder(d.dir.data());

        toldtest::Boxes boxes;
        EXPECT_EQ(d.a.CalcAbr(), 3);
        EXPECT_TRUE(allZero(d.a));
        EXPECT_TRUE(d.a.AbrUnread.contains(native)) << qPrintable(d.a.AbrUnread);
        const QStringList said = boxes.texts.filter("wurde nicht berechnet");
        EXPECT_EQ(said.size(), 1) << qPrintable(boxes.all());
        for (const QString& box : said)
            EXPECT_TRUE(box.startsWith("Die Abrechnung MÄRZ 2024 wurde nicht berechnet: das "
                                       + QString(QString(c.kind) == "RB" ? "Belegbuch " : "Zahlungsbuch ") + native
                                       + " ist beschädigt."))
                << qPrintable(box);

        // The re-posting over it posts nothing and says so.
        boxes.texts.clear();
        d.a.BookUmbuchung();
        EXPECT_TRUE(journal(3).isEmpty()) << qPrintable(journal(3).join('\n'));
        EXPECT_EQ(boxes.texts.size(), 1) << qPrintable(boxes.all());
        for (const QString& box : boxes.texts)
            EXPECT_TRUE(box.contains(native) && box.endsWith("Es wurde nichts gebucht.")) << qPrintable(box);
        rbxtest::reset();
        EXPECT_EQ(changed(before, toldtest::filesUnder(d.dir.data())).join(" ").toStdString(), "");
    }
}
