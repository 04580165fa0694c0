#pragma once
// An X display for the window tests: the session's own (DISPLAY) when it has one, else a private
// Xvfb started for the test run and stopped at its end. Available() is false, with the reason,
// when neither is possible (no Xvfb installed), so tests can skip cleanly.
#include <sys/types.h>

#include <string>
#include <vector>

namespace hc::testing {

class TestDisplay {
public:
    // The display for this test run (started on first use).
    static TestDisplay& Get();
    ~TestDisplay();

    bool Available() const { return !_name.empty(); }
    const std::string& name() const { return _name; }      // e.g. ":93"
    const std::string& reason() const { return _reason; }  // why there is none

private:
    TestDisplay();
    std::string _name;
    std::string _reason;
    pid_t _server = -1;
};

// Runs `program` with `args` and these extra environment entries ("NAME=value"), waits at most
// `timeoutSeconds` and returns its exit status (-1 when it could not start, timed out or was
// killed by a signal). Its output goes to `logFile`.
int RunProgram(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
               const std::string& logFile, int timeoutSeconds);

// The directory part of PATH that holds `program`, or "" when none does.
std::string FindOnPath(const std::string& program);

}  // namespace hc::testing
