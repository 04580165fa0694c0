// Linked into every unit test of the browser build: the tests expect the dev log gate open, as in
// the native dev preset, while the game's libraries ship with it closed.
#include "util/KelvaneLog.h"

namespace {
const bool gateOpened = (kelvane::utils::KelvaneLog::OpenGateForTests(), true);
}  // namespace
