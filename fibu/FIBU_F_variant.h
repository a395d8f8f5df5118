#pragma once
// The property-management variant of a build: family 1, and family 5 with edition 60.
// It keeps the tenants' books (MTR) where other builds keep the customers': its standard
// chart, its journal's buttons and its period settlement follow this one rule.

namespace FIBU_F {
bool HvVariant(int familyDigit, int editionNo);
}
