// Fuzz target of the person account load: the input is the debtors' receipt book of
// client company 1, 2024, from which the account of debtor 1 is built for the year.
#include "BookTarget.h"

#include "ADRKTO_list.h"
#include "ADR_F.h"

#include <cstdlib>

using namespace fuzz::book;

const char* const fuzz::TargetName = "person_account";

void fuzz::TargetWrite(Input& in, const QByteArray& data) { in.add(path("RB"), data); }

void fuzz::TargetRead()
{
    ADR_F::AdrHead.Grp = "DBT";
    RBX_F::RbHead.Gruppe = "DBT";
    KtoCalc k;
    k.AdrTyp = QStringLiteral("DBT");
    k.KtoMdt = Mdt;
    k.KtoJahr = k.KtoJahrBis = Jahr;
    // A book that does not read leaves the list empty; one that reads gives its rows.
    if (k.KtoLoad(Mdt, Jahr, 1) != QV_STD::Read::Found && k.KtoLstAnz != 0) std::abort();
    RBX_F::RbFile("close", Mdt, Jahr, 0);
    RBX_F::ZbFile("close", Mdt, Jahr, 0);
    ADR_F::AdrFile("close");
}

QByteArray fuzz::TargetSeed() { return receiptSeed(); }
