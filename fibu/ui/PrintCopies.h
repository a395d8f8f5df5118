#pragma once
// The question every print command asks before it prints: how many copies, preview or
// printer. Until the print-copies dialog of the documents is built, this answers it at
// once with one copy confirmed; the preview or direct print then follows the user's
// standard setting (QV_Sys::PrnStdFlag), as the job's end decides.
//
//   if (PrintCopiesAsk(this, "Druck..", "Journal")) { ...print...; QV_PRN::PrnEnd(0); }
#include <QString>

class QWidget;

// Sets PrnCopies (copies minus one) and PrnDlgOk (-1 confirmed) and RetKey (ChrCr
// confirmed, ChrEsc cancelled); true when printing was confirmed.
bool PrintCopiesAsk(QWidget* owner, const QString& caption, const QString& info);
