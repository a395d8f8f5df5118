// The receipt window's receipt list and payment list, and their prints, over a receipt or
// payment book damaged on disk after the window opened it: the list tells once, with the
// book's path, what it does not show; no row shows a record that did not read as a blank
// one (a payment whose receipt did not read shows the payment alone); "&Löschen" asks
// nothing and says why; the print is not begun; neither book changes by a byte.
#include "../BookDamage.h"
#include "AdrRbOpsSupport.h"

#include "Grid.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "RBX_F_bookmark.h"
#include "Windows.h"
#include "dlgAdrReList.h"
#include "dlgAdrZaList.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

using namespace RBX_F;
using namespace rbops;
using bookdamage::Damage;

namespace {

enum class View { PaymentRows, ReceiptRows, PaymentPrint, ReceiptPrint };

struct Case {
    const char* name;
    const char* kind;   // the book damaged: "RB" the receipt book, "ZB" the payment book
    Damage damage;
    View view;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Every box, answered OK, its line breaks as blanks.
struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler h{[this](const rt::DialogRequest& r) {
        texts << QString(r.text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    }};
    int count(const QString& text) const { return int(texts.count(text)); }
};

constexpr int Receipts = 3;

// R-1..R-3 of a customer, posted, each paid by one payment of its gross; the receipt
// book window opened over them as the menus open it.
struct Books : OpsEnv {
    int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
    QString rbPath, zbPath;
    QByteArray rbBytes, zbBytes;
    Books()
    {
        for (int i = 1; i <= Receipts; ++i) {
            EXPECT_EQ(bookReceipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i), 1);
            ZbHead.Gruppe = "DBT";
            Zb = ZbRecord();
            Zb.BelIdx = qint16(i);
            Zb.BelNr = QStringLiteral("R-%1").arg(i);
            Zb.BelDatum = rt::PackedDate(Y, 3, 10);
            Zb.ZahlDatum = rt::PackedDate(Y, 3, 20);
            Zb.ZahlKonto = "BANK";
            Zb.Betrag = 119.0 * i;
            Zb.AdrIdx = qint16(kd);
            Zb.AdrCode = "KD001";
            EXPECT_EQ(ZbFile("newdat", 1, Y, 0), 1);
            ZbFile("close", 1, Y, 0);
        }
        const QDir dir(year(1, Y));
        rbPath = QFileInfo(dir.filePath(BookFileName("RB", "DBT", 1, Y))).absoluteFilePath();
        zbPath = QFileInfo(dir.filePath(BookFileName("ZB", "DBT", 1, Y))).absoluteFilePath();
        EXPECT_TRUE(Windows::Open(Windows::Target::ADRRB, QStringLiteral("Belegbuch"), QStringLiteral("DBT")));
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<ADRRB*>(t); w && w->isVisible()) win = w;
    }
    // Damages the book while the window keeps it open; what both books hold is kept.
    QString damage(const Case& c)
    {
        const QString path = QLatin1String(c.kind) == "RB" ? rbPath : zbPath;
        QByteArray bytes = rt::test::readAll(path);
        c.damage.apply(bytes);
        EXPECT_TRUE(rt::test::writeAll(path, bytes));
        rbBytes = rt::test::readAll(rbPath);
        zbBytes = rt::test::readAll(zbPath);
        return QDir::toNativeSeparators(path);
    }
    void expectUnchanged() const
    {
        EXPECT_EQ(rt::test::readAll(rbPath), rbBytes) << "the receipt book keeps every byte";
        EXPECT_EQ(rt::test::readAll(zbPath), zbBytes) << "the payment book keeps every byte";
    }
};

// Cells 0..last of every row of the list, trimmed.
std::vector<QStringList> rowsOf(const RbListDialog& d, int last)
{
    std::vector<QStringList> rows;
    for (int r = 1; r <= d.N() && r < d.flxGLst->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c <= last; ++c) cells << d.flxGLst->text(r, c).trimmed();
        rows.push_back(cells);
    }
    return rows;
}

// The print's text as the document engine holds it.
QString printed() { return QVPRNDOCU::instance().rtfDocuSpace.text(); }

class ListOverDamagedBook : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(ListOverDamagedBook, TellsThePathOnceShowsNoBlankRecordAndWritesNothing)
{
    const Case& c = GetParam();
    Books b;
    ASSERT_TRUE(b.win);
    const QString path = b.damage(c);
    const bool receiptBook = QLatin1String(c.kind) == "RB";
    const QString words = (receiptBook ? QStringLiteral("das Belegbuch ") : QStringLiteral("das Zahlungsbuch ")) + path
                          + QStringLiteral(" ist beschädigt.");
    const bool payments = c.view == View::PaymentRows || c.view == View::PaymentPrint;
    const bool print = c.view == View::PaymentPrint || c.view == View::ReceiptPrint;
    QVPRNDOCU::instance().Unload();
    DocuBuf.clear();

    Boxes boxes;
    bool driven = false;
    int listed = 0, printResult = 0;
    std::vector<QStringList> rows;
    QString body;
    auto steps = [&](RbListDialog* d) {
        listed = d->N();
        rows = rowsOf(*d, payments ? 9 : 8);
        // "&Löschen" on an entry that did not read asks nothing and says why.
        if (!print) d->cmdKeys[2]->click();
        if (print) {
            printResult = d->PrintListe();
            body = printed();
        }
    };
    {
        auto watchZa = whenModal<dlgAdrZaList>(driven, [&](dlgAdrZaList* d) { steps(d); });
        auto watchRe = whenModal<dlgAdrReList>(driven, [&](dlgAdrReList* d) { steps(d); });
        b.win->cmdKeys[payments ? 7 : 6]->click();
    }
    ASSERT_TRUE(driven);
    const QString all = boxes.texts.join('\n');

    // The list holds the window's entries; the book that did not read is told once, with
    // its path, in the bookings' words.
    EXPECT_EQ(listed, Receipts) << qPrintable(all);
    ASSERT_EQ(int(rows.size()), Receipts);
    const QString unshown = receiptBook ? QStringLiteral("Die Belege werden nicht angezeigt: ")
                                        : QStringLiteral("Die Zahlungen werden nicht angezeigt: ");
    EXPECT_EQ(boxes.count(unshown + words), 1) << qPrintable(all);

    for (int r = 0; r < Receipts; ++r) {
        const QStringList& cells = rows[std::size_t(r)];
        SCOPED_TRACE(r + 1);
        if (payments && receiptBook) {
            // The payment read: shown; its receipt's name and amount did not.
            EXPECT_EQ(cells[0], QStringLiteral("R-%1").arg(r + 1));
            EXPECT_EQ(cells[5], QV_STD::AmtFormat(0, 0, 119.0 * (r + 1)));
            EXPECT_EQ(cells[2], "") << "no name of a receipt that did not read";
            EXPECT_EQ(cells[4], "") << "no amount of a receipt that did not read";
        } else {
            for (int col = 0; col <= 7; ++col) EXPECT_EQ(cells[col], "") << "column " << col << ": nothing of a book that did not read";
        }
    }
    if (!print) {
        const QString refused = payments ? QStringLiteral("Die Zahlung wird nicht gelöscht: ")
                                         : QStringLiteral("Der Beleg wird nicht gelöscht: ");
        EXPECT_EQ(boxes.count(refused + words), 1) << qPrintable(all);
    }
    if (print) {
        EXPECT_EQ(printResult, -1) << "the print is not begun";
        EXPECT_EQ(boxes.count(QStringLiteral("Die Liste wird nicht gedruckt: ") + words), 1) << qPrintable(all);
        EXPECT_FALSE(body.contains(QStringLiteral("Summen"))) << qPrintable(body);
        EXPECT_FALSE(body.contains(QStringLiteral("0,00"))) << qPrintable(body);
    }
    b.expectUnchanged();
    QVPRNDOCU::instance().Unload();
    DocuBuf.clear();
}

namespace {

const Damage ReceiptDamages[] = {
    {"CutByItsLastRecord", bookdamage::cutByLastRecord<RbRecord>},
    {"CutInsideItsLastRecord", bookdamage::cutInsideLastRecord<RbRecord>},
    {"CutInsideItsHeader", bookdamage::cutInsideHeader},
    {"AHeaderByteFlipped", bookdamage::headerByteFlipped<RbHeadRecord>},
    {"Emptied", bookdamage::emptied},
    {"AGrossMadeNaN", bookdamage::firstGrossMadeNaN<RbRecord>},
};
const Damage PaymentDamages[] = {
    {"CutByItsLastRecord", bookdamage::cutByLastRecord<ZbRecord>},
    {"CutInsideItsLastRecord", bookdamage::cutInsideLastRecord<ZbRecord>},
    {"CutInsideItsHeader", bookdamage::cutInsideHeader},
    {"AHeaderByteFlipped", bookdamage::headerByteFlipped<ZbHeadRecord>},
    // An emptied payment book is judged by the window's own count before the list opens
    // (these payments have no journal entries that would show it held any): the list
    // gets no entries to show.
};

// Every damage of the receipt book under all four views; every damage of the payment
// book under the views that read it.
std::vector<Case> cases()
{
    static std::vector<std::string> names;
    names.reserve(64);
    std::vector<Case> all;
    struct V {
        View view;
        const char* name;
    };
    const V receiptViews[] = {{View::PaymentRows, "PaymentRows"},
                              {View::ReceiptRows, "ReceiptRows"},
                              {View::PaymentPrint, "PaymentPrint"},
                              {View::ReceiptPrint, "ReceiptPrint"}};
    const V paymentViews[] = {{View::PaymentRows, "PaymentRows"}, {View::PaymentPrint, "PaymentPrint"}};
    for (const V& v : receiptViews)
        for (const Damage& d : ReceiptDamages) {
            names.push_back(std::string(v.name) + "_ReceiptBook" + d.name);
            all.push_back({names.back().c_str(), "RB", d, v.view});
        }
    for (const V& v : paymentViews)
        for (const Damage& d : PaymentDamages) {
            names.push_back(std::string(v.name) + "_PaymentBook" + d.name);
            all.push_back({names.back().c_str(), "ZB", d, v.view});
        }
    return all;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Damages, ListOverDamagedBook, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A payment book held back: another copy ended in the middle of cancelling R-1's payment,
// and the repair that the payment list runs first cannot finish it while a third copy
// holds the payment book's header (its wait answered Cancel). The books open for that
// repair alone: the payment list tells the held book with its path, shows no payment as a
// blank one (nor the book as empty), and nothing is written.
TEST(ListOverHeldBook, TellsTheHeldBookAndShowsNoBlankPayment)
{
    Books b;
    ASSERT_TRUE(b.win);
    auto cancel = rt::test::spawnHelper("st-cancel-and-stop", b.dir,
                                        QStringList{QString::number(SzStepBegun), "SZ", "DBT", "1"});
    ASSERT_TRUE(cancel->ready());
    cancel->kill();
    auto header = rt::test::spawnHelper("rbx-lock", b.dir, QStringList{"ZB", "DBT", "1", QString::number(Y), "0"});
    ASSERT_TRUE(header->ready());
    b.rbBytes = rt::test::readAll(b.rbPath);
    b.zbBytes = rt::test::readAll(b.zbPath);

    QStringList texts;
    rt::test::ScopedDialogHandler h{[&texts](const rt::DialogRequest& r) {
        texts << QString(r.text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        // The wait for the held header is given up.
        const bool retry = (r.style & 7) == int(rt::RetryCancel);
        return rt::DialogReply{retry ? rt::Answer::Cancel : rt::Answer::Ok, {}, {}};
    }};
    bool driven = false;
    int listed = 0;
    std::vector<QStringList> rows;
    {
        auto watch = whenModal<dlgAdrZaList>(driven, [&](dlgAdrZaList* d) {
            listed = d->N();
            rows = rowsOf(*d, 9);
        });
        b.win->cmdKeys[7]->click();
    }
    ASSERT_TRUE(driven);
    const QString all = texts.join('\n');
    const QString words = QStringLiteral("das Zahlungsbuch ") + QDir::toNativeSeparators(b.zbPath) + QStringLiteral(" ist in Bearbeitung.");
    EXPECT_EQ(int(texts.count(QStringLiteral("Die Zahlungen werden nicht angezeigt: ") + words)), 1) << qPrintable(all);
    EXPECT_EQ(listed, Receipts) << "the held book is no empty book";
    EXPECT_EQ(int(rows.size()), listed);
    EXPECT_TRUE(all.contains(QStringLiteral("konnte nicht abgeschlossen werden"))) << qPrintable(all);
    for (const QStringList& cells : rows)
        for (int col = 0; col <= 7; ++col) EXPECT_EQ(cells[col], "") << "column " << col << ": no payment of a held book";
    b.expectUnchanged();
    EXPECT_EQ(header->send("release"), "released");
    header->finish();
}
