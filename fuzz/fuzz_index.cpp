// Fuzz target of the sorted index reader: the input is the index of the supplier
// address book; it is opened without completion and its positions are read in all
// four orders.
#include "FuzzReader.h"

#include "IDX_F.h"
#include <QFileInfo>

namespace {
const QString Master = QStringLiteral("KRDSTM");
QString path() { return fuzz::Native(IDX_F::IdxPath(Master) + Master + ".dix"); }
} // namespace

const char* const fuzz::TargetName = "index";

void fuzz::TargetWrite(Input& in, const QByteArray& data) { in.add(path(), data); }

void fuzz::TargetRead()
{
    if (IDX_F::IdxFile("open", Master, 0) == 1) {
        int first = 0;
        IDX_F::IdxHeader(1, first);
        const int positions = int(QFileInfo(path()).size() / 8) - 1;
        for (int n = 1; n <= qMin(positions, 64); ++n)
            for (int k = 0; k < 4; ++k) {
                int v = 0;
                IDX_F::IdxRec("get", n, k, v);
            }
    }
    IDX_F::IdxFile("close", Master);
}

QByteArray fuzz::TargetSeed()
{
    IDX_F::IdxFile("create", Master, 6);
    IDX_F::IdxFile("close", Master);
    return ReadFile(path());
}
