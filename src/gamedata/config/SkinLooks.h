#pragma once
// SkinLooksConfig (skins.json, "skins"): how each skin dresses the character, by the skin's preview
// name (SkinItemConfig::preview). A look is the body's colour, a face and a list of parts: small
// procedural shapes placed on the body's surface, which stay on it as the body swells and stretches.
//
// Placing a part: `at` = [latitude, azimuth] in degrees. Latitude runs from -90 (the feet) over 0
// (the middle) to 90 (the crown of the head); azimuth goes round clockwise seen from above, 0 being
// the front (where the face is) and 90 the character's right. `lift` moves the part out along the
// surface normal. Sizes and lifts are in body heights (the body is 1 tall and 1 across).
//   fit "surface"  the part's z axis points out of the body (eyes, spots, patches)
//   fit "upright"  the part stands upright, turned to face out at its azimuth (hats, ears, crowns)
//   fit "band"     a ring around the body at that latitude: its width follows the body's girth
//                  there (plus twice the lift); size[1] is its height (stripes, belts)
// `offset` shifts the part within that frame (x round the body to the right, y up, z out), and
// `rotation` turns it further (Euler degrees, in its own frame); `mirror` adds a copy on the other
// side (azimuth, offset and turn reflected left to right).
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "gamedata/config/ObjectReader.h"

namespace kelvane::hypercasual {

enum class SkinShape { Sphere, Box, Cylinder, Cone, Torus };
enum class SkinPartFit { Surface, Upright, Band };
enum class SkinEyes { None, Round, Dots, Sleepy };
enum class SkinMouth { None, Smile, Open };

inline constexpr EnumName<SkinShape> kSkinShapeNames[] = {{"sphere", SkinShape::Sphere},
                                                          {"box", SkinShape::Box},
                                                          {"cylinder", SkinShape::Cylinder},
                                                          {"cone", SkinShape::Cone},
                                                          {"torus", SkinShape::Torus}};
inline constexpr EnumName<SkinPartFit> kSkinFitNames[] = {
    {"surface", SkinPartFit::Surface}, {"upright", SkinPartFit::Upright}, {"band", SkinPartFit::Band}};
inline constexpr EnumName<SkinEyes> kSkinEyesNames[] = {
    {"none", SkinEyes::None}, {"round", SkinEyes::Round}, {"dots", SkinEyes::Dots}, {"sleepy", SkinEyes::Sleepy}};
inline constexpr EnumName<SkinMouth> kSkinMouthNames[] = {
    {"none", SkinMouth::None}, {"smile", SkinMouth::Smile}, {"open", SkinMouth::Open}};

struct SkinPart {
    SkinShape shape = SkinShape::Sphere;
    std::string color;       // "#RRGGBB"; "#RRGGBBAA" below FF is see-through
    std::string emission;    // "#RRGGBB" or "" for none
    glm::vec2 at{0.0f};      // latitude, azimuth (degrees)
    float lift = 0.0f;       // body heights
    glm::vec3 size{0.1f};    // body heights
    glm::vec3 offset{0.0f};  // body heights in the part's frame (x round, y up, z out)
    glm::vec3 rotation{0.0f};
    SkinPartFit fit = SkinPartFit::Surface;
    bool mirror = false;
};

struct SkinFace {
    SkinEyes eyes = SkinEyes::Round;
    SkinMouth mouth = SkinMouth::Smile;
    std::string eyeColor = "#2B2233";
    std::string cheeks;  // blush colour, "" for none
};

struct SkinLook {
    std::string body;          // colour
    std::string bodyEmission;  // "" for none
    SkinFace face;
    std::vector<SkinPart> parts;
};

struct SkinLooksConfig {
    std::map<std::string, SkinLook> skins;  // by preview name

    // Null when no look has that name.
    const SkinLook* Find(const std::string& name) const {
        auto it = skins.find(name);
        return it == skins.end() ? nullptr : &it->second;
    }
};

}  // namespace kelvane::hypercasual
