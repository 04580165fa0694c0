#pragma once
// Easing: the standard curves that shape a tween's progress. Evaluate(ease, t) maps the linear
// progress t in [0, 1] to the eased progress; every curve gives 0 at t = 0 and 1 at t = 1 (Back and
// Elastic overshoot in between). kDefaultEase is what a new tween uses unless told otherwise.
#include <string_view>

namespace platform::tween {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Tweens start fast and settle gently unless another ease is chosen.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress for linear progress t (clamped to [0, 1]).
float Evaluate(Ease ease, float t);

// The ease's name as written above ("OutQuad"), and back; false for an unknown name.
std::string_view EaseName(Ease ease);
bool TryParseEase(std::string_view name, Ease& out);

}  // namespace platform::tween
