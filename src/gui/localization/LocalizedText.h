#pragma once
// Interface pieces that follow the player's language (Localization's current language).
//   LocalizedText      the Text on the same object shows Localization::Format(key, arguments):
//                      set at once by SetKey and again on every language change while enabled (a
//                      hidden window catches up when it is shown). In a right-to-left language a
//                      left or right alignment is mirrored, so a caption that starts at the left
//                      edge in English starts at the right edge in Arabic.
//   RightToLeftMirror  while the language is right-to-left, the object's direct children are laid
//                      out mirrored about its vertical centre line (anchors, pivot and x position
//                      flipped); in a left-to-right language they keep the layout they had when the
//                      mirror first saw them.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/ui/Text.h"

namespace platform::ui {
class RectTransform;
}

namespace kelvane::gui {

class LocalizedText : public platform::Component {
public:
    void SetKey(std::string key, std::vector<std::string> arguments = {});
    const std::string& key() const { return _key; }
    const std::vector<std::string>& arguments() const { return _arguments; }

protected:
    void OnEnable() override;
    void OnDisable() override { _languageChanges.Dispose(); }
    void OnDestroy() override { _languageChanges.Dispose(); }

private:
    void Refresh();

    std::string _key;
    std::vector<std::string> _arguments;
    platform::ui::TextAnchor _authoredAlignment = platform::ui::TextAnchor::UpperLeft;
    bool _alignmentKnown = false;
    platform::Subscription _languageChanges;
};

class RightToLeftMirror : public platform::Component {
public:
    bool Mirrored() const { return _mirrored; }

protected:
    void OnEnable() override;
    void OnDisable() override { _languageChanges.Dispose(); }
    void OnDestroy() override { _languageChanges.Dispose(); }

private:
    struct Layout {
        platform::Weak<platform::ui::RectTransform> rect;
        glm::vec2 anchorMin, anchorMax, pivot, position;
    };
    void Apply(bool mirrored);

    std::vector<Layout> _authored;
    bool _captured = false;
    bool _mirrored = false;
    platform::Subscription _languageChanges;
};

}  // namespace kelvane::gui
