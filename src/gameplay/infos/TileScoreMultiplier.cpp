/*
 * Fills in a multiplier tile's label during the enable step; changing Multiplier afterwards does
 * not update the text by itself.
 */
#include "gameplay/infos/TileScoreMultiplier.h"

#include "util/KelvaneLog.h"

namespace kelvane::hypercasual {

std::string TileScoreMultiplier::LabelFor(float multiplier) {
    return kelvane::utils::KelvaneLog::Format("x{0}", multiplier);
}

platform::Task<> TileScoreMultiplier::OnInfoEnable() {
    if (auto* label = _hpText.Get()) label->SetText(LabelFor(Multiplier));
    return platform::CompletedTask();
}

}  // namespace kelvane::hypercasual
