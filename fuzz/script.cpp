// Scenario script text -> the script parser: a script is parsed or refused with a ScriptError,
// and every command it gives has a time the runner can wait for.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ScenarioScript.h"
#include "fuzz/FuzzTarget.h"

HC_FUZZ_TARGET(Script) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        for (const auto& command : hc::app::ParseScript(text, "script.txt"))
            if (!(command.at >= 0 && command.at <= hc::app::kMaxScriptSeconds) || !std::isfinite(command.duration))
                __builtin_trap();
    } catch (const hc::app::ScriptError&) {
    }
    return 0;
}
