/*
 * Hands out window objects from the pool, with the template looked up by the class's short name.
 * CreateObject registers a template the pool does not know yet, then makes sure a spare copy
 * exists before it spawns one.
 */
#include "gui/GuiFactory.h"

#include "gui/Modal.h"
#include "platform/pool/SpawnPool.h"
#include "util/KelvaneLog.h"

namespace kelvane::gui {

GuiFactory::GuiFactory() : _spawnPool(platform::PoolManager::Get("GuiPool")) {}

platform::SpawnPool* GuiFactory::Pool() const {
    // The weak reference is empty once the pool is destroyed; the lookup by name then runs on each
    // call.
    if (auto* pool = _spawnPool.Get()) return pool;
    return platform::PoolManager::Get("GuiPool");
}

bool GuiFactory::HasTemplate(const GuiType& guiType) const {
    return Pool() && (Pool()->FindTemplatePool(guiType.shortName) || platform::Templates::Find(guiType.shortName));
}

platform::GameObject* GuiFactory::CreateObject(const GuiType& guiType) {
    platform::SpawnPool* pool = Pool();
    platform::GameObject* object = nullptr;
    if (pool) {
        platform::TemplatePool* templatePool = pool->FindTemplatePool(guiType.shortName);
        if (!templatePool)
            if (auto templ = platform::Templates::Find(guiType.shortName)) templatePool = &pool->AddTemplate(templ);
        // With three copies all in use, the pool is asked for four, so the spawn finds a spare.
        if (templatePool) {
            // A copy made inside the pool has its first enable there; the spawn is then a later one.
            if (templatePool->despawned().empty())
                pool->AddTemplate(templatePool->templ(), static_cast<int>(templatePool->totalCount()) + 1);
            object = pool->Spawn(templatePool->templ());
        }
    }
    if (!object) utils::KelvaneLog::LogErrorFormat("No such gui in GuiPool: {0}", guiType.fullName);
    return object;
}

platform::GameObject* GuiFactory::CreateModalObject() { return CreateObject(GuiType::Of<Modal>()); }

}  // namespace kelvane::gui
