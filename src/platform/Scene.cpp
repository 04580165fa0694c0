/*
 * Keeps a list of loaded scenes plus one persistent scene outside it. Immediate loads run at once,
 * while asynchronous loads and unloads queue requests that Update carries out later, unloads
 * first. Both paths end in Build and Unload, which keep the list, the active scene and the scene
 * under construction in step.
 */
#include "platform/Scene.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace platform {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(_roots.size());
    for (auto& r : _roots) out.push_back(r.get());
    return out;
}

SceneManager::SceneManager() : _persistent(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

SceneManager::~SceneManager() = default;

void SceneManager::SetBuildList(std::vector<SceneDef> scenes) { _defs = std::move(scenes); }

int SceneManager::BuildIndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < _defs.size(); ++i)
        if (_defs[i].name == name) return static_cast<int>(i);
    return -1;
}

Scene* SceneManager::Build(int buildIndex) {
    const SceneDef& def = _defs.at(static_cast<std::size_t>(buildIndex));
    _loaded.push_back(std::make_unique<Scene>(def.name, buildIndex));
    Scene* scene = _loaded.back().get();
    // When the unloads of a non-additive load have left _active null, the new scene becomes active
    // here; an additive load keeps an active scene already set.
    if (!_active) _active = scene;
    // Saved so that a builder which loads another scene gets its own scene back as creation
    // target.
    Scene* previous = _building;
    _building = scene;
    {
        ConstructionScope scope;
        try {
            if (def.build) def.build(*scene);
        } catch (const std::exception& e) {
            // A builder that throws leaves its scene loaded, with the roots made so far.
            Debug::LogException(e);
        }
        // Restored before scope is destroyed, so its destructor runs with the outer creation
        // target.
        _building = previous;
    }
    return scene;
}

void SceneManager::Unload(Scene* scene) {
    scene->_loaded = false;
    while (!scene->_roots.empty()) {
        GameObject* root = scene->_roots.back().get();
        GameObject::DestroyNow(root);
        // A callback may have moved the root elsewhere; make sure it is gone from this scene.
        if (!scene->_roots.empty() && scene->_roots.back().get() == root) scene->_roots.pop_back();
    }
    auto it = std::find_if(_loaded.begin(), _loaded.end(), [scene](auto& p) { return p.get() == scene; });
    // Keeps the scene alive until return, after the list, _active and _building have let go of it.
    // The persistent scene is not in _loaded, so for it this stays null and the emptied object
    // remains.
    std::unique_ptr<Scene> owned;
    if (it != _loaded.end()) {
        owned = std::move(*it);
        _loaded.erase(it);
    }
    if (_active == scene) _active = _loaded.empty() ? nullptr : _loaded.front().get();
    if (_building == scene) _building = nullptr;
}

Scene* SceneManager::LoadScene(int buildIndex, bool additive) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) return nullptr;
    if (!additive) {
        while (!_loaded.empty()) Unload(_loaded.back().get());
    }
    return Build(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, bool additive) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    _loads.push_back({buildIndex, additive, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, bool additive) {
    return LoadSceneAsync(BuildIndexOf(name), additive);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
    Scene* scene = GetSceneByBuildIndex(buildIndex);
    if (!scene) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    _unloads.push_back({scene, op});
    return op;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
    for (auto& s : _loaded)
        if (s->_buildIndex == buildIndex) return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (auto& s : _loaded)
        if (s->_name == name) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : _loaded) out.push_back(s.get());
    out.push_back(_persistent.get());
    return out;
}

Scene& SceneManager::CreationTarget() {
    if (_building) return *_building;
    if (!_active) {
        _loaded.push_back(std::make_unique<Scene>("Untitled", -1));
        _active = _loaded.back().get();
    }
    return *_active;
}

void SceneManager::Update() {
    if (!_unloads.empty()) {
        // Moved out first, so a completed handler that requests another unload fills the member
        // queue for the next Update, not the vector being walked.
        auto unloads = std::move(_unloads);
        _unloads.clear();
        for (auto& u : unloads) {
            // A non-additive load or a duplicate request may already have removed the scene, so
            // its address is looked up before use; the operation completes either way.
            bool stillLoaded = std::any_of(_loaded.begin(), _loaded.end(), [&](auto& p) { return p.get() == u.scene; });
            if (stillLoaded) Unload(u.scene);
            u.op->_progress = 1;
            u.op->_isDone = true;
            u.op->completed.Fire(u.op.get());
        }
    }
    if (_loads.empty()) return;
    // Only the first pending load advances; others wait their turn, as loads queue in an engine.
    PendingLoad& load = _loads.front();
    AsyncOperation& op = *load.op;
    if (op._progress < 0.9f) {
        // Three calls take progress from 0 to 0.3, 0.6 and 0.9; the fourth can activate. The test
        // above uses the same 0.9f, so it stops holding exactly there.
        op._progress = op._progress < 0.3f ? 0.3f : (op._progress < 0.6f ? 0.6f : 0.9f);
        return;
    }
    if (!op.allowSceneActivation) return;
    // Copied because load refers into _loads and dangles after the erase. Erasing before Unload
    // and Build lets code run by them queue further loads.
    auto finished = load;
    _loads.erase(_loads.begin());
    if (!finished.additive) {
        while (!_loaded.empty()) Unload(_loaded.back().get());
    }
    Build(finished.buildIndex);
    finished.op->_progress = 1;
    finished.op->_isDone = true;
    finished.op->completed.Fire(finished.op.get());
}

void SceneManager::UnloadAll() {
    _loads.clear();
    _unloads.clear();
    while (!_loaded.empty()) Unload(_loaded.back().get());
    Unload(_persistent.get());
}

}  // namespace platform
