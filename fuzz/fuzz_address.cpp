// Fuzz target of the address master and value file reader: the input holds the master
// file and the value file of the supplier book as fuzz::MasterAndValues splits them; the
// book is opened, its header and every address it counts are read.
#include "FuzzReader.h"

#include "ADR_F.h"
#include "Record.h"

#include <QtEndian>

using namespace ADR_F;

namespace {
QString base()
{
    AdrHead.Grp = "KRD";
    return fuzz::Native(AdrDataDir() + "KRD");
}
} // namespace

const char* const fuzz::TargetName = "address";

void fuzz::TargetWrite(Input& in, const QByteArray& data)
{
    const auto [masterBytes, valueBytes] = MasterAndValues(data, rt::recordSize<AdrValRecord>());
    File& stm = in.add(base() + "STM.qvd", masterBytes);
    // The working year of a header that has none is stored by the first header read.
    const int year = rt::fieldOffset<AdrHeadRecord>("Jahr");
    stm.mayFill.push_back({year, 2, year, 2});
    stm.damaged = MasterCutOrAhead(stm.bytes, 256, rt::fieldOffset<AdrHeadRecord>("RecMax"), 0);
    // A values file cut inside a record, or holding fewer records than the master
    // counts, lost values: the open must say so (unless it refused the master first).
    const QByteArray master = stm.bytes;
    const QString masterPath = stm.path;   // stm moves when the next file is added
    File& val = in.add(base() + "VAL.qvd", valueBytes);
    val.damaged = ValuesCutOrShort(master, rt::fieldOffset<AdrHeadRecord>("RecMax"), val.bytes,
                                   rt::recordSize<AdrValRecord>());
    val.checkedAfter = masterPath;
}

void fuzz::TargetRead()
{
    AdrHead.Grp = "KRD";
    if (AdrFile("open") == 1) {
        AdrFile("get", 0);
        const int count = qBound(0, int(AdrHead.RecMax), 200);
        for (int n = 1; n <= count; ++n) AdrFile("get", n);
    }
    AdrFile("close");
}

QByteArray fuzz::TargetSeed()
{
    AdrHead.Grp = "KRD";
    AdrFile("open");
    for (int n = 1; n <= 2; ++n) {
        AdrFile("init");
        Adr.Code = QStringLiteral("%1").arg(n, 5, 10, QChar('0'));
        Adr.Name = QStringLiteral("Lieferant %1").arg(n);
        AdrVal.Rabatt = 2.5 * n;
        AdrFile("put", n);
    }
    AdrFile("recreate");
    AdrFile("close");
    const QByteArray stm = ReadFile(base() + "STM.qvd");
    QByteArray seed(2, '\0');
    qToLittleEndian<quint16>(quint16(stm.size()), seed.data());
    return seed + stm + ReadFile(base() + "VAL.qvd");
}
