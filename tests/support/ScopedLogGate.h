#pragma once
// Opens the log gate for as long as it lives, whatever HC_LOG_GATE says, and restores it after:
// for fixtures whose checks read plain log lines, which a shipped (closed) gate drops.
#include "util/KelvaneLog.h"

class ScopedOpenLogGate {
public:
    ScopedOpenLogGate() : _wasOpen(kelvane::utils::KelvaneLog::IsGateOpen()) {
        kelvane::utils::KelvaneLog::SetGateForTests(true);
    }
    ~ScopedOpenLogGate() { kelvane::utils::KelvaneLog::SetGateForTests(_wasOpen); }
    ScopedOpenLogGate(const ScopedOpenLogGate&) = delete;
    ScopedOpenLogGate& operator=(const ScopedOpenLogGate&) = delete;

private:
    bool _wasOpen;
};
