#pragma once
// Product services on the buffers of LGR_F: the exchange titles with the text value and
// the setter of each field, the creation of a product from an import row, the info
// text of a product and the export of the marked products of the selection list.
#include <QString>
#include <QStringList>

namespace LGR_U {

// The 20 column titles of product exchange tables; count gets 20.
void LgrFieldNames(QStringList& titles, int& count);

// The text value of a product variable of the product in the buffers; a leading "$" is
// dropped and the name compared in upper case. An unknown name comes back as it is.
// Counts in hundredths are written in the general number format with a decimal comma.
QString LgrVarValue(const QString& name);

// Stores a text into the field of the buffers; unknown names are ignored.
void LgrFieldSet(const QString& name, const QString& value);

// Creates a product of the current client company from one row (titles[i] names the
// field of values[i]) while the product index is held open. 1 created, 0 when no
// record could be allocated. The caller holds the whole-file lock.
int LgrImportRec(const QStringList& titles, const QStringList& values);

// Stored path of the info text of product rec: LgrInfoDir + "InfoX" + 00000 + ".txt".
QString LgrInfoPath(int rec);
// The info text of product rec, or ArtText of the buffers without trailing blanks.
QString LgrInfoFile(int rec);

// Writes the marked products of LGR_F::LgrSel into the exchange table at path (TAB, or
// ";" with quoted fields for ".csv"), the titles first. 1 written, 0 when the table
// could not be created.
int LgrExport(const QString& path);

} // namespace LGR_U
