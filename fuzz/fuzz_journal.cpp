// Fuzz target of the month journal reader: the input is the March journal of client
// company 1, 2024; the journal is opened and every entry its header counts is read.
#include "FuzzReader.h"

#include "FIBU_F.h"
#include "QV_FIL.h"

using namespace FIBU_F;

namespace {
constexpr int Mdt = 1, Jahr = 124, Per = 3;
QString path() { return fuzz::Native(QV_FIL::FibuYearDir(Mdt, Jahr) + JrnFileName(Mdt, Jahr, Per)); }
} // namespace

const char* const fuzz::TargetName = "journal";

void fuzz::TargetWrite(Input& in, const QByteArray& data) { in.add(path(), data); }

void fuzz::TargetRead()
{
    if (JrnFile("open", Mdt, Jahr, Per, 0) == 1) {
        JrnFile("get", Mdt, Jahr, Per, 0);
        const int count = qBound(0, int(JrnHead.Anz), JrnMax);
        for (int n = 1; n <= count; ++n) JrnFile("get", Mdt, Jahr, Per, n);
    }
    JrnFile("close", Mdt, Jahr, Per, 0);
}

QByteArray fuzz::TargetSeed()
{
    JrnFile("open", Mdt, Jahr, Per, 0);
    JrnHead = JrnHeader();
    JrnHead.Tag = "JX";
    JrnHead.Format = JrnFormat;
    JrnHead.Anz = 2;
    JrnHead.Mdt = Mdt;
    JrnHead.Jahr = Jahr;
    JrnHead.Per = Per;
    JrnFile("put", Mdt, Jahr, Per, 0);
    for (int n = 1; n <= 2; ++n) {
        Jrn = JrnRecord();
        Jrn.Datum = rt::PackedDate(Jahr, Per, 4 + n);
        Jrn.Text = QStringLiteral("Buchung %1").arg(n);
        Jrn.Betrag = 119.0 * n;
        Jrn.Per = qint16(n);
        Jrn.An = qint16(n + 1);
        JrnFile("put", Mdt, Jahr, Per, n);
    }
    JrnFile("close", Mdt, Jahr, Per, 0);
    return ReadFile(path());
}
