#pragma once
// The clearing window's parameters and their settings file "CLEARING.CFG" in the data
// directory (one for all client companies):
//
//   "JX", Integer version (10300), ZielPfad, DiskFlag, BelegAnz, EtikettFlag, BelegForm,
//   EtikettForm, FormPfad -- strings as an Integer length and that many characters.
//
// A file of version 9507 or less gives nothing, 9508 to 10299 the fields up to the
// label form, 10300 and later all of them; fields not read keep their values. The run's
// parameters (ZielPfad, DiskFlag, BelegAnz, EtikettFlag) live in CLEARING::V.
#include <QByteArray>
#include <QString>

namespace CLEARING {

constexpr int ParmsVersion = 10300;

// Folder and names of the form texts of the slip and the diskette label.
struct Forms {
    QString FormPfad;      // with trailing backslash
    QString BelegForm;     // "CLEARING.TXT"
    QString EtikettForm;   // "CLETK.TXT"
};
inline Forms F;

QString ParmsPath();       // stored path of CLEARING.CFG
// "init" the defaults (and the currency mode 1 unless it is 2; the standard form texts
// copied into the form folder when missing), "load", "save". 1 done, 0 when the file's
// open was given up in its retry box (nothing read or written) or the write failed.
int Parms(const QString& modus);

// The bytes of the file and back, for Parms and its tests. Decode reads over the
// current values; false when the data ends before the last field of its version or
// holds a value that cannot be (the fields before it are taken).
QByteArray ParmsEncode();
bool ParmsDecode(const QByteArray& data);

} // namespace CLEARING
