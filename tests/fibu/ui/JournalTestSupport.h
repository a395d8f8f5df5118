#pragma once
// A client company with booked months for the journal window tests: January with 10
// entries, February with 12, March from the fixture table journal_march.tsv, and one
// cost centre "VERW" (number 1).
#include "FBJOURNL.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "PostingTestSupport.h"
#include "StandardData.h"
#include "QVWSW.h"
#include "QV_STD.h"

#include <QLineEdit>
#include <QPointer>

#include <ostream>

// Test failures name the journal's state.
inline void PrintTo(FBJOURNL::JState s, std::ostream* os)
{
    using S = FBJOURNL::JState;
    switch (s) {
    case S::None: *os << "None"; return;
    case S::MonthChoice: *os << "MonthChoice"; return;
    case S::List: *os << "List"; return;
    case S::Entry: *os << "Entry"; return;
    case S::Receivables: *os << "Receivables"; return;
    case S::Liabilities: *os << "Liabilities"; return;
    case S::AddressBook: *os << "AddressBook"; return;
    case S::Modal: *os << "Modal"; return;
    }
}

namespace fibutest {

using JState = FBJOURNL::JState;

struct JournalBooks : FibuDir {
    static constexpr double JanAmount = 100.0;   // 10 x 1200 / 8400
    static constexpr double FebAmount = 50.0;    // 12 x 1000 / 1200

    explicit JournalBooks(int month = 3)
    {
        Heute = QStringLiteral("14.12.2026");
        MDT_F::MdtNr = MDT_F::MdtLast();
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.AktMonat = 12;
        MDT_F::Mdt.AktJahr = Year;
        MDT_F::Mdt.BuchMonat = qint16(month);
        MDT_F::Mdt.BuchJahr = Year;
        MDT_F::MdtFile("put", 1);
        MDT_F::MdtNr = 1;
        // Amounts in euros, as stored (currency mode 2).
        int keep = -1, k2 = -1, k3 = -1, k4 = -1, k5 = -1, k6 = -1;
        QVWSW::CfgParm("get", keep, k2, k3, k4, k5, k6);   // creates the parameter files
        keep = k2 = k3 = k4 = k5 = k6 = -1;
        QV_STD::WhgModus = 2;
        QVWSW::CfgParm("put", keep, k2, k3, k4, k5, k6);

        FIBU_F::KplFile("load", 1, Year);
        k1000 = keyOf("1000");
        k1200 = keyOf("1200");
        k4930 = keyOf("4930");
        k8400 = keyOf("8400");
        for (int i = 0; i < 10; ++i) post(1, 10 + i, JanAmount, k1200, k8400);
        for (int i = 0; i < 12; ++i) post(2, 5 + i, FebAmount, k1000, k1200);
        for (const QStringList& r : readTable(rt::test::testData("journal_march.tsv"))) {
            const QString letter = r.value(4) == "-" ? QString() : r.value(4);
            setEntry(3, r.value(0).toInt(), r.value(1).toDouble(), keyOf(r.value(2)), keyOf(r.value(3)), 0,
                     letter.isEmpty() ? 0 : letter[0].unicode(), r.value(5).toInt(), Year, r.value(7));
            FIBU_F::Jrn.Kst.setChars(QString(QChar(char16_t(r.value(6).toInt()))));
            marchCount += FIBU_U::JrnPostRec(1);
        }
        FIBU_F::KplFile("clear", 0, 0);

        FIBU_F::KstFile("clear");
        FIBU_F::KstHead.Tag = "JX";
        FIBU_F::KstHead.Format = FIBU_F::KstFormat;
        FIBU_F::KstHead.Anz = 1;
        FIBU_F::KstLst.assign(FIBU_F::KstBufMax + 1, FIBU_F::KstStlRecord());
        FIBU_F::KstLst[1].Code = "VERW";
        FIBU_F::KstLst[1].Name = "Verwaltung";
        FIBU_F::KstLst[1].Nr = 1;
        FIBU_F::KstFile("save");
        FIBU_F::KstFile("clear");
        FIBU_U::FbMonat = 0;
        FIBU_U::FbJahr = 0;
    }

    static void post(int month, int day, double amount, int per, int an)
    {
        setEntry(month, day, amount, per, an);
        FIBU_U::JrnPostRec(1);
    }

    // Opens the journal on the client company's booking month and confirms the choice.
    FBJOURNL* open()
    {
        auto* w = new FBJOURNL;
        w->show();
        w->MonthChoose("monatexit");
        win = w;
        return w;
    }

    ~JournalBooks()
    {
        if (win) {
            win->setAttribute(Qt::WA_DeleteOnClose, false);
            win->close();
            delete win.data();
        }
    }

    int k1000 = 0, k1200 = 0, k4930 = 0, k8400 = 0;
    int marchCount = 0;
    QPointer<FBJOURNL> win;
};

// Types an entry's fields as a user fills them before "Ok" (an empty date keeps the one
// shown).
inline void fill(FBJOURNL* w, const QString& date, const QString& text, const QString& amt, const QString& per,
                 const QString& an)
{
    if (!date.isEmpty()) w->txtData[1]->setText(date);
    w->txtData[2]->setText(text);
    w->txtData[3]->setText(amt);
    w->txtData[4]->setText(per);
    w->txtData[5]->setText(an);
    FIBU_F::JrnHead.Chg = 1;
}

} // namespace fibutest
