// PNG files through libpng (desktop builds only).
#include "platform/gl/Image.h"

#include <fmt/format.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/Errors.h"

namespace platform::gl {
namespace {
// Closes the file on every way out, including exceptions. unique_ptr doesn't call it for a null
// pointer, so a failed fopen needs no special case.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Saves the message in the caller's `error` string, then jumps to the caller's setjmp. libpng
// requires that an error handler not return.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    if (text) *text = message;
    png_longjmp(png, 1);
}
// Replaces libpng's default handler, which would print warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}
}  // namespace

// libpng reports errors by longjmp; nothing with a destructor is created between setjmp and the
// calls that may jump, and the rows are prepared before.
void WritePng(const std::string& path, const Image& image) {
    // The row pointers below rely on this exact size; a 2x3 image needs 24 bytes. Checking before
    // fopen leaves an existing file untouched when the image is rejected.
    if (image.Empty() ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        throw InvalidOperationError(fmt::format("cannot write '{}': the image is empty or malformed", path));
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) throw InvalidOperationError(fmt::format("cannot write '{}': {}", path, std::strerror(errno)));
    std::string error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Either pointer may be null here; the destroy call accepts that and frees whatever was
    // created.
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        throw InvalidOperationError(fmt::format("cannot write '{}': out of memory", path));
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    // The cast is needed because libpng's row type isn't const; writing only reads the pixels.
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<std::size_t>(y)] =
            const_cast<png_bytep>(&image.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4]);
    volatile bool failed = false;  // read after a longjmp from libpng
    if (setjmp(png_jmpbuf(png))) {
        failed = true;
    } else {
        png_init_io(png, file.get());
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
    }
    // Success and failure meet here, so the libpng structs are freed before any exception is
    // thrown.
    png_destroy_write_struct(&png, &info);
    if (failed) throw InvalidOperationError(fmt::format("cannot write '{}': {}", path, error));
    // Pushes out what stdio still buffers, so a full disk is reported here; FileCloser ignores the
    // result of fclose.
    if (std::fflush(file.get()) != 0)
        throw InvalidOperationError(fmt::format("cannot write '{}': {}", path, std::strerror(errno)));
}

Image ReadPng(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) throw InvalidOperationError(fmt::format("cannot read '{}': {}", path, std::strerror(errno)));
    png_byte header[8] = {};
    // A file shorter than the 8-byte signature is refused here as well.
    if (std::fread(header, 1, 8, file.get()) != 8 || png_sig_cmp(header, 0, 8) != 0)
        throw InvalidOperationError(fmt::format("cannot read '{}': not a PNG file", path));
    std::string error;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw InvalidOperationError(fmt::format("cannot read '{}': out of memory", path));
    }
    Image image;
    std::vector<png_bytep> rows;
    volatile bool failed = false;  // read after a longjmp from libpng
    if (setjmp(png_jmpbuf(png))) {
        failed = true;
    } else {
        png_init_io(png, file.get());
        // The signature has already been consumed above; without this call libpng would look for
        // it in the bytes that follow.
        png_set_sig_bytes(png, 8);
        png_read_info(png, info);
        // These four calls bring each colour type to 8-bit RGBA: palettes and low-bit grey are
        // expanded and transparency entries become alpha, 16-bit samples are cut to 8, grey is
        // tripled, and opaque alpha is added where there is none. A white 1-bit grey pixel ends up
        // as 255, 255, 255, 255.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        // Applies the conversions to `info`, so it must come after all of them and before any row
        // is read.
        png_read_update_info(png, info);
        image.width = static_cast<int>(png_get_image_width(png, info));
        image.height = static_cast<int>(png_get_image_height(png, info));
        image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
        rows.resize(static_cast<std::size_t>(image.height));
        // The pointers lead into `image.rgba`, which must not be resized from here until the rows
        // are read.
        for (int y = 0; y < image.height; ++y)
            rows[static_cast<std::size_t>(y)] =
                &image.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4];
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (failed) throw InvalidOperationError(fmt::format("cannot read '{}': {}", path, error));
    return image;
}

}  // namespace platform::gl
