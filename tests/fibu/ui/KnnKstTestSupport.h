/*
 * Turns short lists of test values into the bytes of identifier, cost-centre and journal files,
 * which Env places in the directory of client company 1. An editor opened afterwards reads them as
 * its own data, so the files have to be written before open() is called. Expected grid rows are
 * compared through row(), stored results through the bytes read back.
 */
#pragma once
// Identifier lists, cost-centre lists and booked journals written as files for the
// identifier-list and cost-centre editor tests, and either editor opened offscreen.
#include "FBKNN_F.h"
#include "ListEditTestSupport.h"
#include "StandardData.h"
#include "dlgFbKnn.h"
#include "dlgFbKstStl.h"

namespace knntest {

struct Knn {
    QString key, text, per, an;
    int ust = 0, grp = 0;
};

// The column order is fixed by the row built here: key, text, per, an, then the two numbers as
// text.
inline QByteArray knnFile(const std::vector<Knn>& entries)
{
    std::vector<QStringList> rows;
    for (const Knn& e : entries)
        rows.push_back({e.key, e.text, e.per, e.an, QString::number(e.ust), QString::number(e.grp)});
    return fibutest::listBytes(rows);
}

struct Kst {
    QString code, name;
    int nr = 0;
};

inline QByteArray kstFile(const std::vector<Kst>& entries)
{
    FIBU_F::ListFileHead head;
    head.Tag = "JX";
    head.Format = FIBU_F::KstFormat;
    // The count in the head has to match the records appended below.
    head.Anz = qint16(entries.size());
    QByteArray out = rt::encodeRecord(head);
    for (const Kst& e : entries) {
        FIBU_F::KstStlRecord r;
        r.Code = e.code;
        r.Name = e.name;
        r.Nr = qint16(e.nr);
        out += rt::encodeRecord(r);
    }
    return out;
}

// A month journal whose entries carry these cost-centre indexes (0 = none).
inline QByteArray journalFile(const std::vector<int>& kst, int anz = -1)
{
    FIBU_F::JrnHeader head;
    head.Tag = "JX";
    head.Format = FIBU_F::JrnFormat;
    // A negative anz writes the true count; any other value goes into the head as given, so a file
    // can claim more or fewer entries than it holds.
    head.Anz = qint16(anz < 0 ? int(kst.size()) : anz);
    head.Mdt = 1;
    QByteArray out = rt::encodeRecord(head);
    for (int k : kst) {
        FIBU_F::JrnRecord r;
        // The index is stored as a single byte, so only 0 to 255 survive.
        r.Kst.fill(quint8(k));
        r.Text = QStringLiteral("Buchung");
        r.Per = 1;
        r.An = 2;
        r.Betrag = 10;
        out += rt::encodeRecord(r);
    }
    return out;
}

// Client company 1 with the chart of 2026 (booking year) and the files below.
struct Env : kpltest::KplEnv {
    explicit Env(const std::vector<kpltest::Acct>& accts = {}) : KplEnv(accts)
    {
        MDT_F::Mdt.Nr = 1;
        KnnDef = KnnDefRecord();
        KnnDef.Key = QStringLiteral("FBK");
    }
    // The identifier list is global and would otherwise reach the next test.
    ~Env() { FBKNN_F::KnnFile("clear", QString()); }
    void writeKnn(const QString& key, const std::vector<Knn>& e) const { fibutest::writeAll(mdt(1, key + ".cfg"), knnFile(e)); }
    void writeKst(const std::vector<Kst>& e) const { fibutest::writeAll(mdt(1, "KSTSTL.qvd"), kstFile(e)); }
    QByteArray kstBytes() const { return fibutest::readAll(mdt(1, "KSTSTL.qvd")); }
};

// The editor, shown and active.
template <class Dlg> std::unique_ptr<Dlg> open()
{
    auto dlg = std::make_unique<Dlg>();
    dlg->show();
    dlg->activateWindow();
    // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    QApplication::processEvents();
    return dlg;
}

inline QStringList row(const ListEditor& d, int r)
{
    QStringList out;
    for (int c = 0; c < d.flxgLst->cols(); ++c) out << d.flxgLst->text(r, c);
    return out;
}

} // namespace knntest
