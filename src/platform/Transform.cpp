/*
 * Holds each object's local pose, derives the world pose on demand and edits the order and
 * ownership of siblings. A local change marks the subtree dirty; the next world read climbs to the
 * nearest clean ancestor and refreshes matrix, rotation and scale together on the way back. World
 * setters convert into the parent's space and then go through the local setters, which do the
 * marking and the OnLocalChanged call. An attached object is owned by its parent's child list or,
 * for a root, by its scene's root list, and its place there is its sibling index.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace platform {

// Out of line on purpose: a user-provided constructor spares every new transform being zeroed first
// (value-initialisation), which its member initialisers make pointless.
Transform::Transform() = default;

namespace {
// Brings an angle into [0, 360): fmod keeps the sign, so -90 becomes 270. Values within about 1e-4
// of a full turn snap to 0, because -0.00001 + 360 rounds to 360 itself in float.
float WrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f - 1e-4f || std::fabs(a) < 1e-4f) a = 0.0f;
    return a;
}
}  // namespace

// The rightmost factor acts first, so this order must stay matched with the YXZ extraction in
// QuatToEuler.
glm::quat EulerToQuat(const glm::vec3& e) {
    const glm::vec3 r = glm::radians(e);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

// Angles need not survive a round trip, though the rotation does: an x of -30 comes back as 330,
// and at x = 90 only a combination of y and z is determined.
glm::vec3 QuatToEuler(const glm::quat& q) {
    glm::mat4 m = glm::mat4_cast(glm::normalize(q));
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(m, y, x, z);
    return glm::vec3(WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z)));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    // A direction too short to normalize gives the identity rotation (w comes first).
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight up or down: pick any right vector perpendicular to forward.
        r = glm::cross(glm::vec3(0, 0, 1), f);
        // Reached when forward lies along z and `up` is parallel to it; x is then perpendicular to
        // both.
        if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    }
    r = glm::normalize(r);
    // Already unit length, since f and r are perpendicular unit vectors. The columns right, up,
    // forward are the images of x, y and z.
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

Transform* Transform::parent() const {
    GameObject* p = gameObject()->_parent;
    return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* self = gameObject();
    GameObject* target = newParent ? newParent->gameObject() : nullptr;
    // Nothing to do if the parent is unchanged, except for a root that no scene holds yet, which
    // still has to be put into one.
    if (target == self->_parent && (target || self->_scene)) return;
    // The walk starts at the target itself, so parenting an object to itself is refused too, and
    // it throws before anything has been changed.
    for (GameObject* g = target; g; g = g->_parent)
        if (g == self) throw InvalidOperationError("Cannot parent an object under its own descendant");

    // Taken while the old parent link still exists. The read also leaves this node clean, so
    // MarkWorldDirty below does not return early and really reaches listeners and children.
    glm::mat4 world = localToWorldMatrix();
    Scene* scene = self->scene();
    auto owned = self->DetachFromOwner();
    if (!owned) return;
    if (target) {
        self->_parent = target;
        target->_children.push_back(std::move(owned));
    } else {
        if (!scene) scene = &Engine::Current().scenes().CreationTarget();
        self->_scene = scene;
        scene->_roots.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        // With the parent at x = 10 and the object at world x = 12, both unrotated and unscaled,
        // the new local x is 2.
        glm::mat4 local = newParent ? glm::inverse(newParent->localToWorldMatrix()) * world : world;
        glm::vec3 scale, translation, skew;
        glm::vec4 perspective;
        glm::quat orientation;
        // Decomposition fails for a singular matrix, such as one with a zero scale, and the local
        // pose then stays as it was. Skew is dropped, so a sheared world pose is not kept exactly.
        if (glm::decompose(local, scale, orientation, translation, skew, perspective)) {
            _localPosition = translation;
            _localRotation = glm::normalize(orientation);
            _localScale = scale;
        }
    }
    detail::BumpHierarchyVersion();
    MarkWorldDirty();
    OnLocalChanged();
    if (!detail::InConstruction()) self->Reconcile();
}

std::size_t Transform::childCount() const { return gameObject()->_children.size(); }

Transform* Transform::GetChild(std::size_t index) const {
    auto& children = gameObject()->_children;
    if (index >= children.size()) throw OutOfRangeError("Transform child index out of range");
    return children[index]->transform();
}

std::size_t Transform::GetSiblingIndex() const {
    GameObject* g = gameObject();
    auto& list = g->_parent ? g->_parent->_children : g->_scene->_roots;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == g) return i;
    return 0;
}

// The index is the final position, counted after removal, and is clamped to the last place: in A B
// C D, moving A to 2 gives B C A D.
void Transform::SetSiblingIndex(std::size_t index) {
    GameObject* g = gameObject();
    if (!g->_parent && !g->_scene) return;
    auto& list = g->_parent ? g->_parent->_children : g->_scene->_roots;
    std::size_t from = GetSiblingIndex();
    index = std::min(index, list.size() - 1);
    if (from == index) return;
    // Ownership is held here while the slot is erased; erasing the slot with its pointer still
    // inside would destroy the object.
    auto owned = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
    detail::BumpHierarchyVersion();
}

void Transform::SetAsLastSibling() {
    GameObject* g = gameObject();
    if (!g->_parent && !g->_scene) return;
    auto& list = g->_parent ? g->_parent->_children : g->_scene->_roots;
    SetSiblingIndex(list.size() - 1);
}

Transform* Transform::root() const {
    GameObject* g = gameObject();
    while (g->_parent) g = g->_parent;
    return g->transform();
}

// The walk begins at this object, so it counts as a child of itself, as well as of each ancestor
// at whatever depth.
bool Transform::IsChildOf(const Transform* other) const {
    if (!other) return false;
    for (GameObject* g = gameObject(); g; g = g->_parent)
        if (g == other->gameObject()) return true;
    return false;
}

// The new value is stored before marking, so listeners and OnLocalChanged that read the world pose
// recompute it from the new value.
void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    MarkWorldDirty();
    OnLocalChanged();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    _localRotation = q;
    MarkWorldDirty();
    OnLocalChanged();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    MarkWorldDirty();
    OnLocalChanged();
}

void Transform::MarkWorldDirty() {
    // A dirty node's subtree is dirty already, and its listeners were told when it became dirty.
    if (_worldDirty) return;
    _worldDirty = true;
    // Rises once per change from clean to dirty, so several setters without a world read between
    // them count as one. Code that compares versions must also read the world pose, or it misses
    // later changes.
    ++_worldVersion;
    GameObject* g = gameObject();
    if (g->_transformListeners) g->NotifyTransformChanged();
    for (auto& child : g->_children) child->transform()->MarkWorldDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (_worldDirty) {
        // translate * rotate * scale, composed directly: the rotation's axes scaled, then the offset.
        glm::mat4 local = glm::mat4_cast(_localRotation);
        local[0] *= _localScale.x;
        local[1] *= _localScale.y;
        local[2] *= _localScale.z;
        local[3] = glm::vec4(_localPosition, 1.0f);
        Transform* p = parent();
        if (p) {
            _world = p->localToWorldMatrix() * local;  // also brings the parent's rotation and scale up to date
            _worldRotation = p->_worldRotation * _localRotation;
            // Multiplied per component without regard to rotation: under a parent scaled (2, 1,
            // 1), a child turned 90 degrees about z still reports x = 2, although its y axis is
            // the stretched one.
            _lossyScale = p->_lossyScale * _localScale;
        } else {
            _world = local;
            _worldRotation = _localRotation;
            _lossyScale = _localScale;
        }
        _worldDirty = false;
    }
    return _world;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

glm::quat Transform::rotation() const {
    // Called for its side effect of refreshing the cached rotation.
    localToWorldMatrix();
    return _worldRotation;
}

glm::vec3 Transform::lossyScale() const {
    localToWorldMatrix();
    return _lossyScale;
}

void Transform::SetPosition(const glm::vec3& p) {
    Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    Transform* par = parent();
    // Removes the parent's turn: a parent at 90 degrees about y and a wanted 120 leave 30 locally.
    // Normalizing keeps rounding errors from building up.
    SetLocalRotation(par ? glm::normalize(glm::inverse(par->rotation()) * q) : q);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1.0f));
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& up) {
    // A target at this object's own position gives a zero direction, which sets the world rotation
    // to identity.
    SetRotation(LookRotation(worldTarget - position(), up));
}

}  // namespace platform
