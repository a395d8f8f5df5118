// Fuzz target of the open-item evaluation: the input is the debtors' receipt book of
// client company 1, 2024, whose open items up to the year's end are evaluated.
#include "BookTarget.h"

#include "ADRFRD_data.h"

using namespace fuzz::book;

const char* const fuzz::TargetName = "open_items";

void fuzz::TargetWrite(Input& in, const QByteArray& data) { in.add(path("RB"), data); }

void fuzz::TargetRead()
{
    ADR_F::AdrHead.Grp = "DBT";
    RBX_F::RbHead.Gruppe = "DBT";
    FrdData d;
    d.AdrTyp = QStringLiteral("DBT");
    d.OfpJahr = Jahr;
    ADRFRD_F::OpenBook(d);
    ADRFRD_F::ReadOfp(d, Mdt, rt::PackedDate(Jahr, 12, 31));
    ADRFRD_F::CloseBook(d);
    RBX_F::RbFile("close", Mdt, Jahr, 0);
    RBX_F::ZbFile("close", Mdt, Jahr, 0);
    ADR_F::AdrFile("close");
}

QByteArray fuzz::TargetSeed() { return receiptSeed(); }
