#include "gameplay/infos/TileInfo.h"

#include <algorithm>
#include <cmath>

#include "platform/Transform.h"
#include "util/KelvaneLog.h"

namespace kelvane::hypercasual {

namespace {
// The object's collider. One handed over already (the level builder does) is kept while it is still
// on that object, which spares a component search per child on big levels.
platform::Collider* ColliderOf(const platform::Weak<platform::GameObject>& object,
                               const platform::Weak<platform::Collider>& known) {
    auto* o = object.Get();
    if (!o) return nullptr;
    if (auto* c = known.Get(); c && c->gameObject() == o) return c;
    return o->GetComponent<platform::Collider>();
}
}  // namespace

platform::Task<> TileInfo::OnInfoEnable() {
    _floorColl = ColliderOf(Floor, _floorColl);
    _wallColl = ColliderOf(Wall, _wallColl);
    if (auto* floor = _floorColl.Get()) {
        const glm::vec3 scale = floor->transform()->localScale();
        if (std::abs(scale.x - scale.z) <= 1e-5f * std::max(1.0f, std::max(std::abs(scale.x), std::abs(scale.z))))
            _tileSize = 1.0f;
        else
            kelvane::utils::KelvaneLog::LogWarningFormat("Validate TileSize = {0}", std::max(scale.x, scale.z));
    }
    return platform::CompletedTask();
}

}  // namespace kelvane::hypercasual
