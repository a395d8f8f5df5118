#pragma once
// Guards of the window tier's replaceable functions, for window and shell tests.
#include "Form.h"
#include "Shell.h"
#include "TestSupport.h"

namespace rt::test {

using ScopedUrlOpener = ScopedHook<rt::UrlOpener, &rt::setUrlOpener>;
using ScopedProgramStarter = ScopedHook<rt::ProgramStarter, &rt::setProgramStarter>;

// Windows are placed on a screen of this area for the length of a scope.
struct ScopedScreenArea {
    QRect previous = rt::screenArea();
    explicit ScopedScreenArea(const QRect& area) { rt::setScreenArea(area); }
    ~ScopedScreenArea() { rt::setScreenArea(previous); }
};

} // namespace rt::test
