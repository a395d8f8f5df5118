// How the import's error log names an amount it refuses: as typed, cut when long.
#include "FIBU_U_import.h"
#include "PostingTestSupport.h"
#include "QV_STD.h"

#include "../addresses/AdrTestSupport.h"

#include <gtest/gtest.h>

using namespace fibutest;

// A journal line whose amount is refused: the log names the amount as typed, and a long
// one cut after 24 characters, so that an amount of a million characters still gives
// one short line. Nothing is posted.
TEST(ImportAmountShown, ARefusedAmountIsNamedAsTypedAndCutWhenLong)
{
    const QString digits(1000000, QChar('9'));
    struct Case {
        const char* what;
        QString typed;
        QString line;   // the whole log line
    } cases[] = {
        {"too large", "1.000.000.000,00", "Betrag zu groß: 1.000.000.000,00 (höchstens 999.999.999,99)"},
        {"too large and long", "1.000.000.000.000.000.000,00",
         "Betrag zu groß: 1.000.000.000.000.000.00" + QString(QChar(0x2026)) + " (höchstens 999.999.999,99)"},
        {"a million digits", digits, "Betrag nicht lesbar: " + QString(24, QChar('9')) + QChar(0x2026)},
        {"a million letters", QString(1000000, QChar('x')), "Betrag nicht lesbar: " + QString(24, QChar('x')) + QChar(0x2026)},
        {"a control character in the first 24", "12\x01" + QString(40, QChar('a')),
         "Betrag nicht lesbar: 12?" + QString(21, QChar('a')) + QChar(0x2026)},
        {"short and unreadable", "abc", "Betrag nicht lesbar: abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FibuDir d;
        rt::test::Restore<int> month{FIBU_U::FbMonat, 3};
        rt::test::Restore<int> year{FIBU_U::FbJahr, Year};
        rt::test::Restore<int> adr{ImpAdrKto, 0};
        MDT_F::Mdt = MDT_F::MdtRecord();
        FIBU_F::KplFile("load", 1, Year);
        QV_STD::ErrLog("open");
        const int res = FIBU_U::JrnImportLine({"BuDatum", "BuText", "Betrag", "PerKtoNr", "AnKtoNr"},
                                              {"10.03.2026", "Miete", c.typed, "1200", "8400"});
        const QString log = QV_STD::ErrLogTxt;
        QV_STD::ErrLog("close");
        FIBU_F::KplFile("clear", 0, 0);
        EXPECT_EQ(res, 0);
        EXPECT_EQ(log.trimmed(), c.line);
        EXPECT_EQ(entryCount(3), 0);
        adrtest::AdrDir::reset();
    }
}
