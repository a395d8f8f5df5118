// Fuzz target of the exchange table reader: the input is a ".csv" table of the data
// folder, loaded as the import window loads it.
#include "FuzzReader.h"

#include "Codec.h"
#include "ImportRun.h"

namespace {
QString path() { return fuzz::DataDir() + "/IMPORT.csv"; }
} // namespace

const char* const fuzz::TargetName = "import_table";

void fuzz::TargetWrite(Input& in, const QByteArray& data) { in.add(path(), data); }

void fuzz::TargetRead()
{
    Import::Table t;
    if (Import::TableLoad(path(), t)) Import::BankColumns(t);
}

QByteArray fuzz::TargetSeed()
{
    return rt::toCp1252(QStringLiteral("Code;Name;Straße/Nr;PLZ/Ort;BLZ;KontoNr\r\n"
                                       "00001;\"Müller; Söhne\";Hauptstr. 1;50667 Köln;37050198;1234567\r\n"
                                       "00002;Meyer;Ring 2;10115 Berlin;;\r\n"));
}
