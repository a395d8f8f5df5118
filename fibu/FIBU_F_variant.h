#pragma once
// The variants of the family members that keep other books than the customers'.
#include "QV_Sys.h"

#include <QString>

namespace FIBU_F {
// The property-management variant (family 1, and family 5 with edition 60): its standard
// chart, its journal's buttons and its period settlement follow this one rule.
using QV_Sys::HvVariant;
// The address group a build books its income for and settles: "MTR" in the
// property-management variant, "VSA" for family 4 and edition 70 of family 5, "EGT" for
// edition 65 of family 5, "DBT" in every other build (this program). The journal's first
// income button opens the receipts of this group.
QString VariantGroup(int familyDigit, int editionNo);
}
