#pragma once
// CShadersWarmUpHelper: the shader warm-up contract, published by MShadersWarmUpHelper in
// Modules::All() once the shaders are warm.
//   WarmUp  warms the shader collection again (a no-op once it is warm)
#include "core/Contract.h"
#include "platform/Reactive.h"

namespace kelvane::gamegraphics {

class CShadersWarmUpHelper : public tarnwick::common::Contract<CShadersWarmUpHelper> {
public:
    platform::Signal<> WarmUp;
};

}  // namespace kelvane::gamegraphics
