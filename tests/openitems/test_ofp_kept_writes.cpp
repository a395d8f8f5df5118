// What the open-item lists write into a listed receipt after a wait (a payment order
// issued, a dunning letter printed, an import taken back) while another copy removes a
// receipt meanwhile, in its own process: the write lands on the listed receipt, found by
// its number and date; a listed receipt that is gone is not written, nor is the receipt
// that moved into its place, and the user is told which.
#include "../receipts/PaymentTestSupport.h"

#include "ADRFRD_data.h"
#include "ADRFRD_import.h"
#include "ADRFRD_letters.h"
#include "ADRVBL_eval.h"
#include "PayablesListSupport.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using rbxtest::PostDir;

namespace {

constexpr int Y = rbxtest::BookYear;   // 2024

enum class Path { PayOrder, PayablesImportUndo, ReceivablesImportUndo, DunLetter };
enum class Rival { RemoveEarlier, RemoveListed };

// R-1 .. R-5 of one person, each 119,00 * its number, dated 10 March, in the group the
// path lists (KRD for the payables, DBT for the receivables).
struct Books : PostDir {
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    QString group;
    explicit Books(const QString& g) : group(g)
    {
        const int adr = PostDir::address(g, "P001", "Partner GmbH");
        for (int i = 1; i <= 5; ++i) {
            RbRecord r = paytest::receipt(QString("R-%1").arg(i), adr, 100.0 * i, 19.0 * i, 3, 10);
            if (g == "KRD") r.UmsCode = "WARE";
            EXPECT_EQ(paytest::book(g, r), i);
        }
        paytest::closeBooks();
        RbFile("close", 1, Y, 0);
    }
    // The numbers of the receipts that carry status bit b, in book order.
    QStringList withBit(int b) const
    {
        QStringList out;
        RbHead.Gruppe = group;
        RbFile("get", 1, Y, 0);
        const int count = RbHead.AnzDat;
        for (int n = 1; n <= count; ++n) {
            RbHead.Gruppe = group;
            RbFile("get", 1, Y, n);
            if (QV_STD::BitTest(Rb.Status, b)) out << Rb.BelNr.str().trimmed();
        }
        RbFile("close", 1, Y, 0);
        return out;
    }
};

// Another copy removes receipt n of the group as the lists do, to its end.
void removeInOtherCopy(const Books& b, int n)
{
    RbFile("close", 1, Y, 0);
    auto other = rt::test::spawnHelper("st-cancel-and-stop", b.dir,
                                       QStringList{QString::number(SrStepRemoved), "SR", b.group, QString::number(n)});
    ASSERT_TRUE(other->ready());
    EXPECT_EQ(other->send("go\nresult"), "1");
    EXPECT_EQ(other->finish(), 0);
}

int rivalRemoves(Rival r) { return r == Rival::RemoveEarlier ? 1 : 3; }

// ---- the paths, each with R-3 listed and marked; the other copy runs at its wait ----------

// The payment order run: the order for R-3 is issued (the slip printed) while the other
// copy removes; then R-3 is marked ordered.
void payOrder(Books& b, Rival rival)
{
    PayablesList p = vbltest::payablesOn(rt::PackedDate(Y, 3, 31));
    for (int i = 1; i <= p.OfpCount(); ++i)
        if (p.OfpNumbers[std::size_t(i)].str().trimmed() == "R-3") p.OfpListe[std::size_t(i)] = -p.OfpRec(i);
    int issued = 0;
    p.PayOrders(PayOrder::Party{},
                [&](const PayablesList::Payment&) {
                    ++issued;
                    removeInOtherCopy(b, rivalRemoves(rival));
                    return 0;
                },
                nullptr);
    EXPECT_EQ(issued, 1);
}

// The payables' import took R-3's turnover (its payment mark set); the user looks at the
// list, the other copy removes, then the import is taken back.
void payablesImportUndo(Books& b, Rival rival)
{
    PayablesList p;
    p.Parms("init");
    p.Vorlauf = 0;
    p.Stichtag = rt::PackedDate(Y, 3, 31).chars();
    p.ReadOfp();
    for (int i = 1; i <= p.OfpCount(); ++i) {
        if (p.OfpNumbers[std::size_t(i)].str().trimmed() != "R-3") continue;
        p.OfpStep("ze", i);
        p.OfpZahl[p.OfpRec(i)] = OfpImport::Payment{true, p.OfpJahr, "357,00", "20.03.2024", QString(), QString()};
    }
    p.CloseBook();
    ASSERT_EQ(b.withBit(RbPayReceived), QStringList{"R-3"});
    removeInOtherCopy(b, rivalRemoves(rival));
    p.ImportUndo();
}

FrdData listed(const QString& group)
{
    FrdData d;
    d.AdrTyp = group;
    d.ZIEL = 30;
    ADRFRD_F::ReadOfp(d, 1, rt::PackedDate(Y, 3, 31));
    paytest::closeBooks();
    return d;
}

int itemOf(const FrdData& d, const char* nr)
{
    for (int i = 1; i <= d.OfpAnzahl; ++i)
        if (d.OfpLst[std::size_t(i)].BelNr.str().trimmed() == nr) return i;
    return 0;
}

// The receivables' import took R-3's turnover; the other copy removes, then the import
// is taken back.
void receivablesImportUndo(Books& b, Rival rival)
{
    FrdData d = listed("DBT");
    const int i = itemOf(d, "R-3");
    ASSERT_GT(i, 0);
    ADRFRD_F::OfpStep(d, "ze", i);
    d.OfpLst[std::size_t(i)].Zahl = OfpImport::Payment{true, d.OfpJahr, "357,00", "20.03.2024", QString(), QString()};
    paytest::closeBooks();
    ASSERT_EQ(b.withBit(RbPayReceived), QStringList{"R-3"});
    removeInOtherCopy(b, rivalRemoves(rival));
    ADRFRD_F::ImportUndo(d);
}

// A dunning letter for R-3: built, then the other copy removes before it prints; then
// R-3's dunning level is raised.
void dunLetter(Books& b, Rival rival)
{
    FrdData d = listed("DBT");
    d.DocuPfad = QV_Sys::DataPath + "DOCU\\";
    d.StatusWort = {"Rest", " ", "Mahn1", "Mahn2", "Mahn3!", "Ü", "Z"};
    for (int level = 1; level <= 3; ++level) {
        d.MahnText[std::size_t(level)] = QString("MAHNUNG%1.rtf").arg(level);
        rt::test::writeAll(b.dir.data() + QString("/DOCU/MAHNUNG%1.rtf").arg(level), "$STANDARD");
    }
    const int i = itemOf(d, "R-3");
    ASSERT_GT(i, 0);
    d.OfpLst[std::size_t(i)].Markiert = -1;
    ADRFRD_F::DunPrinter printer;
    printer.build = [&](FrdData& dd, ADRFRD_F::DunLetter& l, const QString&) {
        QString v = "$STANDARD";
        ADRFRD_F::DunVarValue(dd, l, v);
        removeInOtherCopy(b, rivalRemoves(rival));
        return true;
    };
    printer.print = [] { return true; };
    ADRFRD_F::DunRun(d, 0, printer);
}

// The box that names R-3 as left unwritten.
const QString Told = QStringLiteral("R-3 vom 10.03.24");

struct Case {
    const char* name;
    Path path;
    Rival rival;
    QStringList marked;   // receipts carrying the path's bit afterwards
    QStringList boxes;    // the boxes the user sees, in order (each answered Ok)
};

class OfpKeptWrites : public ::testing::TestWithParam<Case> {};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

} // namespace

TEST_P(OfpKeptWrites, TheListedReceiptIsWrittenByNumberAndDateOrNamed)
{
    const Case& c = GetParam();
    Books b(c.path == Path::PayOrder || c.path == Path::PayablesImportUndo ? "KRD" : "DBT");
    rt::test::MsgScript boxes;
    for (const QString& text : c.boxes) boxes.add(rt::test::Expect(text));
    int bit = RbPayReceived;
    switch (c.path) {
    case Path::PayOrder:
        payOrder(b, c.rival);
        bit = RbDun1;
        break;
    case Path::PayablesImportUndo: payablesImportUndo(b, c.rival); break;
    case Path::ReceivablesImportUndo: receivablesImportUndo(b, c.rival); break;
    case Path::DunLetter:
        dunLetter(b, c.rival);
        bit = RbDun1;
        break;
    }
    EXPECT_EQ(b.withBit(bit), c.marked);
    EXPECT_TRUE(boxes.done());
    paytest::closeBooks();
}

INSTANTIATE_TEST_SUITE_P(
    OpenItems, OfpKeptWrites,
    ::testing::Values(
        Case{"PayOrderListedReceiptRemoved", Path::PayOrder, Rival::RemoveListed, {}, {Told}},
        Case{"PayablesImportUndoEarlierRemoved", Path::PayablesImportUndo, Rival::RemoveEarlier, {}, {}},
        Case{"PayablesImportUndoListedRemoved", Path::PayablesImportUndo, Rival::RemoveListed, {}, {Told}},
        Case{"ReceivablesImportUndoEarlierRemoved", Path::ReceivablesImportUndo, Rival::RemoveEarlier, {}, {}},
        Case{"ReceivablesImportUndoListedRemoved", Path::ReceivablesImportUndo, Rival::RemoveListed, {}, {Told}},
        Case{"DunLetterEarlierRemoved", Path::DunLetter, Rival::RemoveEarlier, {"R-3"}, {}},
        Case{"DunLetterListedRemoved", Path::DunLetter, Rival::RemoveListed, {}, {Told, "nicht gedruckt"}}),
    [](const auto& info) { return std::string(info.param.name); });
