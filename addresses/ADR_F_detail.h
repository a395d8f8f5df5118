#pragma once
// Internals shared by the source files of the address file layer.
#include <QString>

#include <functional>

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

// Called while a side file is lengthened, under the lock that keeps other copies from
// lengthening it meanwhile, after its length was read and before the records up to the
// address are written; empty unless a test stops a copy there.
inline std::function<void()> OnSideGrowth;
// Called when the check of a side file has read the file's length and before it reads
// the address book; empty unless a test lets another copy write there.
inline std::function<void()> OnSideLengthRead;

} // namespace ADR_F::detail
