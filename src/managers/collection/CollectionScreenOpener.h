#pragma once
// What the collection manager needs of the GUI, kept behind this small interface so the manager
// does not depend on the screens: the GUI side waits for the GUI contract and shows the collection
// screen (display mode Screen) opened on a page.
#include "platform/Task.h"

namespace kelvane::hypercasual {

class ICollectionScreenOpener {
public:
    virtual ~ICollectionScreenOpener() = default;
    // Completes once the GUI manager can show windows.
    virtual platform::Task<> WaitForGui() = 0;
    virtual void OpenCollectionScreen(int page) = 0;
};

}  // namespace kelvane::hypercasual
