/*
 * Reuses copies of templates instead of building a new one for each spawn. A SpawnPool keeps one
 * TemplatePool per template, with weak handles to the copies in use and the idle ones. Spawning
 * takes the longest idle copy or builds one, and Despawn moves it back, switches it off and
 * parents it to the pool. Copies can be destroyed from outside, so lists are pruned before they
 * are counted or drawn from. Pools enter a shared registry on construction, which PoolManager
 * searches by name.
 */
#include "platform/pool/SpawnPool.h"

#include <algorithm>

#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"

namespace platform {

namespace {
// Live pools in creation order; a pool leaves when it is deleted.
std::vector<SpawnPool*>& PoolRegistry() {
    static std::vector<SpawnPool*> pools;
    return pools;
}

// Pass a non-null object: null would match a handle whose object is gone.
bool Holds(const std::vector<Weak<GameObject>>& list, const GameObject* object) {
    return std::any_of(list.begin(), list.end(), [&](const Weak<GameObject>& w) { return w.Get() == object; });
}

// Returns a separate list, so callers can spawn or despawn while walking it.
std::vector<GameObject*> Live(const std::vector<Weak<GameObject>>& list) {
    std::vector<GameObject*> out;
    for (const auto& w : list)
        if (GameObject* g = w.Get(); g && !g->IsDestroyRequested()) out.push_back(g);
    return out;
}
}  // namespace

// ---- TemplatePool ----------------------------------------------------------------------------

std::vector<GameObject*> TemplatePool::spawned() const { return Live(_spawned); }
std::vector<GameObject*> TemplatePool::despawned() const { return Live(_despawned); }

// Keeps the order of the survivors, so the idle list still has its longest waiting copy in front.
void TemplatePool::Prune() {
    auto dead = [](const Weak<GameObject>& w) { return !w || w->IsDestroyRequested(); };
    _spawned.erase(std::remove_if(_spawned.begin(), _spawned.end(), dead), _spawned.end());
    _despawned.erase(std::remove_if(_despawned.begin(), _despawned.end(), dead), _despawned.end());
}

// ---- SpawnPool -------------------------------------------------------------------------------

SpawnPool::SpawnPool(std::string poolName) : _poolName(std::move(poolName)) { PoolRegistry().push_back(this); }

SpawnPool::~SpawnPool() {
    auto& r = PoolRegistry();
    // The registry holds raw pointers, so a pool must take itself out before it is gone.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

SpawnPool* SpawnPool::Create(const std::string& poolName, Transform* parent) {
    return GameObject::Create(poolName, parent)->AddComponent<SpawnPool>(poolName);
}

// Matches by template handle, not by name, so two templates that share a name get separate pools.
TemplatePool& SpawnPool::PoolFor(const TemplatePtr& templ) {
    for (auto& p : _pools)
        if (p->_template == templ) return *p;
    // Pools are held by pointer, so a returned reference stays valid when the vector grows.
    _pools.push_back(std::make_unique<TemplatePool>(templ));
    return *_pools.back();
}

// If several templates share the name, the one added first is found.
TemplatePool* SpawnPool::FindTemplatePool(const std::string& templateName) const {
    for (auto& p : _pools)
        if (p->_template->name() == templateName) return p.get();
    return nullptr;
}

TemplatePool& SpawnPool::AddTemplate(const TemplatePtr& templ, int preload) {
    if (!templ) throw ArgumentNullError("templ");
    TemplatePool& pool = PoolFor(templ);
    pool.Prune();
    // The preload number is a target total, not an amount to add: with 3 copies present and a
    // preload of 5, two are built. A target at or below the present count builds none.
    for (int i = static_cast<int>(pool.totalCount()); i < preload; ++i) {
        GameObject* instance = Build(pool, transform());
        pool._despawned.emplace_back(instance);
        // A preloaded copy has its first enable here, as a spawned one would, and is then put
        // away; inside a construction scope that enable waits for the scope to close, so the
        // put-away waits too (unless the copy was spawned meanwhile).
        ConstructionScope::AfterClose([self = Weak<SpawnPool>(this), copy = Weak<GameObject>(instance)] {
            // The handles are weak because the pool or the copy may be gone by the time a deferred
            // call runs.
            SpawnPool* owner = self.Get();
            GameObject* idle = copy.Get();
            if (!owner || !idle) return;
            for (auto& p : owner->_pools)
                if (Holds(p->_despawned, idle)) idle->SetActive(false);
        });
    }
    return pool;
}

GameObject* SpawnPool::Build(TemplatePool& pool, Transform* parent) {
    // The caller holds a construction scope when it still has fields to set.
    return pool._template->Instantiate(parent);
}

GameObject* SpawnPool::SpawnFrom(TemplatePool& pool, const glm::vec3* position, const glm::quat* rotation,
                                 Transform* parent) {
    // Also guarantees that the front idle entry below is a live object, as it is used without a
    // null check.
    pool.Prune();
    Transform* where = parent ? parent : transform();
    GameObject* instance = nullptr;
    if (!pool._despawned.empty()) {
        instance = pool._despawned.front().Get();
        pool._despawned.erase(pool._despawned.begin());
        // Parent and pose are set before activation, so code that runs on enable sees the final
        // place. The copy is also listed as spawned by then, so IsSpawned and Despawn already work
        // from that code.
        instance->transform()->SetParent(where, false);
        if (position) instance->transform()->SetPosition(*position);
        if (rotation) instance->transform()->SetRotation(*rotation);
        pool._spawned.emplace_back(instance);
        instance->SetActive(true);
    } else {
        // Placed before anything under it is enabled.
        ConstructionScope scope;
        // Enabling waits for the scope to close at the end of this block, by which time the copy
        // is on the spawned list.
        instance = Build(pool, where);
        if (position) instance->transform()->SetPosition(*position);
        if (rotation) instance->transform()->SetRotation(*rotation);
        instance->SetActive(true);
        pool._spawned.emplace_back(instance);
    }
    // Fired after the block above, so listeners get a copy that is already placed and listed.
    _onSpawned.Fire(instance);
    return instance;
}

GameObject* SpawnPool::Spawn(const TemplatePtr& templ, const glm::vec3& position, const glm::quat& rotation,
                             Transform* parent) {
    if (!templ) throw ArgumentNullError("templ");
    return SpawnFrom(PoolFor(templ), &position, &rotation, parent);
}

// Null position and rotation tell SpawnFrom to set no pose of its own.
GameObject* SpawnPool::Spawn(const TemplatePtr& templ, Transform* parent) {
    if (!templ) throw ArgumentNullError("templ");
    return SpawnFrom(PoolFor(templ), nullptr, nullptr, parent);
}

GameObject* SpawnPool::Spawn(const std::string& templateName, const glm::vec3& position, const glm::quat& rotation,
                             Transform* parent) {
    TemplatePool* pool = FindTemplatePool(templateName);
    if (!pool) {
        // A template this pool already holds wins over the general lookup. An unknown name returns
        // null, whereas a null template handle throws.
        TemplatePtr templ = Templates::Find(templateName);
        if (!templ) return nullptr;
        pool = &PoolFor(templ);
    }
    return SpawnFrom(*pool, &position, &rotation, parent);
}

GameObject* SpawnPool::Spawn(const std::string& templateName, Transform* parent) {
    TemplatePool* pool = FindTemplatePool(templateName);
    if (!pool) {
        TemplatePtr templ = Templates::Find(templateName);
        if (!templ) return nullptr;
        pool = &PoolFor(templ);
    }
    return SpawnFrom(*pool, nullptr, nullptr, parent);
}

bool SpawnPool::Despawn(GameObject* instance) {
    if (!instance) throw ArgumentNullError("instance");
    for (auto& pool : _pools) {
        auto& spawned = pool->_spawned;
        auto it =
            std::find_if(spawned.begin(), spawned.end(), [&](const Weak<GameObject>& w) { return w.Get() == instance; });
        if (it == spawned.end()) continue;
        spawned.erase(it);
        pool->_despawned.emplace_back(instance);
        // Listeners run while the instance is still active and under its old parent, though
        // IsSpawned already returns false for it.
        _onDespawned.Fire(instance);
        instance->SetActive(false);
        instance->transform()->SetParent(transform(), true);
        return true;
    }
    // Reached for foreign objects and for a second Despawn of the same instance, as the first took
    // it off the spawned list.
    Debug::LogWarning("SpawnPool \"" + _poolName + "\": \"" + instance->name() + "\" is not spawned by this pool", this);
    return false;
}

void SpawnPool::DespawnAll() {
    for (auto& pool : _pools) {
        pool->Prune();
        // Despawn edits the list, so work on a copy.
        for (GameObject* instance : Live(pool->_spawned)) Despawn(instance);
    }
}

// Brings back copies that were spawned under other parents. Spawned ones stay active and stay on
// their list; only the parent changes.
void SpawnPool::ReparentAllToPool() {
    for (auto& pool : _pools) {
        pool->Prune();
        for (GameObject* g : Live(pool->_spawned)) g->transform()->SetParent(transform(), true);
        for (GameObject* g : Live(pool->_despawned)) g->transform()->SetParent(transform(), true);
    }
}

bool SpawnPool::IsSpawned(const GameObject* instance) const {
    // A copy marked for destruction can remain listed until the next Prune, so it is ruled out
    // here.
    if (!instance || instance->IsDestroyRequested()) return false;
    for (auto& pool : _pools)
        if (Holds(pool->_spawned, instance)) return true;
    return false;
}

// ---- PoolManager -----------------------------------------------------------------------------

namespace PoolManager {
SpawnPool* Get(const std::string& poolName) {
    auto& r = PoolRegistry();
    // Walks from the newest pool back, so with two pools of the same name the later one is
    // returned. Once that one is marked for destruction, the earlier one is found again.
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        if ((*it)->poolName() == poolName && !(*it)->IsDestroyRequested()) return *it;
    return nullptr;
}
bool Has(const std::string& poolName) { return Get(poolName) != nullptr; }
}  // namespace PoolManager

}  // namespace platform
