#pragma once
// CollectionScreen: the skins as horizontally swiped pages of cells, with a buy button for a
// random unlock on the current page.
//
// Pages are built once, at the first showing, after CConfig, CData, CCollection, CSound and
// CVibrationsManager: per page of CCollection::Items a dot under paginationParent, a page under
// pagesParent and one cell per skin (a tap on an owned cell selects it). With fewer than two pages
// there is no horizontal scrolling and no dots. Each showing (Init) binds, into ButtonBindings:
// the purchase animation to CCollection::OnItemBought, the reveal to OnItemUnlocked, the close and
// buy buttons (each with vibration 0 and the click sound; buy fires BuyRandomSkinItem(current
// page)), the money to the buy button; then resynchronises the cells with the collection and
// redraws the selection.
//
// Buy button, for the current page p: shown while p has a locked skin; price =
// CollectionPages[p].GetSkinItemPrice(unlocked skins on p); interactable while the money covers it.
// Purchase animation: unless p has no locked skin left (then the reveal comes at once), the buy
// and close buttons go non-interactable and a highlight hops over p's still-hidden cells
// (count + 10 steps, never the same cell twice in a row, step n lasting
// winAnimationSpeedCurve(n / N) / 5 seconds); then close is usable again and OnItemUnlocked fires.
// Reveal: the cell plays its unlock effect, becomes the selected skin, and the buy button updates.
// While the animation runs the screen cannot be closed (back key and backdrop included) and
// nothing else can be bought; a reveal cut off by a forced close is delivered at the next showing.
#include <memory>
#include <vector>

#include "contracts/CCollection.h"
#include "gui/GuiController.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/Task.h"
#include "platform/pool/Template.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/PageScrollView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "screens/UICollectionItem.h"

namespace kelvane::modules {
class CVibrationsManager;
}
namespace kelvane::hypercasual {
class CConfig;
class CData;
class CSound;
}  // namespace kelvane::hypercasual

namespace kelvane::hypercasual::screens {

class CollectionScreen final : public gui::GuiController {
public:
    // Authored.
    platform::TemplatePtr pageTemplate;
    platform::TemplatePtr cellTemplate;     // carries a UICollectionItem
    platform::TemplatePtr pageDotTemplate;  // carries an Image
    platform::Weak<platform::ui::PageScrollView> scroll;
    platform::Weak<platform::ui::RectTransform> pagesParent;
    platform::Weak<platform::ui::RectTransform> paginationParent;
    platform::Weak<platform::ui::RectTransform> viewport;
    platform::Weak<platform::ui::Button> closeButton;
    platform::Weak<platform::ui::Button> buyButton;
    platform::Weak<platform::ui::Text> priceText;
    platform::ui::AnimationCurve winAnimationSpeedCurve = platform::ui::AnimationCurve::Linear(0, 0.2f, 1, 1.2f);
    platform::ui::Color dotColor{1, 1, 1, 0.35f};
    platform::ui::Color currentDotColor{1, 1, 1, 1};

    // After 0.1 s (and once the pages exist) scrolls to page `id`; a page outside the collection
    // is ignored with a warning.
    void OpenPage(int id);

    bool PagesBuilt() const { return _built; }
    bool IsAnimating() const { return _animating; }
    const std::vector<std::vector<platform::Weak<UICollectionItem>>>& Items() const { return _items; }
    int CurrentPage() const;

    bool OnAndroidBackButton() override;

protected:
    void Init() override;

private:
    platform::Task<> BuildPages();
    platform::Task<> InitAsync();
    platform::Task<> OpenPageAsync(int id);
    platform::Task<> PurchaseAnimation(CollectionItemPtr item, int page);
    void Reveal(const CollectionItemPtr& item);
    void UpdateBuyButton();
    void UpdateDots(int page);
    void Feedback();
    bool PageHasLockedItem(int page) const;
    int UnlockedOnPage(int page) const;

    std::shared_ptr<CCollection> _collection;
    std::shared_ptr<CData> _data;
    std::shared_ptr<CConfig> _config;
    std::shared_ptr<CSound> _sound;
    std::shared_ptr<modules::CVibrationsManager> _vibro;
    std::vector<std::vector<platform::Weak<UICollectionItem>>> _items;
    std::vector<platform::Weak<platform::ui::Image>> _dots;
    platform::Subscription _pageChanged;
    bool _built = false;
    bool _animating = false;
    CollectionItemPtr _pendingUnlock;
};

}  // namespace kelvane::hypercasual::screens
