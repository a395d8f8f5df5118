#pragma once
// One account sheet into the line printer: a landscape job of its own with the page
// header, the list header and every row; the caller ends the job (QV_PRN::PrnEnd) or hands
// the buffer to the document engine itself.
#include "FBKONTO_print.h"

void KtbSheetPrint(const KtbPrint::Sheet& p);
