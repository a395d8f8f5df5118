// Copies that are gone without logging out: their session slots and client companies are
// freed at the next start or reset, those of running copies never. Other copies run in
// second processes; a killed one is ended at once, with nothing released.
#include "ShellTestSupport.h"

#include <QLabel>
#include <QPlainTextEdit>

using rt::Answer;
using rt::test::MsgScript;

namespace {

QString statusText(const QVZep& w) { return w.stbStatus->panelText(1); }

} // namespace

TEST(ShellSessions, NextStartAfterAKilledCopyTakesItsClientCompanyAndSaysSo)
{
    ShellEnv env;
    env.makeTable(2);
    auto killed = startCopy(env);
    ASSERT_TRUE(killed->ready());
    ASSERT_EQ(killed->send("state"), "1 0 1 1");
    auto running = startCopy(env);
    ASSERT_TRUE(running->ready());
    ASSERT_EQ(running->send("state"), "1 0 2 2");
    killed->kill();
    ASSERT_EQ(env.session()[1], 1) << "a killed copy leaves its slot taken";
    ASSERT_EQ(env.header().UsrMdt[1], 1) << "and its client company locked";

    MsgScript none;
    QVZep w;
    ASSERT_TRUE(w.Load());
    // Client company 1 is free again and chosen, as the last one selected.
    EXPECT_EQ(MDT_F::MdtNr, 1);
    EXPECT_EQ(w.lblMdtNr->text(), "001");
    EXPECT_EQ(UsrSlot, 1);
    EXPECT_EQ(w.FreedSlots(), std::vector<int>{1});
    EXPECT_EQ(w.FreedClients(), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_TRUE(statusText(w).startsWith(QString::fromUtf8("Sitzung freigegeben: User 1 (Mandant 001)")))
        << statusText(w).toStdString();
    // Activating the window again keeps the note until a function starts.
    w.Activate();
    EXPECT_TRUE(statusText(w).startsWith("Sitzung freigegeben")) << statusText(w).toStdString();

    // The running copy keeps its slot and client company.
    const auto sess = env.session();
    EXPECT_EQ(sess[0], 2);
    EXPECT_EQ(sess[1], 1);
    EXPECT_EQ(sess[2], 1);
    EXPECT_EQ(env.header().UsrMdt[1], 1);
    EXPECT_EQ(env.header().UsrMdt[2], 2);
    EXPECT_EQ(running->send("state"), "1 0 2 2");

    // A third copy finds nothing to free: both client companies stay with their copies.
    auto third = startCopy(env);
    ASSERT_TRUE(third->ready());
    EXPECT_EQ(third->send("state"), "1 0 3 0");
    EXPECT_EQ(env.header().UsrMdt[1], 1);
    EXPECT_EQ(env.header().UsrMdt[2], 2);
    EXPECT_EQ(third->send("close"), "closed 0");
    third->finish();

    EXPECT_EQ(running->send("close"), "closed 0");
    running->finish();
    w.close();
    EXPECT_EQ(env.session()[0], 0);
}

TEST(ShellSessions, ResetAfterTheHolderIsKilledShowsTheClientCompanyNowSelected)
{
    ShellEnv env;
    env.makeTable(1);
    auto holder = startCopy(env);
    ASSERT_TRUE(holder->ready());
    ASSERT_EQ(holder->send("state"), "1 0 1 1");
    QVZep w;
    {
        MsgScript none;
        ASSERT_TRUE(w.Load());
    }
    ASSERT_EQ(MDT_F::MdtNr, 0);
    ASSERT_EQ(w.lblMdtNr->text(), "000");
    ASSERT_TRUE(w.FreedSlots().empty());
    holder->kill();

    {
        MsgScript s{{"UserReset - Hinweis", Answer::Ok}};
        w.Dispatch(QVZep::GSoftware, 3);     // "&Usersperre auflösen.."
    }
    EXPECT_EQ(MDT_F::MdtNr, 1);
    EXPECT_EQ(w.lblMdtNr->text(), "001");
    EXPECT_TRUE(w.txtMdtInfo->toPlainText().startsWith(QV_STD::RTrim(MDT_F::Mdt.Name.str()).left(14)));
    EXPECT_TRUE(statusText(w).startsWith(QString::fromUtf8("Sitzung freigegeben: User 1 (Mandant 001)")))
        << statusText(w).toStdString();
    EXPECT_EQ(env.header().UsrMdt[UsrSlot], 1);
    EXPECT_EQ(env.session()[0], 1);
    w.close();
}

TEST(ShellSessions, ALivingCopyIsNeverFreedByAStartOrAReset)
{
    // A copy that runs keeps what it holds, whatever slot it has and however the slots
    // around it were left: by another running copy, by a killed one, or not at all.
    struct Case { const char* name; bool killFirst; } cases[] = {
        {"first copy runs", false},
        {"first copy killed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellEnv env;
        env.makeTable(3);
        auto first = startCopy(env);
        ASSERT_TRUE(first->ready());
        ASSERT_EQ(first->send("state"), "1 0 1 1");
        auto second = startCopy(env);
        ASSERT_TRUE(second->ready());
        ASSERT_EQ(second->send("state"), "1 0 2 2");
        if (c.killFirst) first->kill();

        QVZep w;
        {
            MsgScript none;
            ASSERT_TRUE(w.Load());
        }
        EXPECT_EQ(MDT_F::MdtNr, c.killFirst ? 1 : 3);
        {
            MsgScript s{{"UserReset - Hinweis", Answer::Ok}};
            w.Dispatch(QVZep::GSoftware, 3);
        }
        EXPECT_EQ(env.header().UsrMdt[2], 2);
        EXPECT_EQ(env.session()[2], 1);
        EXPECT_EQ(second->send("state"), "1 0 2 2");
        if (!c.killFirst) {
            EXPECT_EQ(env.header().UsrMdt[1], 1);
            EXPECT_EQ(env.session()[1], 1);
            EXPECT_EQ(first->send("close"), "closed 0");
        }
        first->finish();
        EXPECT_EQ(second->send("close"), "closed 0");
        second->finish();
        w.close();
        EXPECT_EQ(env.session()[0], 0);
        EXPECT_EQ(env.header().UsrMdt, (std::array<qint16, 21>{}));
    }
}
