// The client card print of the client-company window, read back from the printed PDF:
// one card per listed client company, numbered by its place in the list.
#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrnTestSupport.h"

#include "FBSTAMM.h"
#include "FibuTestSupport.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "TestSupport.h"

#include <QApplication>
#include <QRegularExpression>

#include <memory>

namespace {

class StammPrint : public PrnTest {
protected:
    void SetUp() override
    {
        PrnTest::SetUp();
        Heute = "15.03.2026";
        UsrSlot = 0;
        QV_Sys::DataPath = rt::storedDir(env.dir.data());
        MDT_F::MdtNr = 0;
        MDT_F::MdtLast();
        for (int n = 2; n <= 4; ++n) MDT_F::MdtNew();
        const char* names[] = {"", "Bäckerei Huber", "Praxis Dr. $NEWPAGE> Lang", "", "Weingut Roth"};
        for (int n : {1, 2, 4}) {
            MDT_F::MdtFile("get", n);
            MDT_F::Mdt.Name = QString::fromUtf8(names[n]);
            MDT_F::Mdt.SteuerNr = QStringLiteral("12/345/0000%1").arg(n);
            MDT_F::Mdt.Finanzamt = QStringLiteral("Finanzamt Freiburg");
            MDT_F::Mdt.AktMonat = qint16(n + 1);
            MDT_F::MdtFile("put", n);
        }
        MDT_F::MdtFile("null");
        MDT_F::MdtFile("put", 3);   // client company 3 was deleted
        MDT_F::MdtNr = 4;
    }
    void TearDown() override
    {
        MDT_F::MdtNr = 0;
        PrnTest::TearDown();
    }
    QString out() const { return tmp.filePath("out.pdf"); }

    fibutest::FibuDir env;
    rt::test::Restore<FBSTAMM::Openers> openers{FBSTAMM::Open()};
};

} // namespace

TEST_F(StammPrint, OneCardPerClientCompanyNumberedInListOrder)
{
    auto w = std::make_unique<FBSTAMM>();
    w->show();
    QApplication::processEvents();
    int dialogs = 0;
    FBSTAMM::Open().PrintCopies = [&](FBSTAMM& f) {
        ++dialogs;
        EXPECT_EQ(f.PrnInfo, "Ausdruck Mandantenkartei");
        EXPECT_EQ(PrnCopies, 0);
        PrnDlgOk = -1;
    };
    w->KeyCmd('d');
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(pdf::pages(out()), 1);
    const QString t = pdf::text(out(), 1);
    EXPECT_TRUE(t.contains("MANDANTENKARTEI"));
    EXPECT_FALSE(t.contains("Mandant 004:"));   // no client line in the header
    // Three cards 01, 02, 03 for the client companies 1, 2 and 4.
    EXPECT_EQ(t.count(QRegularExpression(QStringLiteral("Mandant-Nr\\.+0[1-3]"))), 3);
    EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("Mandant-Nr\\.+04"))));
    const int c1 = t.indexOf("Mandant-Nr..01"), c2 = t.indexOf("Mandant-Nr..02"), c3 = t.indexOf("Mandant-Nr..03");
    ASSERT_TRUE(c1 >= 0 && c2 > c1 && c3 > c2) << t.toStdString();
    EXPECT_TRUE(t.mid(c1, c2 - c1).contains(QString::fromUtf8("Name........Bäckerei Huber")));
    EXPECT_TRUE(t.mid(c2, c3 - c2).contains("Praxis Dr. $NEWPAGE> Lang"));   // user data printed as typed
    EXPECT_TRUE(t.mid(c3).contains("Weingut Roth"));
    EXPECT_TRUE(t.mid(c3).contains("Steuer-Nr...12/345/00004"));
    EXPECT_TRUE(t.mid(c3).contains("Akt. Monat..MAI 2026"));
    // A rule of 45 before each card and one after the last.
    EXPECT_EQ(t.count(QRegularExpression(QStringLiteral("(^|\\n)-{45}(?=\\n)"))), 4);
    // The current client company is in the record buffer again.
    EXPECT_EQ(MDT_F::Mdt.Nr, 4);
}

TEST_F(StammPrint, CancelledPrintDialogPrintsNothing)
{
    auto w = std::make_unique<FBSTAMM>();
    w->show();
    QApplication::processEvents();
    FBSTAMM::Open().PrintCopies = [](FBSTAMM&) { PrnDlgOk = 0; };
    w->MenuCmd(3, 0);
    EXPECT_FALSE(QFileInfo::exists(out()));
}
