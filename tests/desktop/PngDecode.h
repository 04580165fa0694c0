#pragma once
// A small PNG reader for the screenshot tests: 8-bit greyscale, RGB or RGBA, not interlaced (what
// the game writes), with its own inflate so the tests need no image library. Checks the
// signature, chunk CRCs and sizes; anything else is a std::runtime_error naming the path.
#include <cstdint>
#include <string>
#include <vector>

namespace hc::testing {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first

    struct Pixel {
        int r, g, b, a;
    };
    Pixel At(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

RgbaImage DecodePng(const std::string& path);

}  // namespace hc::testing
