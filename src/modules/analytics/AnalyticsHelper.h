#pragma once
// Progress events for an analytics service. No service is reached in this build: each hook writes
// one error-level log line when Track::LogToConsole is set and does nothing otherwise. Levels are
// the stored level numbers; the log shows them as the player sees them (plus one).
//
//   AnalyticsHelper::Track::LevelStart(level)   play of a level begins
//   AnalyticsHelper::Track::PlayerLevel(level)  a level was completed (level already advanced)
//   AnalyticsHelper::Track::LevelFail(level)    a level was failed
//   AnalyticsHelper::EventNames                 the service's event names
#include <string_view>

namespace kelvane::modules {

class AnalyticsHelper {
public:
    AnalyticsHelper() = delete;

    struct EventNames {
        static constexpr std::string_view Level_start = "Level_start";
        static constexpr std::string_view Level_fail = "Level_fail";
    };

    class Track {
    public:
        Track() = delete;
        static inline bool LogToConsole = false;

        static void PlayerLevel(int level);
        static void LevelStart(int level);
        static void LevelFail(int level);
    };
};

}  // namespace kelvane::modules
