#pragma once
// Scenes: sets of root objects, listed by build index and built by a builder function.
// SceneManager loads them (at once, or asynchronously and additively with held activation) and
// unloads them. Objects marked with DontDestroyOnLoad live in a persistent scene that is never
// unloaded. Asynchronous loads advance once per frame: progress climbs to exactly 0.9 and waits
// there until allowSceneActivation is set; the next frame builds the scene, sets isDone and fires
// `completed`.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Reactive.h"

namespace platform {

class Scene {
public:
    Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    int buildIndex() const { return _buildIndex; }
    bool isLoaded() const { return _loaded; }
    std::size_t rootCount() const { return _roots.size(); }
    GameObject* Root(std::size_t i) const { return _roots.at(i).get(); }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Transform;
    std::string _name;
    int _buildIndex;
    bool _loaded = true;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

struct SceneDef {
    std::string name;
    std::function<void(Scene&)> build;  // creates the scene's objects (inside a construction scope)
};

class AsyncOperation {
public:
    float progress() const { return _progress; }
    bool isDone() const { return _isDone; }
    bool allowSceneActivation = true;
    // Fired once when the operation has finished.
    Signal<AsyncOperation*> completed;

private:
    friend class SceneManager;
    float _progress = 0;
    bool _isDone = false;
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    void SetBuildList(std::vector<SceneDef> scenes);
    int SceneCountInBuildSettings() const { return static_cast<int>(_defs.size()); }
    int BuildIndexOf(const std::string& name) const;  // -1 when not listed

    // Loads at once. Not additive: every other loaded scene (not the persistent one) is unloaded first.
    Scene* LoadScene(int buildIndex, bool additive = false);
    // Starts an asynchronous load; null when the scene is not in the build list.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, bool additive = true);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, bool additive = true);
    // Unloads the loaded scene with that build index (its objects are destroyed); null when not loaded.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);

    Scene* GetSceneByBuildIndex(int buildIndex) const;
    Scene* GetSceneByName(const std::string& name) const;
    Scene* ActiveScene() const { return _active; }
    void SetActiveScene(Scene* scene) { _active = scene; }
    Scene& PersistentScene() { return *_persistent; }
    // Loaded scenes in load order, the persistent one last.
    std::vector<Scene*> LoadedScenes() const;
    // Where new root objects go: the scene being built, else the active scene (made on demand).
    Scene& CreationTarget();

    // First component of type T in any loaded scene (active objects only unless includeInactive).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;

    // Frame step: advances asynchronous operations (called by the engine).
    void Update();
    // Destroys every scene (the engine's shutdown).
    void UnloadAll();

private:
    struct PendingLoad {
        int buildIndex;
        bool additive;
        std::shared_ptr<AsyncOperation> op;
    };
    struct PendingUnload {
        Scene* scene;
        std::shared_ptr<AsyncOperation> op;
    };
    Scene* Build(int buildIndex);
    void Unload(Scene* scene);

    std::vector<SceneDef> _defs;
    std::vector<std::unique_ptr<Scene>> _loaded;
    std::unique_ptr<Scene> _persistent;
    Scene* _active = nullptr;
    Scene* _building = nullptr;
    std::vector<PendingLoad> _loads;
    std::vector<PendingUnload> _unloads;
};

template <class T>
T* SceneManager::FindObjectOfType(bool includeInactive) const {
    for (Scene* s : LoadedScenes()) {
        for (std::size_t i = 0; i < s->rootCount(); ++i) {
            GameObject* root = s->Root(i);
            if (root->IsDestroyRequested()) continue;
            if (auto* found = root->GetComponentInChildren<T>(includeInactive)) return found;
        }
    }
    return nullptr;
}

}  // namespace platform
