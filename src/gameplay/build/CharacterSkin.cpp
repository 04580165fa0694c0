/*
 * Puts a look on a character: the face and parts become child objects of the body mesh and stay on
 * its surface while the blend shapes change. DressCharacter clears any earlier dressing, expands
 * mirrored parts into two entries, creates a renderer for each and hands them to a SkinFit.
 * SkinFit::Place does the positioning from latitude and azimuth in degrees, using the same body
 * profile that CharacterReach samples. CharacterReach also reads the placed transforms back, so
 * parts must have been placed before it gives a true result. The label component relies on it to
 * stay above whatever is worn.
 */
#include "gameplay/build/CharacterSkin.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

#include "platform/scene3d/BodyShape.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/Color.h"
#include "platform/scene3d/Mesh.h"

namespace kelvane::hypercasual {

namespace {

// DressCharacter indexes this array with the SkinShape value cast to int, so the order must follow
// that enum.
constexpr const char* kPartMeshes[] = {"skinSphere", "skinBox", "skinCylinder", "skinCone", "skinTorus"};
// Bands are cylinders round the body: finely divided, so their flat sides stay clear of it.
constexpr const char* kBandMesh = "skinBand";
// Shared by the mesh and by the widening in Place, so changing it here keeps the two in step.
constexpr int kBandSegments = 40;
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// The body's largest radius over the height a band of `height` covers at `theta`.
float GirthUnder(float theta, float height, float stretch, float fat) {
    // A profile point holds the radius in x and the height in y at that latitude.
    const glm::vec2 centre = platform::bodyshape::Profile(theta, stretch, fat);
    float widest = centre.x;
    constexpr float kStep = 0.015f;  // radians of latitude
    // Samples both ways from the centre, up to 24 * 0.015 = 0.36 radians, about 20.6 degrees;
    // latitudes beyond that do not count towards the girth.
    for (int k = 1; k <= 24; ++k)
        for (float sign : {-1.0f, 1.0f}) {
            // Near a pole the clamp repeats the pole itself, which cannot raise the maximum
            // wrongly.
            const float t =
                glm::clamp(theta + sign * kStep * static_cast<float>(k), -glm::half_pi<float>(), glm::half_pi<float>());
            const glm::vec2 p = platform::bodyshape::Profile(t, stretch, fat);
            // The band reaches half its height up and down from its centre, so samples outside
            // that range are ignored.
            if (std::abs(p.y - centre.y) <= 0.5f * height) widest = std::max(widest, p.x);
        }
    return widest;
}

// The static's initialiser runs the registrations on the first call only, so dressing many
// characters registers each mesh once.
void RegisterPartMeshes() {
    static const bool registered = [] {
        using platform::Mesh;
        using platform::MeshKind;
        Mesh::Register({kPartMeshes[0], MeshKind::Sphere, {1, 1, 1}, 0.0f, 14, {}});
        Mesh::Register({kPartMeshes[1], MeshKind::Box, {1, 1, 1}, 0.15f, 4, {}});
        Mesh::Register({kPartMeshes[2], MeshKind::Cylinder, {1, 1, 1}, 0.0f, 20, {}});
        Mesh::Register({kPartMeshes[3], MeshKind::Cone, {1, 1, 1}, 0.0f, 20, {}});
        Mesh::Register({kPartMeshes[4], MeshKind::Torus, {1, 1, 1}, 0.12f, 24, {}});
        // One unit across, so the scale Place computes is directly the band's diameter.
        Mesh::Register({kBandMesh, MeshKind::Cylinder, {1, 1, 1}, 0.0f, kBandSegments, {}});
        return true;
    }();
    (void)registered;
}

// Reflects a part across the body's x = 0 plane: azimuth 22 becomes -22, the sideways offset
// flips, and so do turns about y and z, while a turn about x looks the same from both sides.
SkinPart Mirrored(SkinPart part) {
    part.at.y = -part.at.y;
    part.offset.x = -part.offset.x;
    part.rotation = {part.rotation.x, -part.rotation.y, -part.rotation.z};
    part.mirror = false;
    return part;
}

// Fields not passed here, such as fit, offset, rotation and emission, keep the defaults of
// SkinPart.
SkinPart FacePart(SkinShape shape, const std::string& color, glm::vec2 at, glm::vec3 size, float lift, bool mirror) {
    SkinPart part;
    part.shape = shape;
    part.color = color;
    part.at = at;
    part.size = size;
    part.lift = lift;
    part.mirror = mirror;
    return part;
}

// Where the face sits: eyes a little above the middle, the mouth below them.
constexpr glm::vec2 kEye{30.0f, 22.0f};
constexpr float kFaceLift = 0.02f;  // over patches painted on the body

}  // namespace

std::vector<SkinPart> FaceParts(const SkinFace& face) {
    std::vector<SkinPart> parts;
    const std::string white = "#FFFFFF";
    switch (face.eyes) {
        case SkinEyes::None: break;
        case SkinEyes::Round:
            parts.push_back(FacePart(SkinShape::Sphere, white, kEye, {0.15f, 0.18f, 0.07f}, kFaceLift, true));
            // Each eye layer is lifted further than the one behind it. With half of its depth
            // added, the white's front lies at 0.02 + 0.035 = 0.055, this one's at 0.045 + 0.03 =
            // 0.075 and the highlight's at 0.07 + 0.015 = 0.085, so none is swallowed.
            parts.push_back(FacePart(SkinShape::Sphere, face.eyeColor, kEye + glm::vec2(-1.5f, 0.5f),
                                     {0.09f, 0.11f, 0.06f}, kFaceLift + 0.025f, true));
            // Sits at latitude 32.5 and azimuth 19.5; the mirror copy goes to -19.5, so both
            // highlights lean towards the nose.
            parts.push_back(FacePart(SkinShape::Sphere, white, kEye + glm::vec2(2.5f, -2.5f), {0.035f, 0.035f, 0.03f},
                                     kFaceLift + 0.05f, true));
            break;
        case SkinEyes::Dots:
            parts.push_back(FacePart(SkinShape::Sphere, face.eyeColor, kEye, {0.09f, 0.12f, 0.06f}, kFaceLift, true));
            parts.push_back(FacePart(SkinShape::Sphere, white, kEye + glm::vec2(2.5f, -2.0f), {0.03f, 0.03f, 0.03f},
                                     kFaceLift + 0.03f, true));
            break;
        case SkinEyes::Sleepy:
            parts.push_back(FacePart(SkinShape::Sphere, face.eyeColor, kEye + glm::vec2(-2.0f, 0.0f),
                                     {0.13f, 0.045f, 0.05f}, kFaceLift, true));
            break;
    }
    switch (face.mouth) {
        case SkinMouth::None: break;
        case SkinMouth::Smile:
            // Mouth parts sit at azimuth 0 and are not mirrored, since a mirror copy would land on
            // the same spot.
            parts.push_back(
                FacePart(SkinShape::Sphere, "#7A2630", {12.0f, 0.0f}, {0.15f, 0.055f, 0.05f}, kFaceLift, false));
            break;
        case SkinMouth::Open:
            parts.push_back(
                FacePart(SkinShape::Sphere, "#5A1A24", {11.0f, 0.0f}, {0.11f, 0.1f, 0.05f}, kFaceLift, false));
            // Lower than the mouth's centre and lifted to 0.035, which brings its front to 0.055,
            // ahead of the mouth's 0.045.
            parts.push_back(
                FacePart(SkinShape::Sphere, "#FF7B8A", {8.5f, 0.0f}, {0.07f, 0.04f, 0.04f}, kFaceLift + 0.015f, false));
            break;
    }
    // Without lift the cheeks are centred on the surface, so about half of their 0.035 depth
    // stands out.
    if (!face.cheeks.empty())
        parts.push_back(FacePart(SkinShape::Sphere, face.cheeks, {17.0f, 40.0f}, {0.11f, 0.065f, 0.035f}, 0.0f, true));
    return parts;
}

// The cache is keyed by the strings as written, so two spellings of one colour make two materials.
// The returned reference stays valid because map nodes do not move and nothing is erased. Changing
// the material changes it for every user of that pair.
const platform::MaterialPtr& SkinMaterial(const std::string& color, const std::string& emission) {
    static std::map<std::pair<std::string, std::string>, platform::MaterialPtr> made;
    auto key = std::make_pair(color, emission);
    auto found = made.find(key);
    if (found != made.end()) return found->second;
    // The loader has checked the colours; a bad one still must not stop a level.
    const platform::Color main = platform::Color::ParseHex(color).value_or(platform::Color::white());
    auto material = platform::Material::Create("Skin " + color, main.a < 1.0f ? "Transparent" : "Standard", main);
    material->SetColor(platform::Material::kEmissionColor,
                       platform::Color::ParseHex(emission).value_or(platform::Color::black()));
    return made.emplace(std::move(key), std::move(material)).first->second;
}

SkinFit* DressingOf(const platform::SkinnedMeshRenderer& body) {
    platform::GameObject* object = body.gameObject();
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        platform::GameObject* child = object->Child(i);
        // Skipping objects already marked for destruction hides a dressing that is on its way out,
        // and lets the loop in UndressCharacter come to an end.
        if (child->name() == kSkinObjectName && !child->IsDestroyRequested())
            if (auto* fit = child->GetComponent<SkinFit>()) return fit;
    }
    return nullptr;
}

float CharacterReach(const platform::SkinnedMeshRenderer& body, const glm::vec3& direction) {
    const auto& w = body.blendShapeWeights();
    // Weights run from 0 to 100 and are brought to 0..1; a body without that blend shape counts as
    // 0.
    const float stretch = w.size() > 0 ? w[0] / 100.0f : 0.0f;
    const float fat = w.size() > 1 ? w[1] / 100.0f : 0.0f;
    // The body is round about its local y: along the direction taken into the mesh's space (scale
    // included), a latitude's farthest point is its radius across plus its height up.
    const glm::mat4& m = body.transform()->localToWorldMatrix();
    // dot(M * p, d) equals dot(p, transpose(M) * d), so the direction is converted once instead of
    // every sampled point.
    const glm::vec3 local = glm::transpose(glm::mat3(m)) * direction;
    const float across = glm::length(glm::vec2(local.x, local.z));
    // Starts below any value, because the reach is negative when the character lies on the far
    // side of the origin.
    float reach = -std::numeric_limits<float>::infinity();
    constexpr int kLatitudes = 24;
    // Takes 25 latitudes, 7.5 degrees apart, with both poles included.
    for (int k = 0; k <= kLatitudes; ++k) {
        const float theta = glm::pi<float>() * (static_cast<float>(k) / kLatitudes - 0.5f);
        const glm::vec2 p = platform::bodyshape::Profile(theta, stretch, fat);
        reach = std::max(reach, p.x * across + p.y * local.y);
    }
    // The 3x3 matrix above left out the body's position, so its share is added once here.
    reach += glm::dot(glm::vec3(m[3]), direction);
    const SkinFit* fit = DressingOf(body);
    if (!fit) return reach;
    // Every part's mesh lies within the unit cube about its origin: its farthest corner bounds it.
    for (const SkinFit::Placed& placed : fit->parts) {
        const platform::Transform* t = placed.transform.Get();
        if (!t) continue;
        const glm::mat4& pm = t->localToWorldMatrix();
        float farthest = glm::dot(glm::vec3(pm[3]), direction);
        // Half of each axis's projected length is added; an axis 0.4 long that points along the
        // direction adds 0.2.
        for (int axis = 0; axis < 3; ++axis) farthest += 0.5f * std::abs(glm::dot(glm::vec3(pm[axis]), direction));
        reach = std::max(reach, farthest);
    }
    return reach;
}

void LabelAboveCharacter::LateUpdate() {
    const platform::Camera* camera = platform::Camera::main();
    Place(camera ? camera->transform()->up() : glm::vec3(0.0f, 1.0f, 0.0f));
}

void LabelAboveCharacter::Place(const glm::vec3& screenUp) {
    const platform::SkinnedMeshRenderer* character = body.Get();
    platform::Transform* label = transform();
    if (!character || !label) return;
    glm::vec3 local = label->localPosition();
    // Starting again from the rest height each time lets the label come back down when a hat goes
    // or the body shrinks.
    local.y = restHeight;
    label->SetLocalPosition(local);
    // Raised along the world's up, which the camera sees as `rise` of its own up per unit.
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // With the camera pitched 60 degrees down, rise is 0.5, so a gap of 0.2 on the screen's up
    // axis takes a raise of 0.4 in the world.
    const float rise = glm::dot(up, screenUp);
    // Also keeps the division below from multiplying the gap more than tenfold.
    if (rise < 0.1f) return;  // looking straight down: height does not show
    const float missing = CharacterReach(*character, screenUp) + clearance - glm::dot(label->position(), screenUp);
    if (missing > 0.0f) label->SetPosition(label->position() + up * (missing / rise));
}

void UndressCharacter(platform::SkinnedMeshRenderer& body) {
    // Destroyed at the end of the frame, so a dressing replaced mid-frame is skipped from now on.
    while (SkinFit* old = DressingOf(body)) platform::GameObject::Destroy(old->gameObject());
}

platform::GameObject* DressCharacter(platform::SkinnedMeshRenderer& body, const std::string& lookName,
                                     const SkinLook& look) {
    RegisterPartMeshes();
    // Has to come before the new "Skin" is created, or the new one would be found and destroyed
    // too.
    UndressCharacter(body);
    body.SetSharedMaterial(SkinMaterial(look.body, look.bodyEmission));

    const int layer = body.gameObject()->layer();
    platform::GameObject* skin = platform::GameObject::Create(kSkinObjectName, body.transform());
    skin->SetLayer(layer);
    auto* fit = skin->AddComponent<SkinFit>();
    fit->body = &body;
    fit->lookName = lookName;

    std::vector<SkinPart> all = FaceParts(look.face);
    all.insert(all.end(), look.parts.begin(), look.parts.end());
    for (const SkinPart& part : all) {
        // Copy 0 is the part as given, copy 1 its mirror image; both are stored with the flag
        // cleared, as each entry stands for one object.
        for (int copy = 0; copy < (part.mirror ? 2 : 1); ++copy) {
            SkinPart placed = copy == 0 ? part : Mirrored(part);
            placed.mirror = false;
            platform::GameObject* object = platform::GameObject::Create("Part", skin->transform());
            object->SetLayer(layer);
            // Only a cylinder gets the finely divided mesh; another shape with the Band fit keeps
            // its own mesh but is still sized as a band.
            const bool band = placed.fit == SkinPartFit::Band && placed.shape == SkinShape::Cylinder;
            object->AddComponent<platform::MeshRenderer>(band ? kBandMesh : kPartMeshes[static_cast<int>(placed.shape)],
                                                         SkinMaterial(placed.color, placed.emission));
            fit->parts.push_back({object->transform(), std::move(placed)});
        }
    }
    // Places the parts at once, so a CharacterReach in the same frame sees them where they belong.
    fit->Place();
    return skin;
}

// An exact comparison is enough because Place stores the result of the same division. The initial
// -1 matches no weight in 0..1. Changes to the parts list go unnoticed here and need a call to
// Place.
void SkinFit::LateUpdate() {
    const auto* mesh = body.Get();
    if (!mesh) return;
    const auto& w = mesh->blendShapeWeights();
    const glm::vec2 weights(w.size() > 0 ? w[0] / 100.0f : 0.0f, w.size() > 1 ? w[1] / 100.0f : 0.0f);
    if (weights != _placedFor) Place();
}

void SkinFit::Place() {
    const auto* mesh = body.Get();
    if (!mesh) return;
    const auto& w = mesh->blendShapeWeights();
    const float stretch = w.size() > 0 ? w[0] / 100.0f : 0.0f;
    const float fat = w.size() > 1 ? w[1] / 100.0f : 0.0f;
    _placedFor = {stretch, fat};
    for (const Placed& placed : parts) {
        platform::Transform* t = placed.transform.Get();
        if (!t) continue;
        const SkinPart& part = placed.part;
        const float theta = glm::radians(part.at.x);
        const float azimuth = glm::radians(part.at.y);
        const glm::vec2 profile = platform::bodyshape::Profile(theta, stretch, fat);
        const glm::vec2 n = platform::bodyshape::ProfileNormal(theta, stretch, fat);
        // Outward at the azimuth, and the way round the body (the character's right at the front).
        const glm::vec3 out(std::sin(azimuth), 0.0f, std::cos(azimuth));
        // At azimuth 0 out is +z and this is +x.
        const glm::vec3 around = glm::cross(kUp, out);
        const glm::vec3 normal = out * n.x + kUp * n.y;

        glm::vec3 position;
        glm::quat frame;
        glm::vec3 scale = part.size;
        switch (part.fit) {
            case SkinPartFit::Surface:
                position = out * profile.x + kUp * profile.y + normal * part.lift;
                // The second vector points up along the surface. Unlike kUp it is still usable at
                // the top pole, where the normal itself is kUp.
                frame = platform::LookRotation(normal, glm::cross(normal, around));
                break;
            case SkinPartFit::Upright:
                // Lifted along the normal as on the surface, but the frame stays level, so the
                // part stands straight on sloping ground.
                position = out * profile.x + kUp * profile.y + normal * part.lift;
                frame = platform::LookRotation(out, kUp);
                break;
            case SkinPartFit::Band: {
                // A band is centred on the body's axis; its azimuth only turns it.
                position = kUp * profile.y;
                frame = platform::LookRotation(out, kUp);
                // Wide enough to clear the body over the band's whole height, between the sides too.
                const float girth =
                    GirthUnder(theta, part.size.y, stretch, fat) / std::cos(glm::pi<float>() / kBandSegments);
                const float across = 2.0f * (girth + part.lift);
                scale = {across, part.size.y, across};
                break;
            }
        }
        // The offset follows the part's frame but neither its size nor its own rotation, which
        // then turns the part about the shifted origin.
        t->SetLocalPosition(position + frame * part.offset);
        t->SetLocalRotation(frame * platform::EulerToQuat(part.rotation));
        t->SetLocalScale(scale);
    }
}

}  // namespace kelvane::hypercasual
