// The payment-dates window's prints and payment orders.
#include "TERMZAHL.h"

#include "Windows.h"

int TERMZAHL::PrintData(int kind)
{
    Q_UNUSED(kind);
    Windows::NotAvailable(QStringLiteral("Zahlungsanweisungen"));
    return 1;
}
