#include "modules/analytics/AnalyticsHelper.h"

#include <cstdint>

#include "util/KelvaneLog.h"

namespace kelvane::modules {

namespace {
void Write(std::string_view format, int level) {
    if (!AnalyticsHelper::Track::LogToConsole) return;
    // Widened so that the largest level number still shows as one more.
    const std::int64_t shown = static_cast<std::int64_t>(level) + 1;
    utils::KelvaneLog::LogErrorFormat(format, shown);
}
}  // namespace

void AnalyticsHelper::Track::PlayerLevel(int level) { Write("TRK: Player level {0}", level); }
void AnalyticsHelper::Track::LevelStart(int level) { Write("TRK: Level Start {0}", level); }
void AnalyticsHelper::Track::LevelFail(int level) { Write("TRK: Level Fail {0}", level); }

}  // namespace kelvane::modules
