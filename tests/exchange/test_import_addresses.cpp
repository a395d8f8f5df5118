// The address import run writes exactly what importing its rows one by one writes, each
// row on freshly opened files: the master, value, index, side and clearing files come
// out byte for byte the same, whether the book is new, has a number freed by a deletion,
// a clearing file of an earlier year, or lost its index.
#include "ImportRun.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "AdrOps.h"
#include "IDX_F.h"

#include "../addresses/AdrTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>

#include <map>

namespace {

using adrtest::AdrDir;

struct Case {
    const char* grp;
    int before;          // addresses in the book before the import
    int removed;         // one of them taken out (its number is free again), 0 none
    bool earlierYear;    // a clearing file of the year before the working year
    bool indexLost;      // the index file removed before the import
    int rows;
};

const QStringList Titles{"ADRNR", "NNAME", "VNAME", "STRASSE", "ORT", "TELEFON"};

QStringList row(int i)
{
    return {QStringLiteral("I%1").arg(i), QStringLiteral("Name %1").arg(i), QStringLiteral("Vorname"),
            QStringLiteral("Weg %1").arg(i), QStringLiteral("70173 Stuttgart"), QStringLiteral("0711 %1").arg(i)};
}

// The book of the case as it stands before the import, made the same way in each
// data directory.
void prepare(const Case& c)
{
    ADR_F::AdrHead.Grp = c.grp;
    ADR_F::AdrFile("open");
    for (int i = 1; i <= c.before; ++i) {
        const int n = adrtest::addAddress(QStringLiteral("A%1").arg(i), QStringLiteral("Alt %1").arg(i));
        ADR_F::AgexFile("init");
        ADR_F::AdrAgex.GebName = QStringLiteral("Geburtsname %1").arg(n);
        ADR_F::AgexFile("put", n);
        if (c.earlierYear) {
            ADR_F::VrrFile("init", 125);
            ADR_F::Vrr[1] = 10.0 * n;
            ADR_F::VrrFile("put", 125, n);
        }
    }
    if (c.removed > 0) {
        ADR_F::AdrFile("get", 0);
        IDX_F::IdxFile("open", QString(c.grp) + "STM", ADR_F::AdrHead.RecMax);
        ASSERT_EQ(ADR_F::AdrFile("lock", 0), 1);
        int first = 0;
        ASSERT_EQ(AdrOps::RemoveOne(c.removed, 126, 126, first), 1);
        ADR_F::AdrFile("unlock");
        IDX_F::IdxFile("close", QString(c.grp) + "STM");
    }
    ADR_F::AdrFile("close");
    AdrDir::reset();
}

// Every file of the data directory by its path inside it.
std::map<QString, QByteArray> filesOf(const QString& root)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(root).relativeFilePath(path)] = adrtest::readAll(path);
    }
    return files;
}

std::map<QString, QByteArray> importedByTheRun(const Case& c)
{
    AdrDir d(c.grp);
    prepare(c);
    if (c.indexLost) QFile::remove(d.book(QString(c.grp) + "STM.dix"));
    Import::Table t;
    t.titles = Titles;
    for (int i = 1; i <= c.rows; ++i) {
        t.rows.push_back(row(i));
        t.status << QString::number(i);
    }
    Import::RunContext rc;
    rc.typ = c.grp;
    Import::Run(t, rc);
    EXPECT_EQ(t.status.count(Import::Created), c.rows) << c.grp;
    AdrDir::reset();
    return filesOf(d.dir.data());
}

// Each row on its own: every file closed before it, the whole book locked for it.
std::map<QString, QByteArray> importedRowByRow(const Case& c)
{
    AdrDir d(c.grp);
    prepare(c);
    if (c.indexLost) QFile::remove(d.book(QString(c.grp) + "STM.dix"));
    for (int i = 1; i <= c.rows; ++i) {
        AdrDir::reset();
        ADR_F::AdrHead.Grp = c.grp;
        EXPECT_EQ(ADR_F::AdrFile("lock", 0), 1);
        EXPECT_TRUE(ADR_U::AdrImport(Titles, row(i)));
        ADR_F::AdrFile("unlock");
    }
    AdrDir::reset();
    return filesOf(d.dir.data());
}

} // namespace

TEST(ImportAddresses, TheRunWritesWhatRowByRowImportsWrite)
{
    const Case cases[] = {
        {"DBT", 0, 0, false, false, 6},
        {"MTR", 0, 0, false, false, 4},
        {"KRD", 3, 2, true, false, 4},
        {"DBT", 5, 0, true, true, 3},
        {"EGT", 2, 1, false, false, 2},
    };
    for (const Case& c : cases) {
        const auto run = importedByTheRun(c);
        const auto rows = importedRowByRow(c);
        ASSERT_FALSE(run.empty());
        std::vector<QString> names, other;
        for (const auto& [name, bytes] : run) names.push_back(name);
        for (const auto& [name, bytes] : rows) other.push_back(name);
        EXPECT_EQ(names, other) << c.grp << " " << c.before;
        for (const auto& [name, bytes] : run) {
            const auto it = rows.find(name);
            if (it == rows.end()) continue;
            EXPECT_TRUE(bytes == it->second) << c.grp << " " << c.before << ": " << name.toStdString() << " differs";
        }
        EXPECT_TRUE(run.count(QString("ADRBOOK/") + c.grp + "STM.dix")) << c.grp;
    }
}
