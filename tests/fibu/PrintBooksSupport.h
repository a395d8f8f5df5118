#pragma once
// A client company with a booked March for the balances table and the journal print:
// the months of the fixture table print_march.tsv posted through the journal writer
// into the standard chart, one tenant "MUSTER01" (number 1) in the tenant book, the
// currency mode stored in the parameter files, and the month's balances as the journal
// holds them when it opens March (brought in from the months before, March's movement).
#include "ADR_F.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "PostingTestSupport.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "StandardData.h"

#include <array>

namespace fibutest {

struct PrintBooks : FibuDir {
    static constexpr int Month = 3;

    explicit PrintBooks(int whgModus = 2)
    {
        Heute = QStringLiteral("14.03.2026");
        // Posted as stored, unconverted; the mode to show them in comes afterwards.
        setCurrency(0);

        ADR_F::AdrHead.Grp = QStringLiteral("MTR");
        ADR_F::AdrFile("create");
        ADR_F::AdrFile("init");
        ADR_F::Adr.Code = QStringLiteral("MUSTER01");
        ADR_F::Adr.Name = QStringLiteral("Muster");
        ADR_F::AdrFile("put", 1);

        FIBU_F::KplFile("load", 1, Year);
        for (const QStringList& r : readTable(rt::test::testData("print_march.tsv"))) {
            const QString letter = r.value(5) == "-" ? QString() : r.value(5);
            setEntry(r.value(0).toInt(), r.value(1).toInt(), r.value(2).toDouble(), keyOf(r.value(3)), keyOf(r.value(4)),
                     0, letter.isEmpty() ? 0 : letter[0].unicode(), r.value(6).toInt(), Year, r.value(7));
            posted += FIBU_U::JrnPostRec(1);
        }
        setCurrency(whgModus);
        // The journal's view of March: the chart loaded, the balances brought in and
        // the month's movement, the entries of the months before.
        FIBU_F::KplFile("load", 1, Year);
        for (int i = 1; i <= FIBU_F::KplHead.Anz; ++i) {
            const int key = FIBU_F::KplLst[i].Index;
            for (int per = 0; per < Month; ++per) SldVor[key] += QV_STD::AmtRound(balance(per, key));
            SldMon[key] = QV_STD::AmtRound(balance(Month, key));
        }
        FIBU_F::SldFile("close", 0, 0, 0, 0);
        for (int per = 1; per < Month; ++per) offset += entryCount(per);
        FIBU_U::FbMonat = Month;
        FIBU_U::FbJahr = Year;
    }

    // Currency mode as the global parameter file stores it (the print reads it from
    // there).
    static void setCurrency(int whgModus)
    {
        int a = -1, b = -1, c = -1, d = -1, m = -1, y = -1;
        QVWSW::CfgParm("get", a, b, c, d, m, y);
        a = b = c = d = m = y = -1;
        QV_STD::WhgModus = whgModus;
        QVWSW::CfgParm("put", a, b, c, d, m, y);
    }

    int key(const QString& number) const { return keyOf(number); }

    std::array<double, FIBU_F::KplMax + 1> SldVor{}, SldMon{};
    int posted = 0;
    int offset = 0;
};

} // namespace fibutest
