// Fuzz target of the bank statement reader: the input is a statement file in the MT940
// layout of the data folder, loaded as the import window loads it.
#include "FuzzReader.h"

#include "Codec.h"
#include "ImportRun.h"

namespace {
QString path() { return fuzz::DataDir() + "/AUSZUG.sta"; }
} // namespace

const char* const fuzz::TargetName = "statement";

void fuzz::TargetWrite(Input& in, const QByteArray& data) { in.add(path(), data); }

void fuzz::TargetRead()
{
    Import::Table t;
    Import::StatementLoad(path(), t);
    Import::Table h;
    Import::StatementLoad(path(), h, {QStringLiteral("370501981234567")});
}

QByteArray fuzz::TargetSeed()
{
    return rt::toCp1252(QStringLiteral(":20:STARTUMS\r\n"
                                       ":25:37050198/1234567\r\n"
                                       ":28C:00001/001\r\n"
                                       ":60F:C240301EUR1000,00\r\n"
                                       ":61:2403050305CR119,00N051NONREF\r\n"
                                       ":86:051?00GUTSCHRIFT?20Rechnung R-1?21Kunde 00001\r\n"
                                       "?30370501 98?31123456?32Meyer\r\n"
                                       ":61:2403060306DR30,50N005NONREF\r\n"
                                       ":86:005?00LASTSCHRIFT?20Miete?32Hausverwaltung\r\n"
                                       ":62F:C240306EUR1088,50\r\n"));
}
