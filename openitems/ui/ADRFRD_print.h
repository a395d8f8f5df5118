#pragma once
// The dunning letter as the document engine builds it: letterhead, address window and
// the level's template with its variables filled. The dunning run of the receivables
// window prints each letter so built as a job of its own.
#include "ADRFRD_letters.h"

namespace ADRFRD_P {

// Builds the letter of l into the engine's body; true (the template was read).
bool BuildLetter(FrdData& d, ADRFRD_F::DunLetter& l, const QString& templatePath);
// Prints the engine's document without preview; true when the job was accepted.
bool PrintLetter();

} // namespace ADRFRD_P
