#pragma once
// A payment of a person (tenant, condominium owner, customer, supplier, insurer) typed
// into a journal entry: the person, the amount, the text and the accounts of the entry.
#include "FIBU_F.h"

#include <functional>

namespace FIBU_U {

// Completes the working entry e for person-booking mode (10..14 tenants, 20..22 owners,
// 30..32 customers, 40..42 suppliers, 50..52 insurers; unit digit 0 the clearing
// balance, 1 a payment confirmed in the payment dialog, 2 the last receipt's gross,
// 3 and 4 the heating and operating-cost share of a tenant's rent). A flat ("W") becomes
// its current tenant or owner. For the dialog modes the payment of the person's last
// receipt of FbJahr is prepared in RBX_F::Zb and payDialog shown; it answers true when
// the user confirmed the payment. Writes no file.
//
// 1 when the entry is complete; 0 for an unknown mode (nothing changed), a cancelled
// dialog (mark and payment stay) or a failure that was reported: then payPending is
// cleared and the entry loses sub-account, booking code and text.
int PersBooking(int mode, FIBU_F::JrnRecord& e, int& payPending, const std::function<bool()>& payDialog);

// 1 for the modes whose payment is confirmed in the payment dialog (11, 21, 31, 41, 51).
int PersDialogMode(int mode);

} // namespace FIBU_U
