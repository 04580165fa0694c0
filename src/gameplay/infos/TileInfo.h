#pragma once
// TileInfo: one grid cell, on the parent of its floor and wall children (the look-ahead finds the
// tile as the parent of the wall it hit). The enable step takes both colliders (keeping ones handed
// over that are still on Floor and Wall) and checks that the floor is square: then TileSize becomes
// 1; otherwise it logs "Validate TileSize = {0}" with the larger of the floor's x and z scale and
// leaves TileSize as it is. Movement reads the tile size from the configuration, not from here.
#include "core/Infos.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/physics/Collider.h"

namespace kelvane::hypercasual {

class TileInfo : public tarnwick::common::BaseInfo<TileInfo> {
public:
    platform::Weak<platform::GameObject> Floor;      // authored
    platform::Weak<platform::GameObject> Wall;       // authored, on the layer "wall"
    platform::Weak<platform::GameObject> FX_lights;  // authored: lit for the won multiplier tile
    bool IsBlock = false;                            // authored: wall shown, floor hidden

    platform::Collider* FloorColl() const { return _floorColl.Get(); }
    void SetFloorColl(platform::Collider* collider) { _floorColl = collider; }
    platform::Collider* WallColl() const { return _wallColl.Get(); }
    void SetWallColl(platform::Collider* collider) { _wallColl = collider; }
    float TileSize() const { return _tileSize; }
    void SetTileSize(float size) { _tileSize = size; }

protected:
    platform::Task<> OnInfoEnable() override;

private:
    platform::Weak<platform::Collider> _floorColl;
    platform::Weak<platform::Collider> _wallColl;
    float _tileSize = 0.0f;
};

}  // namespace kelvane::hypercasual
