#pragma once
// InputSurface: builds the full-screen input surface MInput listens to: an invisible image that
// stretches over its canvas and stops pointer rays, with a PointerEventTrigger carrying its events.
// Controls drawn above it (later in the hierarchy, or on a canvas sorted higher) take their touches
// first, so screens block gameplay input simply by covering the surface.
#include <string>

#include "platform/Transform.h"
#include "platform/ui/Graphic.h"

namespace tarnwick::common::input {

// A new surface object under `canvas` (the transform of a canvas, or a rectangle under one). A null
// canvas throws ArgumentNullError("canvas").
platform::ui::Image* CreateInputSurface(platform::Transform* canvas, std::string name = "InputSurface");

}  // namespace tarnwick::common::input
