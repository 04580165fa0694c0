#pragma once
// What the rate-us manager needs of the GUI, kept behind this small interface so the manager does
// not depend on the screens: the GUI side waits for the GUI contract and shows the rate-us dialog
// (display mode DialogHideScreen).
#include "platform/Task.h"

namespace kelvane::hypercasual {

class IRateUsDialogOpener {
public:
    virtual ~IRateUsDialogOpener() = default;
    // Completes once the GUI manager can show windows.
    virtual platform::Task<> WaitForGui() = 0;
    virtual void OpenRateUsDialog() = 0;
};

}  // namespace kelvane::hypercasual
