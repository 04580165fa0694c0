/*
 * Gives bounds-checked pixel access and framebuffer readback in both builds, and in the browser
 * build also defines the PNG functions, which there only throw.
 */
#include "platform/gl/Image.h"

#include <fmt/format.h>

#include <cstring>

#include "platform/Errors.h"

namespace platform::gl {

glm::u8vec4 Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw OutOfRangeError(fmt::format("pixel ({}, {}) outside a {}x{} image", x, y, width, height));
    const std::uint8_t* p =
        &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Needs a current GL context. On return `framebuffer` is still bound for reading and the pack
// alignment is still 1.
Image ReadPixels(GLuint framebuffer, int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    // GL delivers the bottom row first while Image keeps the top row first, so rows are copied in
    // reverse: at height 3, output row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.rgba[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
    return image;
}

#if defined(__EMSCRIPTEN__)
// No libpng in the browser; screenshots there are taken by the page.
void WritePng(const std::string& path, const Image&) {
    throw InvalidOperationError(fmt::format("cannot write '{}': PNG output is not available in the browser", path));
}
Image ReadPng(const std::string& path) {
    throw InvalidOperationError(fmt::format("cannot read '{}': PNG input is not available in the browser", path));
}
#endif

}  // namespace platform::gl
