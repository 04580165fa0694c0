/*
 * Keeps captions and layouts in step with the current language through subscriptions that last
 * while the components are enabled. LocalizedText formats its key again and chooses the alignment;
 * RightToLeftMirror switches its children between their recorded layout and its reflection. Both
 * record the authored state once and derive later states from that record, so repeated language
 * changes do not add up. The callbacks hold weak references and do nothing once their component is
 * gone.
 */
#include "gui/localization/LocalizedText.h"

#include "platform/GameObject.h"
#include "platform/locale/Localization.h"
#include "platform/ui/RectTransform.h"

namespace kelvane::gui {

using platform::Localization;
using platform::ui::TextAnchor;

namespace {

// Swaps left and right within the same row; other anchors come back unchanged.
TextAnchor Mirror(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::UpperLeft: return TextAnchor::UpperRight;
        case TextAnchor::UpperRight: return TextAnchor::UpperLeft;
        case TextAnchor::MiddleLeft: return TextAnchor::MiddleRight;
        case TextAnchor::MiddleRight: return TextAnchor::MiddleLeft;
        case TextAnchor::LowerLeft: return TextAnchor::LowerRight;
        case TextAnchor::LowerRight: return TextAnchor::LowerLeft;
        default: return anchor;
    }
}

}  // namespace

// ---- LocalizedText --------------------------------------------------------------------------

void LocalizedText::SetKey(std::string key, std::vector<std::string> arguments) {
    _key = std::move(key);
    _arguments = std::move(arguments);
    Refresh();
}

void LocalizedText::OnEnable() {
    platform::Weak<LocalizedText> self(this);
    // Delivers the current language at once, so a label shown after a change catches up here.
    _languageChanges = Localization::LanguageChanged().Subscribe([self](const std::string&) {
        if (auto* me = self.Get()) me->Refresh();
    });
}

void LocalizedText::Refresh() {
    auto* label = GetComponent<platform::ui::Text>();
    // An empty key leaves the label's own text and alignment alone.
    if (!label || _key.empty()) return;
    // Must be read before the first SetAlignment below. Read after a right-to-left refresh, it
    // would be the mirrored value and would be mirrored back.
    if (!_alignmentKnown) {
        _authoredAlignment = label->alignment();
        _alignmentKnown = true;
    }
    label->SetText(Localization::Format(_key, _arguments));
    label->SetAlignment(Localization::IsRightToLeft() ? Mirror(_authoredAlignment) : _authoredAlignment);
}

// ---- RightToLeftMirror ----------------------------------------------------------------------

void RightToLeftMirror::OnEnable() {
    // Recorded once, and before subscribing, because the subscription can call Apply at once.
    // Recording again on a later enable could take a mirrored layout for the authored one.
    // Children added afterwards are not in the list and are not mirrored.
    if (!_captured) {
        _captured = true;
        auto* go = gameObject();
        for (std::size_t i = 0; i < go->ChildCount(); ++i)
            if (auto* rect = dynamic_cast<platform::ui::RectTransform*>(go->Child(i)->transform()))
                _authored.push_back(
                    {rect, rect->anchorMin(), rect->anchorMax(), rect->pivot(), rect->anchoredPosition()});
    }
    platform::Weak<RightToLeftMirror> self(this);
    _languageChanges = Localization::LanguageChanged().Subscribe([self](const std::string&) {
        if (auto* me = self.Get()) me->Apply(Localization::IsRightToLeft());
    });
}

void RightToLeftMirror::Apply(bool mirrored) {
    // _mirrored starts false, which matches the authored layout, so a first left-to-right call
    // writes nothing.
    if (mirrored == _mirrored) return;
    _mirrored = mirrored;
    for (const auto& layout : _authored) {
        auto* rect = layout.rect.Get();
        if (!rect) continue;
        if (!mirrored) {
            rect->SetAnchors(layout.anchorMin, layout.anchorMax);
            rect->SetPivot(layout.pivot);
            rect->SetAnchoredPosition(layout.position);
            continue;
        }
        // Min and max trade places to stay in order: anchors 0 to 0.25 become 0.75 to 1. A pivot x
        // of 0 becomes 1, and a position x of 20 becomes -20.
        rect->SetAnchors({1.0f - layout.anchorMax.x, layout.anchorMin.y},
                         {1.0f - layout.anchorMin.x, layout.anchorMax.y});
        rect->SetPivot({1.0f - layout.pivot.x, layout.pivot.y});
        rect->SetAnchoredPosition({-layout.position.x, layout.position.y});
    }
}

}  // namespace kelvane::gui
