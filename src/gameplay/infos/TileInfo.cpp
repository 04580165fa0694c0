#include "gameplay/infos/TileInfo.h"

#include <algorithm>
#include <cmath>

#include "platform/Transform.h"
#include "util/KelvaneLog.h"

namespace kelvane::hypercasual {

namespace {
platform::Collider* ColliderOf(const platform::Weak<platform::GameObject>& object) {
    auto* o = object.Get();
    return o ? o->GetComponent<platform::Collider>() : nullptr;
}
}  // namespace

platform::Task<> TileInfo::OnInfoEnable() {
    _floorColl = ColliderOf(Floor);
    _wallColl = ColliderOf(Wall);
    if (auto* floor = _floorColl.Get()) {
        const glm::vec3 scale = floor->transform()->localScale();
        if (std::abs(scale.x - scale.z) <= 1e-5f * std::max(1.0f, std::max(std::abs(scale.x), std::abs(scale.z))))
            _tileSize = 1.0f;
        else
            kelvane::utils::KelvaneLog::LogWarningFormat("Validate TileSize = {0}", std::max(scale.x, scale.z));
    }
    co_return;
}

}  // namespace kelvane::hypercasual
