// Fuzz target of the product master reader: the input holds the master file and the
// values file as fuzz::MasterAndValues splits them; the files are opened, the header and
// every product it counts are read.
#include "FuzzReader.h"

#include "LGR_F.h"
#include "Record.h"

#include <QtEndian>

using namespace LGR_F;

namespace {
QString base() { return fuzz::Native(LgrDataDir() + "LGR"); }
} // namespace

const char* const fuzz::TargetName = "products";

void fuzz::TargetWrite(Input& in, const QByteArray& data)
{
    const auto [masterBytes, valueBytes] = MasterAndValues(data, rt::recordSize<LgrValRecord>());
    File& stm = in.add(base() + "STM.qvd", masterBytes);
    // The year of a header that has none is stored by the first header read.
    const int year = rt::fieldOffset<LgrHeadRecord>("Jahr");
    stm.mayFill.push_back({year, 2, year, 2});
    stm.damaged = MasterCutOrAhead(stm.bytes, 256, rt::fieldOffset<LgrHeadRecord>("SatzZahl"), 0);
    // A values file cut inside a record, or holding fewer records than the master
    // counts, lost values: the open must say so (unless it refused the master first).
    const QByteArray master = stm.bytes;
    const QString masterPath = stm.path;   // stm moves when the next file is added
    File& val = in.add(base() + "VAL.qvd", valueBytes);
    val.damaged = ValuesCutOrShort(master, rt::fieldOffset<LgrHeadRecord>("SatzZahl"), val.bytes,
                                   rt::recordSize<LgrValRecord>());
    val.checkedAfter = masterPath;
}

void fuzz::TargetRead()
{
    LgrHead = LgrHeadRecord();
    if (LgrFile("open") == 1) {
        LgrFile("get", 0);
        const int count = qBound(0, int(LgrHead.SatzZahl), 200);
        for (int n = 1; n <= count; ++n) LgrFile("get", n);
    }
    LgrFile("close");
}

QByteArray fuzz::TargetSeed()
{
    LgrHead = LgrHeadRecord();
    LgrFile("open");
    for (int n = 1; n <= 2; ++n) {
        LgrFile("init");
        LgrStm.Code = QStringLiteral("00100%1").arg(n);
        LgrStm.Artikel = QStringLiteral("Artikel %1").arg(n);
        LgrFile("put", n);
    }
    LgrFile("recreate");
    LgrFile("close");
    const QByteArray stm = ReadFile(base() + "STM.qvd");
    QByteArray seed(2, '\0');
    qToLittleEndian<quint16>(quint16(stm.size()), seed.data());
    return seed + stm + ReadFile(base() + "VAL.qvd");
}
