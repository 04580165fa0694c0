#pragma once
// The framework's own small object pool, for list widgets that recycle their items (separate from
// the named pools of platform/pool).
//   Pool(template, parent)  no copies yet; idle copies wait, inactive, under `parent`
//   Spawn()                 an active copy: the last one returned, or a new one
//   SpawnInParent<T>(parent, saveOffests)  Spawn, placed under `parent` at the origin with identity
//                           rotation and unit scale; with saveOffests the template's rectangle
//                           offsets are kept. Returns the copy's T (null without one).
//   Unspawn(object)         back under `parent`, at the origin, inactive, first in line for reuse.
//                           An object this pool did not hand out logs "Trying to unspawn object
//                           from another pool" and stays as it is.
// PoolComponent sits on every copy and knows its pool; IPoolable components under an object are
// told by PoolableUtils. PoolManager is a registry of pools by name. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "core/Singleton.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/pool/Template.h"

namespace kelvane::gui::guipool {

class PoolComponent;

class Pool {
public:
    Pool(platform::TemplatePtr templ, platform::Transform* parent);
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    platform::GameObject* Spawn();
    template <class T>
    T* SpawnInParent(platform::Transform* parent, bool saveOffests) {
        platform::GameObject* copy = SpawnPlaced(parent, saveOffests);
        return copy ? copy->GetComponent<T>() : nullptr;
    }
    platform::GameObject* SpawnPlaced(platform::Transform* parent, bool saveOffests);
    void Unspawn(platform::GameObject* object);
    // Makes `count` idle copies now.
    void Allocate(int count);

    std::size_t FreeCount() const;
    std::size_t SpawnedCount() const;

private:
    friend class PoolComponent;
    static void Place(platform::Transform* transform, platform::Transform* parent);

    platform::TemplatePtr _template;
    platform::Weak<platform::Transform> _parent;
    std::vector<platform::Weak<platform::GameObject>> _freeObjects;  // back: the next one reused
    std::vector<platform::Weak<platform::GameObject>> _spawnedObjects;
    std::optional<std::pair<glm::vec2, glm::vec2>> _templateOffsets;  // as the template builds them
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class PoolComponent : public platform::Component {
public:
    // The pool, or null once it is gone.
    Pool* OwnerPool() const { return _alive.expired() ? nullptr : _pool; }
    void Unspawn();

private:
    friend class Pool;
    Pool* _pool = nullptr;  // not owned; valid while _alive holds
    std::weak_ptr<bool> _alive;
};

struct IPoolable {
    virtual ~IPoolable() = default;
    virtual void OnSpawn() = 0;
    virtual void OnUnspawn() = 0;
};

struct PoolableUtils {
    // Every IPoolable component under `root` (itself included, inactive ones too).
    static void NotifySpawn(platform::GameObject* root);
    static void NotifyUnspawn(platform::GameObject* root);
};

// A lazily created registry of pools by name; nothing in the game relies on it.
class PoolManager : public tarnwick::common::Singleton<PoolManager> {
public:
    // The pool of that name, made on first use from `templ` with idle copies under this object.
    Pool& GetPool(const std::string& name, const platform::TemplatePtr& templ);
    Pool* FindPool(const std::string& name) const;

private:
    std::unordered_map<std::string, std::unique_ptr<Pool>> _pools;
};

}  // namespace kelvane::gui::guipool
