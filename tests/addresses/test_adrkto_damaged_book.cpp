// The person account over a receipt or payment book that does not read, damaged each
// way a book meets on disk: the load answers so, names the book once and leaves the
// list empty; the balance check reads the books again itself and, over a book that
// does not read or a list that was not loaded, compares nothing, asks nothing and
// writes nothing. The clearing account and the book keep every byte. With the book
// whole again, the check runs only over an account loaded anew.
#include "../receipts/BookDamage.h"
#include "ADRKTO_list.h"
#include "KtoTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace ktotest;
using bookdamage::Damage;

namespace {

struct Case {
    const char* kind;   // "RB" or "ZB"
    Damage damage;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.kind << " " << c.damage.name; }

const Case Cases[] = {
    {"RB", {"CutByItsLastRecord", bookdamage::cutByLastRecord<RBX_F::RbRecord>}},
    {"RB", {"CutInsideItsLastRecord", bookdamage::cutInsideLastRecord<RBX_F::RbRecord>}},
    {"RB", {"CutInsideItsHeader", bookdamage::cutInsideHeader}},
    {"RB", {"AHeaderByteFlipped", bookdamage::headerByteFlipped<RBX_F::RbHeadRecord>}},
    {"RB", {"Emptied", bookdamage::emptied}},
    {"ZB", {"CutByItsLastRecord", bookdamage::cutByLastRecord<RBX_F::ZbRecord>}},
    {"ZB", {"CutInsideItsLastRecord", bookdamage::cutInsideLastRecord<RBX_F::ZbRecord>}},
    {"ZB", {"CutInsideItsHeader", bookdamage::cutInsideHeader}},
    {"ZB", {"AHeaderByteFlipped", bookdamage::headerByteFlipped<RBX_F::ZbHeadRecord>}},
    {"ZB", {"Emptied", bookdamage::emptied}},
};

// Every box shown, answered Yes (a correction would be written).
struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler h{[this](const rt::DialogRequest& r) {
        texts << r.title + ": " + r.text;
        return rt::DialogReply{rt::Answer::Yes, {}, {}};
    }};
    int count(const QString& part) const { return int(texts.filter(part).size()); }
    std::string all() const { return texts.join("\n").toStdString(); }
};

// A tenant with R-1 (January, 50,00) and R-3 (March, 200,00) and a payment of 50,00 in
// February that paid R-1; the clearing account holds what the receipts moved.
struct Books : KtoBooks {
    QString clearingFile;
    Books() : KtoBooks("MTR")
    {
        RBX_F::RbRecord r1 = receipt(1, day(1, 10), "R-1", "Januar", 50, 0);
        RBX_F::RbRecord r9 = receipt(2, day(3, 12), "R-9", "Andere", 70, 0);
        r1.Bezahlt = 50;
        r9.Bezahlt = 70;
        receipts({r1, receipt(1, day(3, 10), "R-3", "März", 200, 0), r9});
        payments({payment(1, day(2, 5), "BANK", 50, "Miete", "R-1"), payment(2, day(3, 20), "BANK", 70, "", "R-9")});
        clearing(1, {{0, 100}, {1, 50}, {3, 200}});
        ADR_F::VrrFile("close", Year);
        clearingFile = year(Year, "MTRVRR26.qvd");
    }
    QString book(const Case& c) const { return QFileInfo(bookPath(c.kind)).absoluteFilePath(); }
    // The book damaged as the case says; its bytes as they stand damaged.
    QByteArray damage(const Case& c) const
    {
        RBX_F::RbFile("close", 0, 0, 0);
        RBX_F::ZbFile("close", 0, 0, 0);
        QByteArray b = fibutest::readAll(book(c));
        c.damage.apply(b);
        fibutest::writeAll(book(c), b);
        return b;
    }
};

QString bookWords(const Case& c) { return QString::fromLatin1(c.kind) == "RB" ? "das Belegbuch " : "das Zahlungsbuch "; }

// The check over the damaged book, as the window's menu or any other caller runs it
// (every box answered Yes): it asks no correction, says once that it did not check,
// naming the book, and the clearing account and the book keep their bytes.
void expectCheckRefused(KtoCalc& k, const Books& b, const Case& c)
{
    const QByteArray clearing = fibutest::readAll(b.clearingFile);
    const QByteArray damaged = fibutest::readAll(b.book(c));
    {
        Boxes boxes;
        k.reorgAdrKto(Year, 1);
        EXPECT_EQ(boxes.count("Differenzen"), 0) << boxes.all();
        EXPECT_EQ(boxes.count("Prüfung Kontensalden: Die Kontensalden wurden nicht geprüft: " + bookWords(c) + b.book(c)
                              + " ist beschädigt."),
                  1)
            << boxes.all();
    }
    EXPECT_EQ(fibutest::readAll(b.clearingFile), clearing) << "the clearing account keeps its bytes";
    EXPECT_EQ(fibutest::readAll(b.book(c)), damaged) << "the book keeps its bytes";
}

class KtoDamagedBook : public ::testing::TestWithParam<Case> {};

} // namespace

// The road of the fault: the book is damaged before the account is opened.
TEST_P(KtoDamagedBook, AnAccountThatDidNotLoadIsNeitherCheckedNorCorrected)
{
    const Case& c = GetParam();
    Books b;
    const QByteArray whole = fibutest::readAll(b.book(c));
    const QByteArray damaged = b.damage(c);
    const QByteArray clearing = fibutest::readAll(b.clearingFile);
    ASSERT_FALSE(clearing.isEmpty());

    KtoCalc k = b.account(1, 4);
    {
        Boxes boxes;
        EXPECT_EQ(k.KtoLoad(Mdt, Year, 1), QV_STD::Read::Damaged);
        // Told once, naming the book.
        const QStringList told = boxes.texts.filter("Der Kontoauszug wird nicht erstellt: ");
        ASSERT_EQ(told.size(), 1) << boxes.all();
        EXPECT_TRUE(told[0].contains(b.book(c))) << boxes.all();
    }
    EXPECT_EQ(k.KtoLstAnz, 0);
    EXPECT_EQ(k.KtoLst[0].Betrag, 0);
    EXPECT_EQ(k.KtoGeladen, QV_STD::Read::Damaged);

    expectCheckRefused(k, b, c);
    EXPECT_EQ(fibutest::readAll(b.clearingFile), clearing);
    EXPECT_EQ(fibutest::readAll(b.book(c)), damaged);

    // The book whole again: the list that was not loaded is still no account.
    fibutest::writeAll(b.book(c), whole);
    {
        Boxes boxes;
        k.reorgAdrKto(Year, 1);
        EXPECT_EQ(boxes.texts, QStringList{"Prüfung Kontensalden: Das Konto ist nicht geladen – keine Prüfung möglich!"});
    }
    EXPECT_EQ(fibutest::readAll(b.clearingFile), clearing);

    // Loaded anew, the account agrees with its clearing account.
    {
        Boxes boxes;
        ASSERT_EQ(k.KtoLoad(Mdt, Year, 1), QV_STD::Read::Found) << boxes.all();
        EXPECT_EQ(k.KtoLstAnz, 4) << "the carry-forward, R-1, the payment and R-3";
        k.reorgAdrKto(Year, 1);
        EXPECT_EQ(boxes.texts, QStringList{"Prüfung Kontensalden: Es wurden keine Differenzen gefunden!"});
    }
    EXPECT_EQ(fibutest::readAll(b.clearingFile), clearing);
}

// The book is damaged while the account stands loaded: the check reads it again itself.
TEST_P(KtoDamagedBook, TheCheckReadsTheBooksAgainItself)
{
    const Case& c = GetParam();
    Books b;
    KtoCalc k = b.account(1, 4);
    ASSERT_EQ(k.KtoLoad(Mdt, Year, 1), QV_STD::Read::Found);
    ASSERT_EQ(k.KtoLstAnz, 4);
    // A row the user changed makes a difference the check would correct.
    k.KtoLst[4].Betrag = 20;
    b.damage(c);
    expectCheckRefused(k, b, c);
}

INSTANTIATE_TEST_SUITE_P(Books, KtoDamagedBook, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.kind) + i.param.damage.name;
                         });
