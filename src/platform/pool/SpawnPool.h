#pragma once
// Named object pools ("SpawnPool" for effects, "GuiPool" for windows).
//   SpawnPool     a component on the pool's own object; instances it holds back sit, inactive,
//                 under that object. Spawn reuses an idle instance of the same template, or
//                 builds a fresh copy; Despawn takes an instance back.
//   TemplatePool  the instances of one template inside a pool, spawned and idle.
//   PoolManager   the registry of pools by name.
// Instances destroyed by someone else (say, with the level they were spawned into) simply drop
// out of their pool.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/pool/Template.h"

namespace platform {

class GameObject;
class SpawnPool;

class TemplatePool {
public:
    explicit TemplatePool(TemplatePtr templ) : _template(std::move(templ)) {}

    const TemplatePtr& templ() const { return _template; }
    // Live instances only.
    std::vector<GameObject*> spawned() const;
    std::vector<GameObject*> despawned() const;
    std::size_t totalCount() const { return spawned().size() + despawned().size(); }

private:
    friend class SpawnPool;
    void Prune();

    TemplatePtr _template;
    std::vector<Weak<GameObject>> _spawned;
    std::vector<Weak<GameObject>> _despawned;
};

class SpawnPool : public Component {
public:
    // Registers under `poolName` at once (see PoolManager).
    explicit SpawnPool(std::string poolName);
    ~SpawnPool() override;

    // A new root object named `poolName` carrying a pool of that name.
    static SpawnPool* Create(const std::string& poolName, Transform* parent = nullptr);

    const std::string& poolName() const { return _poolName; }

    // Makes the template known to this pool (so Spawn by name finds it) and builds `preload`
    // idle instances now. Each has its first enable before it is put away (inside a construction
    // scope: when the scope closes). ArgumentNullError for a null template.
    TemplatePool& AddTemplate(const TemplatePtr& templ, int preload = 0);

    // Places an instance of `templ` at a world pose under `parent` (null: under the pool's
    // object) and activates it. ArgumentNullError for a null template.
    GameObject* Spawn(const TemplatePtr& templ, const glm::vec3& position, const glm::quat& rotation,
                      Transform* parent = nullptr);
    // Keeps the pose the template builds.
    GameObject* Spawn(const TemplatePtr& templ, Transform* parent = nullptr);
    // By template name: this pool's templates first, then the Templates registry. Null when
    // neither knows the name.
    GameObject* Spawn(const std::string& templateName, const glm::vec3& position, const glm::quat& rotation,
                      Transform* parent = nullptr);
    GameObject* Spawn(const std::string& templateName, Transform* parent = nullptr);

    // Deactivates the instance and moves it under the pool's object. False (with a warning) for
    // an object this pool did not spawn or already holds idle.
    bool Despawn(GameObject* instance);
    // Despawns every spawned instance of every template.
    void DespawnAll();
    // Moves every instance, spawned or idle, under the pool's object (keeping world poses).
    void ReparentAllToPool();
    bool IsSpawned(const GameObject* instance) const;

    const std::vector<std::unique_ptr<TemplatePool>>& templatePools() const { return _pools; }
    // Null when the pool has no template of that name.
    TemplatePool* FindTemplatePool(const std::string& templateName) const;

    // Fired after an instance is activated by Spawn, and before Despawn deactivates it.
    Signal<GameObject*>& onSpawned() { return _onSpawned; }
    Signal<GameObject*>& onDespawned() { return _onDespawned; }

private:
    TemplatePool& PoolFor(const TemplatePtr& templ);
    GameObject* SpawnFrom(TemplatePool& pool, const glm::vec3* position, const glm::quat* rotation, Transform* parent);
    GameObject* Build(TemplatePool& pool, Transform* parent);

    std::string _poolName;
    std::vector<std::unique_ptr<TemplatePool>> _pools;
    Signal<GameObject*> _onSpawned;
    Signal<GameObject*> _onDespawned;
};

namespace PoolManager {
// The most recently created live pool of that name, or null.
SpawnPool* Get(const std::string& poolName);
bool Has(const std::string& poolName);
}  // namespace PoolManager

}  // namespace platform
