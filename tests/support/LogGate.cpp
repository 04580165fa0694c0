// Linked into every unit test that links the framework's logger: the tests run with the dev log
// gate open, as the dev preset builds it, and with HC_LOG_GATE=closed in the environment with the
// gate closed, as the game ships (./test runs them once so). The browser build's libraries ship
// with it closed and Node passes no environment here, so there the tests always open it.
#include <cstdlib>
#include <string_view>

#include "util/KelvaneLog.h"

namespace {
bool GateWanted() {
    const char* setting = std::getenv("HC_LOG_GATE");
    return !(setting && std::string_view(setting) == "closed");
}
const bool gateSet = (kelvane::utils::KelvaneLog::SetGateForTests(GateWanted()), true);
}  // namespace
