#pragma once
// TileScoreMultiplier: the label of one finish multiplier tile. Its enable step writes "x" and the
// multiplier in its shortest number form into the label (2 reads "x2", 1.5 reads "x1.5").
#include <string>

#include "core/Infos.h"
#include "platform/Object.h"
#include "platform/ui/Text.h"

namespace kelvane::hypercasual {

class TileScoreMultiplier : public tarnwick::common::BaseInfo<TileScoreMultiplier> {
public:
    float Multiplier = 0.0f;                     // authored
    platform::Weak<platform::ui::Text> _hpText;  // authored

    // "x{0}" filled with the multiplier.
    static std::string LabelFor(float multiplier);

protected:
    platform::Task<> OnInfoEnable() override;
};

}  // namespace kelvane::hypercasual
