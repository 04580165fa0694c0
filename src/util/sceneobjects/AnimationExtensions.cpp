/*
 * Addresses animation clips by position, although the engine plays them by name. GetClipByIndex
 * does the null and range checks for the other methods, which then pass on the name of the state
 * it found.
 */
#include "util/sceneobjects/AnimationExtensions.h"

#include "platform/Errors.h"

namespace kelvane::utils {

platform::ui::AnimationState* AnimationExtensions::GetClipByIndex(const platform::ui::Animation* animation, int index) {
    if (!animation) throw platform::ArgumentNullError("animation");
    // With 3 clips, 0 to 2 are valid; -1 and 3 give null instead of an error.
    if (index < 0 || index >= animation->GetClipCount()) return nullptr;
    return animation->GetStateAt(index);
}

bool AnimationExtensions::PlayClipByIndex(platform::ui::Animation* animation, int index) {
    return PlayClipByIndex(animation, index, platform::ui::PlayMode::StopSameLayer);
}

bool AnimationExtensions::PlayClipByIndex(platform::ui::Animation* animation, int index, platform::ui::PlayMode mode) {
    platform::ui::AnimationState* state = GetClipByIndex(animation, index);
    // False also when the clip exists but Play itself reports failure.
    return state && animation->Play(state->name(), mode);
}

bool AnimationExtensions::IsPlayingByIndex(const platform::ui::Animation* animation, int index) {
    platform::ui::AnimationState* state = GetClipByIndex(animation, index);
    return state && animation->IsPlaying(state->name());
}

}  // namespace kelvane::utils
