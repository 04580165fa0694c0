#pragma once
// Helpers shared by the view systems (not part of their interface).
//   Guarded(context, action)  runs a signal handler; an error is logged as unhandled and stops only
//                             that handler, so the system that fired the signal goes on.
//   MaterialNamed(config, name) the configuration's shared material of that name (a plain one when
//                             no material library is published).
//   CoreOf / ColorOf          the configuration asset, or InvalidOperationError when it is missing.
//   DecimalText(value)        "{0}" of an integer.
#include <exception>
#include <string>

#include "contracts/CConfig.h"
#include "contracts/MaterialLibrary.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/scene3d/Material.h"

namespace kelvane::hypercasual::views {

template <class F>
void Guarded(const platform::Object* context, F&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        platform::Debug::LogException(e, context);
    }
}

inline platform::MaterialPtr MaterialNamed(const CConfig& config, const std::string& name) {
    if (const auto& library = config.Materials()) return library->Get(name);
    return platform::Material::Create(name);
}

inline const CoreConfig& CoreOf(const CConfig& config) {
    if (!config.Core()) throw platform::InvalidOperationError("The configuration has no core asset");
    return *config.Core();
}

inline const ColorConfig& ColorOf(const CConfig& config) {
    if (!config.Color()) throw platform::InvalidOperationError("The configuration has no colour asset");
    return *config.Color();
}

inline std::string DecimalText(long long value) { return std::to_string(value); }

}  // namespace kelvane::hypercasual::views
