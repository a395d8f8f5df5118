#pragma once
// File services: opening with share emulation, lock files, paths, exchange tables,
// statement files, parameter-file paths and the Fibu year directories.
#include "Record.h"

#include <QString>
#include <QStringList>

namespace QV_FIL {

// ---- Paths, lock files and record locks ----------------------------------------------

// ---- Exchange tables and text files --------------------------------------------------

// ---- Bank statement files ------------------------------------------------------------

// ---- VAT-rate file and Fibu year directories -----------------------------------------

// VAT rates per VAT key 0..8 (slot 9 not used) and cash-discount rates (slots 1 and 2)
// of the current client company and booking year.
inline std::array<double, 10> UstSatz{};
inline std::array<double, 5> SktSatz{};

// "FbParm.qvd" as this program writes it (120 bytes); readers take the stored slot
// counts, so older files with fewer slots read as well.
struct FbParmRecord {
    rt::Fixed<2> Tag = "JX";
    qint16 Version = 10509;
    qint16 UstMax = 8;
    std::array<double, 9> Ust{};
    qint16 SktMax = 4;
    std::array<double, 5> Skt{};
};
RT_RECORD(FbParmRecord, Tag, Version, UstMax, Ust, SktMax, Skt);
static_assert(rt::recordSize<FbParmRecord>() == 120);

// Directory of a Fibu year of a client company with trailing backslash, created when
// missing: client dir + "FIBU" + yyyy, "FIBUBackUp" for a year value of 0 or less,
// the data directory for client 0; "" for a client number without a directory.
QString FibuYearDir(int mdt, int year);
// "load" fills UstSatz and SktSatz from the year's "FbParm.qvd" (creating it from the
// year before or the client parameters when missing); "save" writes them. 1 done, 0 not.
int FbParmFile(const QString& action, int mdt, int year);
// Moves the year's journals and balance files of older versions from the client
// directory into the year directory; 1 when at least one file was moved.
int FibuYearMove(int mdt, int year);

} // namespace QV_FIL
