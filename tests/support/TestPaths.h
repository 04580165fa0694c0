#pragma once
// Where tests find the shipped assets, their fixtures and the build's executables. The environment
// (HC_ASSETS, HC_FIXTURES, HC_BUILD_DIR) wins, so a test binary can be pointed elsewhere by hand.
#include <cstdlib>
#include <string>

namespace hc::testing {

inline std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}
inline std::string AssetsDir() { return EnvOr("HC_ASSETS", std::string(HC_SOURCE_DIR) + "/assets"); }
inline std::string FixturesDir() { return EnvOr("HC_FIXTURES", std::string(HC_SOURCE_DIR) + "/tests/fixtures"); }
// A fixed set of ten levels with known encounters, for tests that need them whatever the shipped
// list holds.
inline std::string ClassicLevelsDir() { return std::string(HC_SOURCE_DIR) + "/tests/scripts/levels/classic"; }
inline std::string BuildDir() { return EnvOr("HC_BUILD_DIR", std::string(HC_BINARY_DIR)); }

}  // namespace hc::testing
