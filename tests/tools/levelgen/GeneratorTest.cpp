// The generator's promises: the same request gives the same levels, every level passes the game's
// checks and is proven at the asked difficulty, and from difficulty 3 on it has a way to lose and a
// best multiplier that only the right route wins.
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gamedata/config/ConfigLoader.h"
#include "gamedata/level/LevelParser.h"
#include "support/TestPaths.h"
#include "tools/levelgen/Generator.h"

namespace {

namespace kh = kelvane::hypercasual;
using hc::levelgen::Generate;
using hc::levelgen::GenerateRequest;

const kh::CoreConfig& Core() {
    static const kh::ConfigSet set = kh::LoadConfigSet(hc::testing::AssetsDir() + "/config");
    return set.core;
}

std::vector<std::string> Texts(const GenerateRequest& request) {
    std::vector<std::string> texts;
    for (const auto& g : Generate(request, Core())) texts.push_back(g.text);
    return texts;
}

TEST(Generator, TheSameSeedGivesTheSameLevels) {
    GenerateRequest request;
    request.seed = 42;
    request.width = 11;
    request.height = 17;
    request.difficulty = 7;
    request.count = 3;
    const auto first = Texts(request);
    EXPECT_EQ(Texts(request), first);
    request.seed = 43;
    EXPECT_NE(Texts(request), first);
}

TEST(Generator, LevelsPassTheChecksAndAreProvenAtTheAskedDifficulty) {
    const struct {
        int width, height;
        double difficulty;
    } cases[] = {{5, 11, 2}, {9, 15, 4}, {11, 17, 8}, {15, 21, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE("difficulty " + std::to_string(c.difficulty));
        GenerateRequest request;
        request.seed = 7;
        request.width = c.width;
        request.height = c.height;
        request.difficulty = c.difficulty;
        request.count = 2;
        for (const auto& g : Generate(request, Core())) {
            SCOPED_TRACE(g.text);
            std::vector<kh::DataError> errors;
            EXPECT_TRUE(kh::TryParseLevelText(g.text, g.name, errors, kh::LevelRules::From(Core())))
                << kh::FormatErrors(errors);
            EXPECT_TRUE(g.report.Proven()) << hc::levelsolve::ReportLine(g.report);
            EXPECT_TRUE(g.withinTolerance);
            EXPECT_LE(std::abs(g.report.search.difficulty - c.difficulty), request.tolerance);
            EXPECT_LE(g.level.width, c.width);
            EXPECT_LE(g.level.height, c.height);
            if (c.difficulty >= 3) {
                EXPECT_GT(g.report.search.traps, 0u) << "no way to lose";
                EXPECT_LT(g.report.search.worstMultiplier, g.report.search.bestMultiplier) << "every route wins the same";
            }
        }
    }
}

TEST(Generator, RefusesAGridWithoutRoomForTheFinish) {
    GenerateRequest request;
    request.width = 9;
    request.height = 8;  // five multipliers, the block, the line and the walls need 11 rows
    EXPECT_THROW(Generate(request, Core()), std::invalid_argument);
}

}  // namespace
