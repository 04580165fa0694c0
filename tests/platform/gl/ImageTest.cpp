/*
 * Writes small images to the system's temp directory, reads them back through the PNG functions,
 * then gives those functions paths and contents they must refuse. Refusals are told apart by
 * exception type, and a failed read must also name the path it was given.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Errors.h"
#include "platform/gl/Image.h"

using namespace platform::gl;

namespace {
std::string TempPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }
}  // namespace

TEST(PngTest, RoundTripKeepsEveryPixelAndItsOrientation) {
    Image image;
    image.width = 3;
    image.height = 2;
    // Four bytes per pixel. No two pixels are alike, so a flipped row or swapped channel shows;
    // the last one keeps its colour under alpha 0, which premultiplying would lose.
    image.rgba = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,   255, 128,  // top row
                  10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 0};
    std::string path = TempPath("hc_gl_roundtrip.png");
    WritePng(path, image);
    Image back = ReadPng(path);
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, image.rgba);
    // The third pixel of the top row; with the rows flipped this would read 90, 100, 110, 0.
    EXPECT_EQ(back.At(2, 0), glm::u8vec4(0, 0, 255, 128));
    EXPECT_THROW(back.At(3, 0), platform::OutOfRangeError);
    std::filesystem::remove(path);
}

TEST(PngTest, BadFilesAreRefusedWithTheirPath) {
    std::string missing = TempPath("hc_gl_missing_dir/none.png");
    std::string notPng = TempPath("hc_gl_not_a.png");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // ReadPng opens it.
    std::ofstream(notPng) << "hello, not an image";
    for (const std::string& path : {missing, notPng}) {
        try {
            ReadPng(path);
            ADD_FAILURE() << "read " << path;
        } catch (const platform::InvalidOperationError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    Image empty;
    EXPECT_THROW(WritePng(TempPath("hc_gl_empty.png"), empty), platform::InvalidOperationError);
    Image one{1, 1, {1, 2, 3, 4}};
    EXPECT_THROW(WritePng(missing, one), platform::InvalidOperationError);
    std::filesystem::remove(notPng);
}
