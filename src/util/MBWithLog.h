#pragma once
// MBWithLog: a component base whose log operations prefix each message with the component's class
// name ("<b>[Widget]:</b> ") and pass its scene object as context. Writes go to the engine log.
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace kelvane::utils {

class MBWithLog : public platform::Component {
public:
    std::string GetPrefix() const;
    void Log(std::string_view message) const;
    void LogWarning(std::string_view message) const;
    void LogError(std::string_view message) const;
};

}  // namespace kelvane::utils
