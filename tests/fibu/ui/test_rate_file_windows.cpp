// The windows that show a year's VAT rates, over a rate file that does not read: they
// show none and say so, take nothing typed into them, write neither the rate file nor
// the client's rates, and the journal's keys that work out VAT refuse.
#include "FibuTestSupport.h"
#include "JournalTestSupport.h"
#include "ListEditTestSupport.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "TestSupport.h"
#include "dlgFBParm.h"
#include "dlgFbKpl.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>

using rt::test::MsgScript;

namespace {

// The rate file: tag, format and VAT slot count (6 bytes), nine VAT rates of 8 bytes,
// the discount slot count and five discount rates.
struct Damage {
    const char* name;
    void (*apply)(QByteArray&);
};
const Damage damages[] = {
    {"cut at a slot boundary (behind the VAT rates)", [](QByteArray& b) { b.truncate(6 + 9 * 8); }},
    {"cut inside a rate", [](QByteArray& b) { b.truncate(6 + 8 * 3 + 1); }},
    {"cut inside the header", [](QByteArray& b) { b.truncate(5); }},
    {"a header byte flipped", [](QByteArray& b) { b[4] = char(b[4] ^ 0x20); }},
    {"emptied", [](QByteArray& b) { b.clear(); }},
};

QByteArray wholeRates()
{
    QV_FIL::FbParmRecord r;
    r.Ust[1] = 19.0;
    r.Ust[2] = 7.0;
    r.Skt[1] = 3.0;
    return rt::encodeRecord(r);
}

// Writes a whole rate file of client 1 and year, damaged; its native path.
QString damagedRates(int year, const Damage& d, QByteArray& damaged)
{
    const QString path = QFileInfo(QV_STD::FileNative(QV_FIL::FibuYearDir(1, year) + "FbParm.qvd")).absoluteFilePath();
    damaged = wholeRates();
    d.apply(damaged);
    rt::test::writeAll(path, damaged);
    return path;
}

double recDouble(const QByteArray& file, int rec)
{
    double v = 0;
    if (file.size() >= rec * 8) std::memcpy(&v, file.constData() + (rec - 1) * 8, 8);
    return v;
}

// The box of a told load: the damage and that bookings needing the rates are refused.
void expectToldBox(const MsgScript& boxes, const QString& path, int year)
{
    ASSERT_TRUE(boxes.done());
    const QString text = boxes.seen().back().text;
    EXPECT_TRUE(text.contains(QStringLiteral("Die Steuersätze %1 sind nicht lesbar (Steuersatzdatei beschädigt: %2)")
                                  .arg(year + 1900)
                                  .arg(path)))
        << qPrintable(text);
}

} // namespace

TEST(RateFileWindows, ParameterDialogShowsNoRatesAndSavesNone)
{
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        fibutest::FibuDir env;
        MDT_F::Mdt = MDT_F::MdtRecord();
        MDT_F::Mdt.AktJahr = 126;
        KplHelp = KplHelpRecord();
        QV_FIL::UstSatz.fill(0);
        QByteArray damaged;
        const QString path = damagedRates(126, d, damaged);
        {
            MsgScript boxes{{"Fehler-Log"}};
            dlgFBParm dlg;
            expectToldBox(boxes, path, 126);
            dlg.show();
            EXPECT_EQ(dlg.fraGlobal->title(), "USt - Mandant 001/2026 - Steuersätze nicht lesbar");
            for (int i : {0, 1, 2, 3, 4, 5, 6, 12, 7, 8}) {
                EXPECT_EQ(dlg.txtData[i]->text(), QString()) << i;
                EXPECT_FALSE(dlg.txtData[i]->isEnabled()) << i;
            }
            const QByteArray client = rt::test::readAll(env.mdt(1, "FBSYS.CFG"));
            dlg.cmdKeys[1]->click();
            EXPECT_FALSE(dlg.isVisible());
            const QByteArray after = rt::test::readAll(env.mdt(1, "FBSYS.CFG"));
            for (int rec = 9; rec <= 16; ++rec) EXPECT_EQ(recDouble(after, rec), recDouble(client, rec)) << rec;
        }
        EXPECT_EQ(rt::test::readAll(path), damaged);
        QVWSW::CfgGlobal("close");
        QVWSW::CfgMdt("close");
    }
}

TEST(RateFileWindows, ChartEditorShowsNoRates)
{
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        kpltest::KplEnv env({{"1000 Kasse", 1}, {"8400 Erlöse", 2, 1}});
        KplHelp.Flag = 1;
        KplHelp.Mdt = 1;
        KplHelp.Jahr = 126;
        QByteArray damaged;
        const QString path = damagedRates(126, d, damaged);
        MsgScript boxes{{"Fehler-Log"}};
        auto dlg = kpltest::openEditor();
        expectToldBox(boxes, path, 126);
        EXPECT_EQ(dlg->flxgUSt->text(0, 1), "USt-Sätze 001/2026 nicht lesbar");
        for (int k = 0; k <= 8; ++k) EXPECT_EQ(dlg->flxgUSt->text(k + 1, 1), QString()) << k;
        EXPECT_EQ(dlg->flxgUSt->text(10, 1), "- Steuerkonten -");
        dlg.reset();
        EXPECT_EQ(rt::test::readAll(path), damaged);
    }
}

// The keys of the journal's entry panel that work out or name a VAT rate refuse and
// leave the working entry as it was; the other keys go on.
TEST(RateFileWindows, JournalVatKeysRefuse)
{
    fibutest::JournalBooks b;
    QByteArray damaged;
    const QString path = damagedRates(fibutest::Year, damages[4], damaged);
    FBJOURNL* w = nullptr;
    {
        MsgScript boxes{{"Fehler-Log"}};
        w = b.open();
        expectToldBox(boxes, path, fibutest::Year);
    }
    // What another window may have left in the tables is not taken either.
    QV_FIL::UstSatz[1] = 19;
    for (const char* key : {"u1", "v2", "vc1", "uc2", "ua", "ub", "su", "sv"}) {
        SCOPED_TRACE(key);
        FIBU_F::JrnRecord& base = w->JrnEntry[1];
        base = FIBU_F::JrnRecord();
        base.Text = "Tankstelle";
        base.Betrag = 119;
        FIBU_F::JrnRecord& e = w->JrnEntry[2];
        e = FIBU_F::JrnRecord();
        e.Text = "Start";
        MsgScript boxes{{"Steuersätze"}};
        EXPECT_EQ(w->KeyExpand(QString::fromLatin1(key), -1), 0);
        ASSERT_TRUE(boxes.done());
        EXPECT_TRUE(boxes.seen()[0].text.contains("Steuersatzdatei beschädigt: " + path)) << qPrintable(boxes.seen()[0].text);
        EXPECT_EQ(e.Text.str().trimmed(), "Start");
        EXPECT_EQ(e.Betrag, 0);
    }
    for (const QString& v : w->VatTexts) EXPECT_EQ(v, QString());
    {
        MsgScript none;
        EXPECT_EQ(w->KeyExpand(QStringLiteral("pz"), -1), 1);
    }
    EXPECT_EQ(rt::test::readAll(path), damaged);
}
