/*
 * Recycles copies of a template through two lists of weak references: Spawn moves a copy from the
 * free list to the spawned list, and Unspawn moves it back. Each copy carries a PoolComponent
 * whose weak pointer to _alive expires with the pool, so a copy that outlives its pool can tell.
 * Spawning and unspawning do not call IPoolable; whoever wants those callbacks uses PoolableUtils.
 * PoolManager owns its pools by name and parents their idle copies to itself.
 */
#include "gui/guipool/Pool.h"

#include <algorithm>

#include "platform/Errors.h"
#include "platform/ui/RectTransform.h"
#include "util/KelvaneLog.h"

namespace kelvane::gui::guipool {

namespace {
bool Contains(const std::vector<platform::Weak<platform::GameObject>>& list, const platform::GameObject* object) {
    return std::any_of(list.begin(), list.end(), [&](const auto& w) { return w.Get() == object; });
}
// Copies can be destroyed from outside the pool. One whose destruction is only requested may still
// resolve, so it is dropped here too, before Spawn could hand it out.
void Prune(std::vector<platform::Weak<platform::GameObject>>& list) {
    std::erase_if(list, [](const auto& w) { return !w || w->IsDestroyRequested(); });
}
}  // namespace

Pool::Pool(platform::TemplatePtr templ, platform::Transform* parent) : _template(std::move(templ)), _parent(parent) {
    if (!_template) throw platform::ArgumentNullError("template");
}

Pool::~Pool() { *_alive = false; }

void Pool::Place(platform::Transform* transform, platform::Transform* parent) {
    if (transform->parent() != parent) transform->SetParent(parent, false);
    transform->SetLocalPosition(glm::vec3(0.0f));
    transform->SetLocalEulerAngles(glm::vec3(0.0f));
    transform->SetLocalScale(glm::vec3(1.0f));
}

void Pool::Allocate(int count) {
    for (int i = 0; i < count; ++i) {
        platform::GameObject* copy = nullptr;
        {
            platform::ConstructionScope scope;
            copy = _template->Instantiate(_parent.Get());
            // Read once, from the first copy with a rectangle transform, and before Place
            // overwrites its position and scale.
            if (!_templateOffsets)
                if (auto* rect = dynamic_cast<platform::ui::RectTransform*>(copy->transform()))
                    _templateOffsets.emplace(rect->offsetMin(), rect->offsetMax());
            Place(copy->transform(), _parent.Get());
            copy->SetActive(false);
            auto* marker = copy->AddComponent<PoolComponent>();
            marker->_pool = this;
            marker->_alive = _alive;
        }
        _freeObjects.emplace_back(copy);
    }
}

platform::GameObject* Pool::Spawn() {
    // After pruning, the back of the free list is a live copy, and Allocate(1) supplies one if the
    // list is empty. The dereference below depends on both steps.
    Prune(_freeObjects);
    Prune(_spawnedObjects);
    if (_freeObjects.empty()) Allocate(1);
    platform::GameObject* copy = _freeObjects.back().Get();
    _freeObjects.pop_back();
    copy->SetActive(true);
    _spawnedObjects.emplace_back(copy);
    return copy;
}

platform::GameObject* Pool::SpawnPlaced(platform::Transform* parent, bool saveOffests) {
    platform::GameObject* copy = Spawn();
    platform::Transform* t = copy->transform();
    if (t->parent() != parent) t->SetParent(parent, false);
    t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->SetLocalPosition(glm::vec3(0.0f));
    t->SetLocalScale(glm::vec3(1.0f));
    // Written after the position reset above, which would otherwise have the last word on where
    // the rectangle lies. The offsets are empty when the template's transform is not a rectangle.
    if (saveOffests && _templateOffsets)
        if (auto* rect = dynamic_cast<platform::ui::RectTransform*>(t)) {
            rect->SetOffsetMin(_templateOffsets->first);
            rect->SetOffsetMax(_templateOffsets->second);
        }
    return copy;
}

void Pool::Unspawn(platform::GameObject* object) {
    // This also stops a second Unspawn of the same copy: it is no longer in the spawned list.
    // Listed twice as free, it would be handed to two callers.
    if (!object || !Contains(_spawnedObjects, object)) {
        utils::KelvaneLog::LogError("Trying to unspawn object from another pool");
        return;
    }
    Place(object->transform(), _parent.Get());
    object->SetActive(false);
    std::erase_if(_spawnedObjects, [&](const auto& w) { return w.Get() == object; });
    _freeObjects.emplace_back(object);
}

std::size_t Pool::FreeCount() const {
    // Pruning happens only in Spawn, so dead references may still be in the list; they are not
    // counted.
    return static_cast<std::size_t>(
        std::count_if(_freeObjects.begin(), _freeObjects.end(), [](const auto& w) { return bool(w); }));
}

std::size_t Pool::SpawnedCount() const {
    return static_cast<std::size_t>(
        std::count_if(_spawnedObjects.begin(), _spawnedObjects.end(), [](const auto& w) { return bool(w); }));
}

void PoolComponent::Unspawn() {
    // Once the pool is gone this does nothing, and the object stays where it is.
    if (Pool* pool = OwnerPool()) pool->Unspawn(gameObject());
}

namespace {
template <class F>
void ForEachPoolable(platform::GameObject* root, F&& call) {
    if (!root) return;
    // The components are gathered first and called afterwards, so no callback runs in the middle
    // of the hierarchy walk.
    std::vector<IPoolable*> found;
    root->GetComponentsInChildren<IPoolable>(found, true);
    for (IPoolable* p : found) call(*p);
}
}  // namespace

void PoolableUtils::NotifySpawn(platform::GameObject* root) {
    ForEachPoolable(root, [](IPoolable& p) { p.OnSpawn(); });
}

void PoolableUtils::NotifyUnspawn(platform::GameObject* root) {
    ForEachPoolable(root, [](IPoolable& p) { p.OnUnspawn(); });
}

Pool& PoolManager::GetPool(const std::string& name, const platform::TemplatePtr& templ) {
    auto it = _pools.find(name);
    // A known name returns its existing pool and ignores `templ`. On first use a null template
    // throws from the Pool constructor, before the registry changes.
    if (it != _pools.end()) return *it->second;
    auto pool = std::make_unique<Pool>(templ, transform());
    Pool& ref = *pool;
    _pools.emplace(name, std::move(pool));
    // The reference outlasts later insertions, since the map holds a pointer and the pool itself
    // does not move.
    return ref;
}

Pool* PoolManager::FindPool(const std::string& name) const {
    auto it = _pools.find(name);
    return it == _pools.end() ? nullptr : it->second.get();
}

}  // namespace kelvane::gui::guipool
