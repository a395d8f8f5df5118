// A person entry typed in the journal window while the customers' values file is damaged:
// the customer typed cannot be looked up, so the entry is not saved, and never saved
// without its customer. The user is told the file's path; the file keeps its bytes, the
// journal and the person account are as before, and the entry stays open. Whole again,
// the same entry is booked with its customer.
#include "../PaymentTestSupport.h"
#include "AdrRbOpsSupport.h"

#include "ADR_F.h"
#include "FBJOURNL.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRegularExpression>
#include <QPointer>
#include <QPushButton>

using rt::test::Restore;

namespace {

constexpr int Y = paytest::BookYear;   // 2024
constexpr int ValLen = rt::recordSize<ADR_F::AdrValRecord>();

struct Damage {
    const char* name;
    void (*apply)(QByteArray& file);
};

void cutByLastRecord(QByteArray& b) { b.chop(ValLen); }
void cutInsideLastRecord(QByteArray& b) { b.chop(ValLen / 2 + 1); }
void emptied(QByteArray& b) { b.clear(); }

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

const Damage Damages[] = {
    {"CutByItsLastRecord", cutByLastRecord},
    {"CutInsideItsLastRecord", cutInsideLastRecord},
    {"Emptied", emptied},
};

// Every box shown, answered OK.
struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler h{[this](const rt::DialogRequest& r) {
        texts << QString(r.text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    }};
    bool any(const QString& part) const
    {
        for (const QString& t : texts)
            if (t.contains(part)) return true;
        return false;
    }
    std::string all() const { return texts.join('\n').toStdString(); }
};

// Client company 1 books March 2024; customers KD001 and KD002.
struct Journal : rbxtest::PostDir {
    Restore<QString> heute{Heute, QStringLiteral("12.03.2024")};
    Restore<QString> retKey{RetKey, QString()};
    Restore<int> fbJahr{FIBU_U::FbJahr, 0};
    Restore<int> fbMonat{FIBU_U::FbMonat, 0};
    QPointer<FBJOURNL> win;
    int kd2 = 0;
    QString clearing;

    Journal()
    {
        rbops::BookingClient();
        PostDir::address("DBT", "KD001", "Kunde GmbH");
        kd2 = PostDir::address("DBT", "KD002", "Andere AG");
        ADR_F::AdrFile("close");
        FIBU_F::KplFile("load", 1, Y);
        const int key = FIBU_U::FbkKonto(FIBU_U::ClearingId(1, 'D'));
        clearing = FIBU_F::KplAcct(key).KtoBez.str().section(QRegularExpression("[^0-9]"), 0, 0);
        FIBU_F::KplFile("clear", 0, 0);
    }
    ~Journal()
    {
        close();
        MDT_F::MdtFile("close");
        ADR_F::AdrReset();
    }
    QString values() const
    {
        ADR_F::AdrHead.Grp = "DBT";
        return QV_STD::FileNative(ADR_F::AdrDataDir() + "DBTVAL.qvd");
    }
    FBJOURNL* open()
    {
        win = new FBJOURNL;
        win->show();
        win->MonthChoose("monatexit");
        EXPECT_EQ(win->State(), FBJOURNL::JState::List);
        return win;
    }
    void close()
    {
        if (!win) return;
        if (win->State() == FBJOURNL::JState::Entry) win->cmdKeys[0]->click();
        win->setAttribute(Qt::WA_DeleteOnClose, false);
        win->close();
        delete win.data();
    }
    // A new entry of 250,00 on the customers' clearing account against the bank, with
    // KD002 typed as its sub-account, and "Ok".
    void typeEntry()
    {
        win->CmdExec(2, 1);
        ASSERT_EQ(win->State(), FBJOURNL::JState::Entry);
        const QStringList t = {"15.03.24", "Zahlung KD002", "250,00", clearing, "1200"};
        for (int i = 0; i < 5; ++i) win->txtData[i + 1]->setText(t[i]);
        win->txtData[6]->setText("D");
        win->txtData[7]->setText("KD002");
        emit win->txtData[7]->textEdited("KD002");
        FIBU_F::JrnHead.Chg = 1;
        win->cmdKeys[1]->click();   // "Ok"
    }
};

class JournalPersonValuesDamaged : public ::testing::TestWithParam<Damage> {};

} // namespace

TEST_P(JournalPersonValuesDamaged, TheEntryIsNotSavedWithoutItsCustomer)
{
    Journal env;
    ASSERT_FALSE(env.clearing.isEmpty());
    const QStringList before = rbxtest::journal(3);
    const QByteArray whole = rt::test::readAll(env.values());
    ASSERT_GE(whole.size(), 3 * ValLen);
    QByteArray bytes = whole;
    GetParam().apply(bytes);
    ASSERT_TRUE(rt::test::writeAll(env.values(), bytes));

    env.open();
    {
        Boxes boxes;
        env.typeEntry();
        EXPECT_TRUE(boxes.any("nicht gespeichert")) << boxes.all();
        EXPECT_TRUE(boxes.any(env.values())) << boxes.all();
    }
    EXPECT_EQ(env.win->State(), FBJOURNL::JState::Entry) << "the entry stays open";
    env.win->cmdKeys[0]->click();   // "Abbruch"
    env.close();
    EXPECT_EQ(rbxtest::journal(3), before) << "nothing was booked";
    EXPECT_EQ(rt::test::readAll(env.values()), bytes) << "the damaged file keeps every byte";

    // Whole again: the entry is booked with its customer.
    ASSERT_TRUE(rt::test::writeAll(env.values(), whole));
    env.open();
    {
        Boxes boxes;
        env.typeEntry();
        EXPECT_FALSE(boxes.any("beschädigt")) << boxes.all();
    }
    env.close();
    const QStringList after = rbxtest::journal(3);
    ASSERT_EQ(after.size(), before.size() + 1);
    const int n = fibutest::entryCount(3, 1, Y);
    const FIBU_F::JrnRecord e = fibutest::entryAt(3, n, 1, Y);
    EXPECT_EQ(QV_STD::RTrim(e.Text.str()), "Zahlung KD002");
    EXPECT_EQ(e.UTyp, 'D');
    EXPECT_EQ(e.UIdx, env.kd2);
}

INSTANTIATE_TEST_SUITE_P(EveryDamage, JournalPersonValuesDamaged, ::testing::ValuesIn(Damages),
                         [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });
