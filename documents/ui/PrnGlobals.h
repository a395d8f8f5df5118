#pragma once
// Print variables shared by every print job of the program (the print font, margins and
// preview switch live with the system variables in QV_Sys).
#include <QString>

inline QString DocuBuf;     // text of the current print job, with its "$" codes and CR LF
inline int PrnDlgOk = 0;    // -1 when the print-copies dialog was confirmed
inline int PrnCopies = 0;   // copies minus one
