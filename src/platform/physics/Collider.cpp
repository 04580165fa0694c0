#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include <array>
#include <cmath>
#include <limits>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {
// A ray starting this close outside a face (or this little inside it) counts as starting on it, so
// a cast from a tile's front face finds the wall that touches it despite rounding.
constexpr float kSurfaceTolerance = 1e-4f;

std::unique_ptr<btBoxShape> MakeBox(const glm::vec3& halfExtents) {
    auto box = std::make_unique<btBoxShape>(bullet::ToBt(halfExtents));
    // Bullet keeps the margin inside the box; keep it small against the box itself.
    const float smallest = std::min(halfExtents.x, std::min(halfExtents.y, halfExtents.z));
    box->setMargin(std::min(0.04f, std::max(smallest * 0.5f, 0.0f)));
    return box;
}

// Standalone boxes of one size share one Bullet shape: a level's thousands of tiles come in a few
// sizes. A shape is never changed once made (a resized collider takes another), so sharing is safe.
std::shared_ptr<btCollisionShape> SharedBox(const glm::vec3& halfExtents) {
    struct Entry {
        glm::vec3 halfExtents{0.0f};
        std::weak_ptr<btCollisionShape> shape;
    };
    static std::array<Entry, 8> recent;  // the sizes made last
    static std::size_t replace = 0;
    for (const Entry& entry : recent)
        if (entry.halfExtents == halfExtents)
            if (auto shape = entry.shape.lock()) return shape;
    std::shared_ptr<btCollisionShape> shape = MakeBox(halfExtents);
    recent[replace] = {halfExtents, shape};
    replace = (replace + 1) % recent.size();
    return shape;
}
}  // namespace

Collider::Collider() = default;

Collider::~Collider() {
    if (_world) _world->Remove(this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    if (!_world) return;
    if (_body) {
        _body->RebuildShape();
    } else if (_world->AwaitsInsert(this)) {
        _world->RefreshInsert(this);  // it takes its flags when it enters
    } else if (_object) {
        _world->RemoveObject(_object.get());
        _world->AddStatic(_object.get(), _isTrigger);
    }
}

Bounds Collider::bounds() const {
    if (!_world) return Bounds{transform()->position(), glm::vec3(0.0f)};
    const glm::mat3 axes = glm::mat3_cast(_worldRotation);
    glm::vec3 extents(0.0f);
    for (int axis = 0; axis < 3; ++axis) extents += glm::abs(axes[axis] * _worldHalfExtents[axis]);
    return Bounds{_worldCenter, extents * 2.0f};
}

Rigidbody* Collider::attachedRigidbody() const { return _body; }

bool Collider::IntersectRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, float& distance,
                            glm::vec3& normal) const {
    if (!_world) return false;
    // Slab test in the box's own frame; the rotation keeps the direction unit length, so the
    // parameters are world distances.
    const glm::quat toLocal = glm::conjugate(_worldRotation);
    const glm::vec3 o = toLocal * (origin - _worldCenter);
    const glm::vec3 d = toLocal * direction;
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float half = _worldHalfExtents[axis];
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < -half - kSurfaceTolerance || o[axis] > half + kSurfaceTolerance) return false;
            continue;
        }
        float near = (-half - o[axis]) / d[axis];
        float far = (half - o[axis]) / d[axis];
        float sign = -1.0f;  // entering through the negative face
        if (near > far) {
            std::swap(near, far);
            sign = 1.0f;
        }
        if (near > enter) {
            enter = near;
            enterAxis = axis;
            enterSign = sign;
        }
        exit = std::min(exit, far);
    }
    // No entry face (parallel to every axis and inside), or starting inside, or missing the box.
    if (enterAxis < 0 || enter < -kSurfaceTolerance || enter > exit) return false;
    distance = std::max(enter, 0.0f);
    if (distance > maxDistance) return false;
    glm::vec3 localNormal(0.0f);
    localNormal[enterAxis] = enterSign;
    normal = _worldRotation * localNormal;
    return true;
}

void Collider::OnEnable() {
    ListenToTransform(true);
    PhysicsWorld::Current().Add(this);
}

void Collider::OnDisable() {
    ListenToTransform(false);
    if (_world) _world->Remove(this);
}

void Collider::OnTransformChanged() {
    if (_world) _world->QueueSync(this);
}

void Collider::ShapeChanged() {
    if (!_world) return;
    SyncFromTransform();
}

void Collider::SyncFromTransform() {
    Transform* t = transform();
    const glm::mat4& world = t->localToWorldMatrix();  // also re-arms the change notification
    _syncedVersion = t->WorldVersion();
    _worldCenter = glm::vec3(world * glm::vec4(LocalCenter(), 1.0f));
    _worldRotation = glm::normalize(t->rotation());
    _worldHalfExtents = glm::abs(LocalHalfExtents() * t->lossyScale());
    if (_body) {
        _body->ColliderMoved(this);
        return;
    }
    if (!_object) return;
    auto* box = static_cast<btBoxShape*>(_shape.get());
    if (!(bullet::ToGlm(box->getHalfExtentsWithMargin()) == _worldHalfExtents)) {
        _shape = SharedBox(_worldHalfExtents);
        _object->setCollisionShape(_shape.get());
    }
    _object->setWorldTransform(bullet::ToBt(_worldCenter, _worldRotation));
    if (_world->AwaitsInsert(this))
        _world->RefreshInsert(this);
    else
        _world->UpdateAabb(_object.get());
}

void Collider::BuildStandaloneObject() {
    _shape = SharedBox(_worldHalfExtents);
    _object = std::make_unique<btCollisionObject>();
    _object->setCollisionShape(_shape.get());
    _object->setWorldTransform(bullet::ToBt(_worldCenter, _worldRotation));
    _object->setUserPointer(this);
    _object->setUserIndex(bullet::kOwnerCollider);
}

std::unique_ptr<btCollisionShape> Collider::MakeChildShape() const { return MakeBox(_worldHalfExtents); }

void BoxCollider::SetCenter(const glm::vec3& center) {
    _center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
    _size = size;
    ShapeChanged();
}

}  // namespace platform
