#pragma once
// AnimationExtensions: the clips of a legacy animation component by their 0-based position in the
// component's own order.
//   GetClipByIndex(animation, index)      the clip state there, or null when there are not that many
//   PlayClipByIndex(animation, index[, mode])  plays it by name; false when there is no such clip
//   IsPlayingByIndex(animation, index)    whether it is playing
// A null animation is an ArgumentNullError.
#include "platform/ui/Animation.h"

namespace kelvane::utils {

struct AnimationExtensions {
    static platform::ui::AnimationState* GetClipByIndex(const platform::ui::Animation* animation, int index);
    static bool PlayClipByIndex(platform::ui::Animation* animation, int index);
    static bool PlayClipByIndex(platform::ui::Animation* animation, int index, platform::ui::PlayMode mode);
    static bool IsPlayingByIndex(const platform::ui::Animation* animation, int index);
};

}  // namespace kelvane::utils
