// The period settlement window over a payment book that does not read: its grids show
// no figures, its one box names the book, and neither its re-posting command nor the
// automatic run of the evaluation posts anything.
#include "../AbrTestSupport.h"
#include "../BookDamage.h"
#include "../ToldBoxes.h"

#include "ADRABR.h"
#include "DatePicker.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "RBX_U.h"
#include "Windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using abrtest::AbrDir;
using abrtest::beleg;
using abrtest::zahlung;
using rbxtest::BookYear;
using rbxtest::journal;
using rt::PackedDate;

namespace {

const PackedDate Feb10{124, 2, 10}, Mar5{124, 3, 5}, Mar10{124, 3, 10};

// Tenants' books of March 2024: the March rent paid in part, the February rent paid.
struct Tenants : AbrDir {
    rt::test::Restore<QWidget*> main{MainForm, nullptr};
    rt::test::Restore<QWidget*> caller{CallerForm, nullptr};
    rt::test::Restore<int> sub{SubCall, 0};
    rt::test::Restore<int> rbJahr{RBX_U::RbJahr, 0};
    rt::test::Restore<int> rbMonat{RBX_U::RbMonat, 0};
    ADRABR* w = nullptr;
    Tenants() : AbrDir("MTR")
    {
        MDT_F::MdtFile("close");
        MDT_F::MdtFile("init");
        MDT_F::MdtLast();
        MDT_F::MdtNr = 1;
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.AktJahr = BookYear;
        MDT_F::Mdt.AktMonat = 3;
        MDT_F::Mdt.BuchJahr = BookYear;
        MDT_F::Mdt.BuchMonat = 3;
        MDT_F::MdtFile("put", 1);
        MDT_F::MdtFile("close");
        writeList("UMSK", {{"MTE", "Miete", "8105", "8105", "0", "1"}});
        RBX_F::RbRecord march = beleg(Mar5, "MTE", 230.80, 0), february = beleg(Feb10, "MTE", 150.00, 0);
        for (auto* r : {&march, &february}) {
            r->AdrIdx = 1;
            r->ZahlDatum = Mar10;
            QV_STD::BitSet(r->Status, RBX_F::RbPaidHasRecord);
        }
        march.Bezahlt = 80.00;
        february.Bezahlt = 150.00;
        receipts(BookYear, {march, february});
        RBX_F::ZbRecord z1 = zahlung(Mar10, 1, Mar5, 80.00), z2 = zahlung(Mar10, 2, Feb10, 150.00);
        z1.BelNr = march.BelNr;
        z2.BelNr = february.BelNr;
        z1.AdrIdx = z2.AdrIdx = 1;
        payments(BookYear, {z1, z2});
        rbxtest::reset();
    }
    ~Tenants()
    {
        if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rbxtest::reset();
        MDT_F::MdtFile("close");
        MDT_F::MdtFile("init");
    }
    QString payBook() const { return year(1, BookYear, "ZBMTR24.001"); }
    void damage(bookdamage::Damage d) const
    {
        QByteArray bytes = rt::test::readAll(payBook());
        d.apply(bytes);
        rt::test::writeAll(payBook(), bytes);
    }
    ADRABR* find()
    {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* a = qobject_cast<ADRABR*>(t); a && a->isVisible()) w = a;
        return w;
    }
    // The work window settling March.
    ADRABR* settle()
    {
        EXPECT_TRUE(Windows::Open(Windows::Target::ADRABR, "Periodenabrechnung", group));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        if (!find()) return nullptr;
        w->DTPicker[0]->setValue(QDate(2024, 3, 1));
        w->DTPicker[1]->setValue(QDate(2024, 3, 31));
        QTest::keyClick(w->DTPicker[1]->editor(), Qt::Key_Return);
        return w;
    }
    // The amount cells of the payments' totals line.
    QStringList paymentTotals() const
    {
        return {w->flxGData[3]->text(0, 2), w->flxGData[3]->text(0, 3), w->flxGData[3]->text(0, 4)};
    }
};

const bookdamage::Damage PaymentBookDamages[] = {
    {"cut by its last record", bookdamage::cutByLastRecord<RBX_F::ZbRecord>},
    {"cut inside its last record", bookdamage::cutInsideLastRecord<RBX_F::ZbRecord>},
    {"cut inside its header", bookdamage::cutInsideHeader},
    {"header byte flipped", bookdamage::headerByteFlipped<RBX_F::ZbHeadRecord>},
    {"emptied", bookdamage::emptied},
};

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

// The evaluation's automatic re-posting of March over the damaged payment book: one box
// names the book, nothing is posted and no file changes.
TEST(ADRABRUnread, TheAutomaticRePostingPostsNothing)
{
    for (const bookdamage::Damage& damage : PaymentBookDamages) {
        SCOPED_TRACE(damage.name);
        Tenants t;
        t.damage(damage);
        // The books and journals of the year; the window keeps its own settings beside them.
        const auto before = toldtest::filesUnder(t.year(1, BookYear));
        RBX_U::RbMonat = 3;
        RBX_U::RbJahr = BookYear;
        SubCall = 1;
        toldtest::Boxes boxes;
        ASSERT_TRUE(Windows::Open(Windows::Target::ADRABR, "Periodenabrechnung", "MTR|auto"));
        EXPECT_EQ(SubCall, 0);
        const QStringList said = boxes.texts.filter("Abrechnung MÄRZ 2024 wurde nicht berechnet");
        EXPECT_EQ(said.size(), 1) << qPrintable(boxes.all());
        for (const QString& box : said)
            EXPECT_TRUE(box.contains("das Zahlungsbuch " + QFileInfo(t.payBook()).absoluteFilePath() + " ist beschädigt"))
                << qPrintable(box);
        EXPECT_TRUE(boxes.texts.filter("keine Daten").isEmpty()) << qPrintable(boxes.all());
        EXPECT_TRUE(journal(3).isEmpty()) << qPrintable(journal(3).join('\n'));
        rbxtest::reset();
        EXPECT_EQ(changed(before, toldtest::filesUnder(t.year(1, BookYear))).join(" ").toStdString(), "");
    }
}

// The work window, settled over whole books, counted anew once the payment book is cut:
// the payments' cells go empty instead of showing 0,00, and its re-posting posts nothing.
TEST(ADRABRUnread, TheWorkWindowShowsNoFiguresAndPostsNothing)
{
    Tenants t;
    ADRABR* w = t.settle();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->InputState, 0);
    EXPECT_EQ(t.paymentTotals(), (QStringList{"230,00", "0,00", "230,00"}));

    t.damage({"cut inside its last record", bookdamage::cutInsideLastRecord<RBX_F::ZbRecord>});
    const QByteArray cut = rt::test::readAll(t.payBook());
    {
        toldtest::Boxes boxes;
        w->menuArray(4)->trigger(0);   // the IST option counts the settlement anew
        EXPECT_EQ(boxes.texts.filter("wurde nicht berechnet").size(), 1) << qPrintable(boxes.all());
    }
    EXPECT_EQ(t.paymentTotals(), (QStringList{"", "", ""}));
    EXPECT_EQ(w->flxGData[1]->text(0, 4), "");
    {
        toldtest::Boxes boxes;
        w->cmdKeys[5]->click();   // "Buchen Soll/Ist-Umbuchung"
        ASSERT_EQ(boxes.texts.size(), 1) << qPrintable(boxes.all());
        EXPECT_TRUE(boxes.texts[0].endsWith("Es wurde nichts gebucht.")) << qPrintable(boxes.texts[0]);
    }
    EXPECT_TRUE(journal(3).isEmpty()) << qPrintable(journal(3).join('\n'));
    EXPECT_EQ(rt::test::readAll(t.payBook()), cut);
}
