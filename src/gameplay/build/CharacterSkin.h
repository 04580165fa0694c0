#pragma once
// The character wearing a skin: the look of SkinLooksConfig put on the plump body.
//   DressCharacter(body, look)  paints the body mesh in the look's colour and gives it a child
//                     "Skin" holding the face and the parts, on the body's layer; an earlier
//                     dressing is removed first. Returns the "Skin" object.
//   UndressCharacter(body)      removes the dressing (the body keeps its material).
//   SkinFit           on "Skin": keeps every part on the body's surface as the blend shapes
//                     ("stretch", "fat") change, re-placing them only when a weight moved.
//   SkinMaterial(colour, emission)  the shared material of a look colour (see-through below alpha 1).
//   CharacterReach(body, dir)   how far the character reaches along a direction, what it wears
//                     included. LabelAboveCharacter keeps a label (the hit points) clear of it.
// Parts are a handful of instanced procedural meshes ("skinSphere", "skinBox", "skinCylinder",
// "skinCone", "skinTorus"), so a dressed character adds a few draw calls, whatever the skin.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "gamedata/config/SkinLooks.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/MeshRenderer.h"

namespace kelvane::hypercasual {

inline constexpr const char* kSkinObjectName = "Skin";

class SkinFit : public platform::Component {
public:
    SkinFit() { UsePhases(platform::kPhaseLateUpdate); }

    struct Placed {
        platform::Weak<platform::Transform> transform;
        SkinPart part;  // mirrored already where it is the mirror copy
    };
    platform::Weak<platform::SkinnedMeshRenderer> body;
    std::vector<Placed> parts;
    // The look this dressing shows (its preview name).
    std::string lookName;

    // Places every part for the body's current blend-shape weights.
    void Place();

protected:
    void LateUpdate() override;

private:
    glm::vec2 _placedFor{-1.0f, -1.0f};  // stretch, fat weights (0..1) of the last placement
};

// On a label over the character: every late frame its object stands high enough that, seen by the
// main camera, its centre is `clearance` world units above the top of what the character wears (on
// the screen's up axis), but never below `restHeight` over its parent. So a tall hat, a crown or a
// swollen body lifts it and a plain character keeps it where it was built.
class LabelAboveCharacter : public platform::Component {
public:
    LabelAboveCharacter() { UsePhases(platform::kPhaseLateUpdate); }

    platform::Weak<platform::SkinnedMeshRenderer> body;
    float restHeight = 0.0f;  // local units of the parent
    float clearance = 0.0f;   // world units from the character's top to the label's centre

    // Moves the label for the character as it is now, seen along `screenUp` (a unit vector; the
    // camera's up, or the world's without a camera).
    void Place(const glm::vec3& screenUp);

protected:
    void LateUpdate() override;
};

platform::GameObject* DressCharacter(platform::SkinnedMeshRenderer& body, const std::string& lookName,
                                     const SkinLook& look);
void UndressCharacter(platform::SkinnedMeshRenderer& body);
// The dressing on this body, or null.
SkinFit* DressingOf(const platform::SkinnedMeshRenderer& body);
// The largest dot(p, direction) over the points p of the body (its blend shapes applied) and of the
// parts it wears, world units; with direction (0, 1, 0) the height of its highest point.
float CharacterReach(const platform::SkinnedMeshRenderer& body, const glm::vec3& direction);

const platform::MaterialPtr& SkinMaterial(const std::string& color, const std::string& emission);

// The parts a face is made of (eyes, mouth, cheeks), in front, for the body of a look.
std::vector<SkinPart> FaceParts(const SkinFace& face);

}  // namespace kelvane::hypercasual
