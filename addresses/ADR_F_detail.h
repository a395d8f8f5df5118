#pragma once
// Internals shared by the source files of the address file layer.
#include <QString>

namespace ADR_F::detail {

// AdrHead.Grp as file names use it: "ADR" and a blank or zero code become "KRD" (in
// AdrHead itself: the general book and the supplier book are the same files).
QString FileGrp();
// Client or data directory (with backslash) in which the book of group grp lies.
QString DataDirOf(const QString& grp);
void CloseBook();
void CloseSideFiles();
// True while the books are held (ADR_F::AdrHold); the side files kept open by the hold
// are closed by ReleaseSideFiles when it ends.
bool Held();
void ReleaseSideFiles();

// The clearing-account file this copy holds open, closed for a while and opened again.
struct VrrHeld {
    int year = 0;
    int use = 0;
};
VrrHeld VrrSuspend();
void VrrResume(const VrrHeld& held);

} // namespace ADR_F::detail
