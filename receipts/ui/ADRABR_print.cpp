// The printouts of the period settlement.
#include "ADRABR.h"

#include "Windows.h"

int ADRABR::PrintAbr(int kind)
{
    static const char* const names[4] = {"Gesamtabrechnung", "Abrechnungsübersicht", "Belegliste", "Zahlungsliste"};
    if (kind >= 0 && kind <= 3) Windows::NotAvailable(QString::fromUtf8(names[kind]));
    return 0;
}
