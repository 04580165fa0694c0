#pragma once
// RGBA8 images: reading back a framebuffer and PNG files through libpng (desktop only: in the
// browser the PNG functions throw InvalidOperationError).
#include "platform/gl/Gl.h"

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform::gl {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes per pixel

    bool Empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y) counted from the top-left corner; throws OutOfRangeError outside.
    glm::u8vec4 At(int x, int y) const;
};

// Reads `width` x `height` pixels from `framebuffer` (0 = the window), flipped to top-down rows.
Image ReadPixels(GLuint framebuffer, int width, int height);

// Writes an 8-bit RGBA PNG; throws InvalidOperationError naming the path when it cannot.
void WritePng(const std::string& path, const Image& image);
// Reads a PNG of any colour type as RGBA8; throws InvalidOperationError naming the path.
Image ReadPng(const std::string& path);

}  // namespace platform::gl
