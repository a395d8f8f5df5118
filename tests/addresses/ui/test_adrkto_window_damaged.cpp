// The person account window over a receipt book that does not read, damaged each way a
// book meets on disk, when the account is opened or shown again: the window names the
// book once, shows no list and goes back to the parameters, so that neither its menu nor
// its buttons offer a check, an entry or a print over the rows it could not load; the
// check asked for all the same compares nothing and writes nothing. With the book whole
// again, Ok shows the account.
#include "../../receipts/BookDamage.h"
#include "KtoWindowSupport.h"

#include "Grid.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

using namespace ktowin;
using bookdamage::Damage;

namespace {

const Damage Damages[] = {
    {"CutByItsLastRecord", bookdamage::cutByLastRecord<RBX_F::RbRecord>},
    {"CutInsideItsLastRecord", bookdamage::cutInsideLastRecord<RBX_F::RbRecord>},
    {"CutInsideItsHeader", bookdamage::cutInsideHeader},
    {"AHeaderByteFlipped", bookdamage::headerByteFlipped<RBX_F::RbHeadRecord>},
    {"Emptied", bookdamage::emptied},
};

// Every box shown, answered Ok or Yes as a user who wants the check would.
struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler h{[this](const rt::DialogRequest& r) {
        texts << r.text;
        return rt::DialogReply{r.text.startsWith("Sollen die Kontensalden") ? rt::Answer::Ok : rt::Answer::Yes, {}, {}};
    }};
    int count(const QString& part) const { return int(texts.filter(part).size()); }
    std::string all() const { return texts.join("\n").toStdString(); }
};

// A customer with R-1 (January, 50,00, paid in February) and R-3 (March, 200,00); the
// clearing account holds what the receipts moved.
struct Books : KtoWinBooks {
    QString clearingFile, book;
    Books() : KtoWinBooks("DBT")
    {
        RBX_F::RbRecord r1 = receipt(1, day(1, 10), "R-1", "Januar", 50, 0);
        r1.Bezahlt = 50;
        receipts({r1, receipt(1, day(3, 10), "R-3", "März", 200, 0)});
        payments({payment(1, day(2, 5), "BANK", 50, "Zahlung", "R-1")});
        clearing(1, {{1, 50}, {3, 200}});
        ADR_F::VrrFile("close", Year);
        clearingFile = year(Year, "DBTVRR26.qvd");
        book = QFileInfo(bookPath("RB")).absoluteFilePath();
    }
    QByteArray damage(const Damage& d) const
    {
        RBX_F::RbFile("close", 0, 0, 0);
        RBX_F::ZbFile("close", 0, 0, 0);
        QByteArray b = fibutest::readAll(book);
        d.apply(b);
        fibutest::writeAll(book, b);
        return b;
    }
};

// The window holds no account: the parameters are put in again, the list hidden, and
// the menus and the buttons that enter, print or check are off.
void expectNoAccount(ADRKTO& w, const char* when)
{
    EXPECT_EQ(w.KtoStatus, 1) << when;
    EXPECT_EQ(w.KtoLstAnz, 0) << when;
    EXPECT_FALSE(w.picTable->isVisible()) << when;
    for (int g = 1; g <= 4; ++g) EXPECT_FALSE(w.mnuSub[g]->menu()->menuAction()->isEnabled()) << when << " menu " << g;
    EXPECT_FALSE(w.cmdKeys[2]->isEnabled()) << when;
    EXPECT_FALSE(w.cmdKeys[3]->isEnabled()) << when;
    EXPECT_EQ(w.cmdKeys[0]->text(), "&Abbruch") << when;
    EXPECT_TRUE(w.cmdKeys[1]->isEnabled()) << when;
}

class KtoWindowDamagedBook : public ::testing::TestWithParam<Damage> {};

} // namespace

TEST_P(KtoWindowDamagedBook, NoAccountIsShownOrCheckedOverIt)
{
    Books b;
    const QByteArray whole = fibutest::readAll(b.book);
    const QByteArray clearing = fibutest::readAll(b.clearingFile);
    ASSERT_FALSE(clearing.isEmpty());

    // Damaged before the account is opened.
    QByteArray damaged = b.damage(GetParam());
    ADRKTO w;
    openDirect(w, "DBT", "1");
    QTest::keyClick(w.cboAdress, Qt::Key_Return);
    {
        Boxes boxes;
        w.cmdKeys[1]->click();
        const QStringList told = boxes.texts.filter("Der Kontoauszug wird nicht erstellt: ");
        ASSERT_EQ(told.size(), 1) << boxes.all();
        EXPECT_TRUE(told[0].contains(b.book)) << boxes.all();
    }
    expectNoAccount(w, "opened over the damaged book");
    // The check asked for all the same (as any caller may) compares nothing.
    {
        Boxes boxes;
        w.MenuCmd(2, 6);
        EXPECT_EQ(boxes.count("Differenzen"), 0) << boxes.all();
        EXPECT_EQ(boxes.count("Die Kontensalden wurden nicht geprüft: das Belegbuch " + b.book + " ist beschädigt."), 1)
            << boxes.all();
    }
    EXPECT_EQ(fibutest::readAll(b.clearingFile), clearing) << "the clearing account keeps its bytes";
    EXPECT_EQ(fibutest::readAll(b.book), damaged) << "the book keeps its bytes";

    // The book whole again: Ok shows the account, and the menus are on.
    fibutest::writeAll(b.book, whole);
    {
        Boxes boxes;
        w.cmdKeys[1]->click();
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.all();
    }
    ASSERT_EQ(w.KtoStatus, 0);
    EXPECT_EQ(w.KtoLstAnz, 4) << "the carry-forward, R-1, the payment and R-3";
    EXPECT_TRUE(w.picTable->isVisible());
    EXPECT_TRUE(w.mnuSub[2]->menu()->menuAction()->isEnabled());
    EXPECT_EQ(w.flxgLst->text(4, 1), "R-3/März");

    // Damaged while the account is shown: the option's reload meets it.
    damaged = b.damage(GetParam());
    {
        Boxes boxes;
        w.mnuSub[4]->trigger(0);
        EXPECT_EQ(boxes.count("Der Kontoauszug wird nicht erstellt: "), 1) << boxes.all();
    }
    expectNoAccount(w, "shown again over the damaged book");
    {
        Boxes boxes;
        w.MenuCmd(2, 6);
        EXPECT_EQ(boxes.count("Differenzen"), 0) << boxes.all();
    }
    EXPECT_EQ(fibutest::readAll(b.clearingFile), clearing) << "the clearing account keeps its bytes";
    EXPECT_EQ(fibutest::readAll(b.book), damaged) << "the book keeps its bytes";
    w.close();
}

INSTANTIATE_TEST_SUITE_P(Books, KtoWindowDamagedBook, ::testing::ValuesIn(Damages),
                         [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });
