/*
 * Builds a chart of accounts as file bytes, places it where client company 1 keeps its chart for
 * 2026, and opens the editor on it. KplEnv also resets the global client record, help record and
 * tax rates, so each test begins from the same state. It must exist before openEditor() is called
 * and outlive the editor.
 */
#pragma once
// Charts of accounts for the editor tests and the editor opened on them offscreen.
#include "FIBU_F.h"
#include "FibuTestSupport.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "dlgFbKpl.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kpltest {

struct Acct {
    QString bez;
    int key = 0;
    int ust = 0;
    int anzBu = 0;
};

// Years count from 1900, so the default 126 is 2026.
inline QByteArray chartFile(const std::vector<Acct>& accts, int jahr = 126)
{
    FIBU_F::KplHeader head;
    head.Tag = "JX";
    head.Format = FIBU_F::KplFormat;
    head.Anz = qint16(accts.size());
    head.Mdt = 1;
    head.Jahr = qint16(jahr);
    QByteArray out = rt::encodeRecord(head);
    for (const Acct& a : accts) {
        FIBU_F::KplRecord r;
        r.KtoBez = a.bez;
        r.Index = qint16(a.key);
        r.UStID = qint16(a.ust);
        r.AnzBu = qint16(a.anzBu);
        out += rt::encodeRecord(r);
    }
    return out;
}

// n accounts "1000 Konto 1" ... with keys 1..n.
inline std::vector<Acct> numbered(int n)
{
    std::vector<Acct> v;
    // The number in the name is 1000 + i: the first account is "1001 Konto 1" with key 1.
    for (int i = 1; i <= n; ++i) v.push_back({QString("%1 Konto %2").arg(1000 + i).arg(i), i, 0, 0});
    return v;
}

// Client company 1, current year 2026, chart of 2026 written to its file.
struct KplEnv : fibutest::FibuDir {
    explicit KplEnv(const std::vector<Acct>& accts = {})
    {
        MDT_F::Mdt = MDT_F::MdtRecord();
        MDT_F::Mdt.AktJahr = 126;
        MDT_F::Mdt.BuchJahr = 126;
        KplHelp = KplHelpRecord();
        KplHelp.Titel = QStringLiteral("Kontenplan Mandant 001");
        QV_FIL::UstSatz.fill(0);
        // Without accounts no chart is written, which leaves the file to the test.
        if (!accts.empty()) writeChart(accts);
    }
    // The help record is global and would carry its title into later tests.
    ~KplEnv() { KplHelp = KplHelpRecord(); }
    QString chartPath() const { return year(1, 126, "FKPL26.001"); }
    void writeChart(const std::vector<Acct>& accts) const { fibutest::writeAll(chartPath(), chartFile(accts)); }
};

// The free editor, shown and active.
inline std::unique_ptr<dlgFbKpl> openEditor()
{
    auto dlg = std::make_unique<dlgFbKpl>();
    dlg->show();
    dlg->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    QApplication::processEvents();
    return dlg;
}

// Starts at row 1, so entry 0 of the result is the first row below the heading.
inline QStringList column(const dlgFbKpl& d, int col)
{
    QStringList out;
    for (int r = 1; r < d.flxgLst->rows(); ++r) out << d.flxgLst->text(r, col);
    return out;
}

} // namespace kpltest
