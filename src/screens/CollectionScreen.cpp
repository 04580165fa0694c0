/*
 * Runs the skin collection window through coroutines and event subscriptions. Init starts
 * InitAsync, which awaits BuildPages and then binds the buttons and collection events for this
 * showing. A buy click only fires a request; the answer, OnItemBought, starts PurchaseAnimation,
 * which ends by firing OnItemUnlocked, and that event leads to Reveal. _built, _animating and
 * _pendingUnlock carry the state between these routines, and the event callbacks hold the screen
 * weakly, so a late event finds null instead of a destroyed screen.
 */
#include "screens/CollectionScreen.h"

#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "contracts/CSound.h"
#include "contracts/CVibrationsManager.h"
#include "core/Container.h"
#include "platform/Async.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenWidgets.h"

namespace kelvane::hypercasual::screens {

using tarnwick::common::App;
using tarnwick::common::Modules;

namespace {
constexpr float kOpenPageDelay = 0.1f;  // seconds before OpenPage scrolls
// Keeps the highlight going for a while even when one hidden cell is left: 1 + 10 gives 11 steps.
constexpr int kExtraAnimationSteps = 10;
constexpr float kStepDivisor = 5.0f;
constexpr std::int32_t kClickVibration = 0;
}  // namespace

// Without a scroll view this answers 0, which need not be a page the collection has, so callers
// still check the range.
int CollectionScreen::CurrentPage() const {
    auto* view = scroll.Get();
    return view ? view->currentPage() : 0;
}

bool CollectionScreen::OnAndroidBackButton() {
    if (_animating) return true;  // swallowed: the reveal must not be cut off
    return GuiController::OnAndroidBackButton();
}

void CollectionScreen::Init() {
    GuiController::Init();
    LifetimeDisposables().Add(platform::StartRoutine(InitAsync()));
}

// The contracts are resolved at each showing, but the widgets are made once: _built ends the
// routine before a second set of pages and dots is instantiated.
platform::Task<> CollectionScreen::BuildPages() {
    _config = co_await App::Common().ResolveAsync<CConfig>();
    _data = co_await App::Common().ResolveAsync<CData>();
    _collection = co_await App::Common().ResolveAsync<CCollection>();
    _sound = co_await App::Common().ResolveAsync<CSound>();
    _vibro = co_await Modules::All().ResolveAsync<modules::CVibrationsManager>();
    if (_built) co_return;

    auto* pages = pagesParent.Get();
    auto* dots = paginationParent.Get();
    // The tap callbacks get CData weakly, so the cells do not extend its life.
    std::weak_ptr<CData> data = _data;
    for (const auto& page : _collection->Items) {
        if (pageDotTemplate && dots)
            if (auto* dot = pageDotTemplate->Instantiate(dots))
                _dots.emplace_back(dot->GetComponent<platform::ui::Image>());
        // Added before the page object is tried, so _items has one entry per collection page even
        // if a template is missing, and its outer index stays the page number.
        _items.emplace_back();
        platform::GameObject* pageObject = pageTemplate && pages ? pageTemplate->Instantiate(pages) : nullptr;
        for (const auto& item : page) {
            if (!cellTemplate || !pageObject) continue;
            auto* cellObject = cellTemplate->Instantiate(pageObject->transform());
            auto* cell = cellObject ? cellObject->GetComponent<UICollectionItem>() : nullptr;
            if (!cell) continue;
            const std::int32_t id = item->Id;
            cell->Init(id, item->Preview, [data, id] {
                if (auto d = data.lock()) d->SelectedSkinId.Set(id);
            });
            _items.back().emplace_back(cell);
        }
        if (pageObject)
            if (auto* grid = pageObject->GetComponent<GridLayout>()) grid->Arrange();
    }
    if (dots)  // one dot per page, side by side
        if (auto* grid = dots->gameObject()->GetComponent<GridLayout>()) grid->Arrange();
    auto* view = scroll.Get();
    // An empty collection takes this path as well as a single page.
    if (_collection->Items.size() < 2) {
        if (view) view->SetHorizontal(false);
        if (dots) dots->gameObject()->SetActive(false);
    }
    if (view) {
        // The page objects must exist before they are laid out. The subscription has a member of
        // its own because this block runs once, while ButtonBindings is filled again at each
        // showing.
        view->LayoutPages();
        platform::Weak<CollectionScreen> self(this);
        _pageChanged = view->OnPageChanged.Subscribe([self](const int& page) {
            if (auto* me = self.Get()) {
                me->UpdateDots(page);
                me->UpdateBuyButton();
            }
        });
    }
    UpdateDots(CurrentPage());
    // Set last, because OpenPageAsync waits for this flag before it scrolls.
    _built = true;
}

platform::Task<> CollectionScreen::InitAsync() {
    co_await BuildPages();
    platform::Weak<CollectionScreen> self(this);
    // A close in mid-animation can leave the flag set, the window modal and the close button
    // disabled, so all three are put back before anything is bound.
    _animating = false;
    SetModal(false);
    if (auto* close = closeButton.Get()) close->SetInteractable(true);

    // The page is read when the purchase is reported and handed to the animation, which stays on
    // that page even if the player swipes on.
    ButtonBindings().Add(_collection->OnItemBought.Subscribe([self](const CollectionItemPtr& item) {
        auto* me = self.Get();
        if (!me || !item) return;
        me->LifetimeDisposables().Add(platform::StartRoutine(me->PurchaseAnimation(item, me->CurrentPage())));
    }));
    // Has to be bound before the pending unlock at the end of this routine is fired, or that event
    // would find no Reveal listening.
    ButtonBindings().Add(_collection->OnItemUnlocked.Subscribe([self](const CollectionItemPtr& item) {
        if (auto* me = self.Get()) me->Reveal(item);
    }));
    if (auto* close = closeButton.Get())
        ButtonBindings().Add(close->onClick.Subscribe([self] {
            auto* me = self.Get();
            if (!me) return;
            me->Feedback();
            me->Close();
        }));
    if (auto* buy = buyButton.Get())
        ButtonBindings().Add(buy->onClick.Subscribe([self] {
            auto* me = self.Get();
            if (!me) return;
            me->Feedback();
            me->_collection->BuyRandomSkinItem.Fire(me->CurrentPage());
        }));
    ButtonBindings().Add(_data->Money.Subscribe([self](const std::int32_t&) {
        if (auto* me = self.Get()) me->UpdateBuyButton();
    }));

    // The cells are kept from the first showing, so their unlocked flags are copied from the
    // collection again. A cell whose id is not found keeps its flag.
    for (auto& page : _items)
        for (auto& weak : page)
            if (auto* cell = weak.Get())
                if (auto item = _collection->GetItem(cell->Id)) cell->IsUnlocked.Set(item->IsUnlocked);

    // The notification is forced because the id may equal the stored one, and the subscribers
    // still have to react to it.
    if (auto selected = _collection->SelectedItem.Value()) _data->SelectedSkinId.SetAndForceNotify(selected->Id);

    // The viewport takes the height of the first page, reached as the parent of that page's first
    // cell. Without such a cell the viewport keeps its size.
    if (auto* port = viewport.Get())
        if (!_items.empty() && !_items.front().empty())
            if (auto* cell = _items.front().front().Get())
                if (auto* page = dynamic_cast<platform::ui::RectTransform*>(cell->transform()->parent()))
                    port->SetSizeWithCurrentAnchors(platform::ui::RectTransform::Axis::Vertical, page->size().y);

    UpdateBuyButton();

    // A reveal that a forced close cut off last time.
    if (auto pending = std::move(_pendingUnlock)) _collection->OnItemUnlocked.Fire(pending);
}

void CollectionScreen::OpenPage(int id) { LifetimeDisposables().Add(platform::StartRoutine(OpenPageAsync(id))); }

platform::Task<> CollectionScreen::OpenPageAsync(int id) {
    co_await platform::Delay(kOpenPageDelay);
    // At the first showing the contracts may take longer than the delay, and the range check below
    // needs a page count taken after the pages are laid out.
    co_await platform::WaitUntil([this] { return _built; });
    auto* view = scroll.Get();
    if (!view) co_return;
    if (id < 0 || id >= view->pageCount()) {
        platform::Debug::LogWarning("CollectionScreen: no page " + std::to_string(id) + " to open");
        co_return;
    }
    view->ScrollToPage(id);
}

// Answers false for a page outside the collection and before the collection is resolved, so any
// index may be passed.
bool CollectionScreen::PageHasLockedItem(int page) const {
    if (!_collection || page < 0 || page >= static_cast<int>(_collection->Items.size())) return false;
    for (const auto& item : _collection->Items[static_cast<std::size_t>(page)])
        if (!item->IsUnlocked) return true;
    return false;
}

// Needs a resolved collection and an existing page: at() throws for an index out of range, where
// PageHasLockedItem returns false.
int CollectionScreen::UnlockedOnPage(int page) const {
    int count = 0;
    for (const auto& item : _collection->Items.at(static_cast<std::size_t>(page)))
        if (item->IsUnlocked) ++count;
    return count;
}

// Called from page changes, money changes and reveals; it does nothing until the collection and
// the config are resolved.
void CollectionScreen::UpdateBuyButton() {
    auto* buy = buyButton.Get();
    if (!buy || !_collection || !_config) return;
    const int page = CurrentPage();
    const bool locked = PageHasLockedItem(page);
    buy->gameObject()->SetActive(locked);
    const auto& pages = _config->CollectionPages();
    // A page without a configured price still shows its button while a skin is locked, but the
    // button stays disabled and the price text is left as it was.
    if (!pages || page < 0 || page >= static_cast<int>(pages->size())) {
        buy->SetInteractable(false);
        return;
    }
    // The price depends on how many skins of the page are already unlocked: with 3 of 9 unlocked,
    // GetSkinItemPrice(3) is asked.
    const int price = (*pages)[static_cast<std::size_t>(page)].GetSkinItemPrice(UnlockedOnPage(page));
    if (auto* text = priceText.Get()) text->SetText(Decimal(price));
    // Exact money is enough: 100 covers a price of 100. Testing _animating stops a money change
    // during the animation from enabling the button again.
    buy->SetInteractable(!_animating && _data->Money.Value() >= price);
}

void CollectionScreen::UpdateDots(int page) {
    for (std::size_t i = 0; i < _dots.size(); ++i)
        if (auto* dot = _dots[i].Get()) dot->SetColor(static_cast<int>(i) == page ? currentDotColor : dotColor);
}

void CollectionScreen::Feedback() {
    if (_vibro) _vibro->PlayVibration.Fire(kClickVibration);
    if (_sound) _sound->PlaySound.Fire(SoundType::ButtonClick);
}

// The item is taken by value because the coroutine runs on after the event's reference has gone.
platform::Task<> CollectionScreen::PurchaseAnimation(CollectionItemPtr item, int page) {
    if (PageHasLockedItem(page) && page < static_cast<int>(_items.size())) {
        _animating = true;
        // Remembered in case the routine is dropped at one of its delays; the next InitAsync then
        // fires the unlock.
        _pendingUnlock = item;
        SetModal(true);  // a click on the backdrop must not close the screen now
        if (auto* buy = buyButton.Get()) buy->SetInteractable(false);
        if (auto* close = closeButton.Get()) close->SetInteractable(false);

        // Chosen by the cells' own flags, whereas PageHasLockedItem reads the collection's items.
        // The list is not refreshed during the animation.
        std::vector<platform::Weak<UICollectionItem>> hidden;
        for (auto& weak : _items[static_cast<std::size_t>(page)])
            if (auto* cell = weak.Get(); cell && !cell->IsUnlocked.Value()) hidden.push_back(weak);
        // With 4 hidden cells there are 14 steps. On the default curve, rising from 0.2 to 1.2,
        // the first lasts 0.2 / 5 = 0.04 s and the last, at 13/14, about 0.23 s, so the highlight
        // slows down.
        const int steps = static_cast<int>(hidden.size()) + kExtraAnimationSteps;
        int previous = -1;
        for (int n = 0; n < steps && !hidden.empty(); ++n) {
            int pick = 0;
            // With 4 cells and previous 2, the draw gives 0, 1 or 2, and a 2 is moved up to 3, so
            // the choice is among 0, 1 and 3. The first step has no previous cell and draws from
            // all 4; a single cell is picked every time.
            if (hidden.size() > 1) {
                // Uniform over the cells other than the previous one.
                pick = platform::Random::Range(0, static_cast<int>(hidden.size()) - (previous >= 0 ? 1 : 0));
                if (previous >= 0 && pick >= previous) ++pick;
            }
            previous = pick;
            const float duration =
                winAnimationSpeedCurve.Evaluate(static_cast<float>(n) / static_cast<float>(steps)) / kStepDivisor;
            if (auto* cell = hidden[static_cast<std::size_t>(pick)].Get()) cell->SetRandomBorder(duration);
            co_await platform::Delay(duration);
        }
        if (auto* close = closeButton.Get()) close->SetInteractable(true);
        // Must be cleared before OnItemUnlocked fires: Reveal calls UpdateBuyButton, which reads
        // this flag to decide whether buying is possible again.
        _animating = false;
        SetModal(false);
    }
    // Cleared before the event, so the next showing does not deliver the same unlock twice.
    _pendingUnlock.reset();
    _collection->OnItemUnlocked.Fire(item);
}

void CollectionScreen::Reveal(const CollectionItemPtr& item) {
    if (!item) return;
    bool found = false;
    for (auto& page : _items) {
        for (auto& weak : page)
            if (auto* cell = weak.Get(); cell && cell->Id == item->Id) {
                cell->Unlock();
                found = true;
                break;
            }
        if (found) break;
    }
    // The skin becomes the selected one even when no cell on the screen matches it.
    _data->SelectedSkinId.Set(item->Id);
    UpdateBuyButton();
}

}  // namespace kelvane::hypercasual::screens
