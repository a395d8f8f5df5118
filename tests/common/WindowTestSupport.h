#pragma once
// Guards of the window tier's replaceable functions, for window and shell tests.
#include "Shell.h"
#include "TestSupport.h"

namespace rt::test {

using ScopedUrlOpener = ScopedHook<rt::UrlOpener, &rt::setUrlOpener>;
using ScopedProgramStarter = ScopedHook<rt::ProgramStarter, &rt::setProgramStarter>;

} // namespace rt::test
