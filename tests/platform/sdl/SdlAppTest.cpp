/*
 * Tests the SDL layer without real sound hardware or a visible window. The audio test plays a
 * generated WAV through SDL's dummy driver, and the window test pushes synthetic events into SDL's
 * queue and reads their effect after a call to Frame. Where audio, a display or a window cannot be
 * had, the test is skipped rather than failed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/gl/GlTestContext.h"
#include "platform/gl/Image.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {
// A mono 16-bit PCM WAV of `seconds` of a quiet square wave.
std::string WriteWav(const char* name, float seconds) {
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    const std::uint32_t rate = 22050, samples = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    // Writes the bytes as they lie in memory, which on a little-endian machine is the order WAV
    // requires.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 36 header bytes plus two per sample. Two
    // seconds give 44100 samples, so 36 + 88200 = 88236.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: PCM, one channel, sample rate, bytes per second, bytes
    // per frame and bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    // The sign flips after each 50 samples, so a period is 100 samples, about 220 Hz at this rate.
    for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i / 50) % 2 ? 2000 : -2000));
    return path;
}
}  // namespace

TEST(WindowSizeTest, ParsesWidthByHeightAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<glm::ivec2> size;
    };
    const Case cases[] = {{"540x960", glm::ivec2(540, 960)},
                          {"1080X1920", glm::ivec2(1080, 1920)},
                          {"540", std::nullopt},
                          {"0x960", std::nullopt},
                          {"540x-1", std::nullopt},
                          {"axb", std::nullopt},
                          {"540x960x2", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(sdl::ParseWindowSize(c.text), c.size) << c.text;
}

TEST(SdlAudioBackendTest, VoicesPlayStopAndAreNeverReused) {
    // SDL reads this variable when it starts audio, so it has to be set before Open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    // With a single channel, the second voice below has to take the one the first voice used.
    auto backend = sdl::SdlAudioBackend::Open(&error, 1);
    if (!backend) GTEST_SKIP() << error;
    // Two seconds is long enough that a voice is still sounding when IsPlaying is asked, so a
    // false there comes from Stop.
    std::string wav = WriteWav("hc_sdl_beep.wav", 2.0f);
    audio::ClipId clip = backend->LoadClip(wav);
    ASSERT_NE(clip, 0u);
    EXPECT_EQ(backend->LoadClip(wav), clip) << "the same file loads once";
    EXPECT_EQ(backend->LoadClip("/nonexistent/none.wav"), 0u);
    // No clip has id 99; the result 0 means that no voice started.
    EXPECT_EQ(backend->Play(99, 1, false), 0u);

    audio::VoiceId first = backend->Play(clip, 0.5f, false);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(backend->IsPlaying(first));
    backend->Stop(first);
    EXPECT_FALSE(backend->IsPlaying(first));
    // The only channel now plays a new voice; the old id must not control it.
    audio::VoiceId second = backend->Play(clip, 0.5f, true);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    backend->Stop(first);
    EXPECT_TRUE(backend->IsPlaying(second));
    backend->Stop(second);
    EXPECT_FALSE(backend->IsPlaying(second));
    std::filesystem::remove(wav);
}

TEST(SdlAppTest, WindowFeedsPointersBackKeyAndScreenAndTakesScreenshots) {
    if (!testsupport::XDisplay::Ensure()) GTEST_SKIP() << "no X display";
    Engine engine;
    sdl::WindowDef def;
    def.width = 180;
    def.height = 320;
    def.hidden = true;
    def.audio = false;
    // Keeps the GL driver loaded past the window, so the leak checker can still name its
    // process-lifetime allocations at exit.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_LoadLibrary(nullptr);
    std::unique_ptr<sdl::SdlApp> app;
    try {
        // A window that cannot be created makes the constructor throw, which counts as a skip
        // here.
        app = std::make_unique<sdl::SdlApp>(def);
    } catch (const InvalidOperationError& e) {
        GTEST_SKIP() << e.what();
    }
    EXPECT_EQ(ui::Screen::width(), app->drawableSize().x);
    EXPECT_EQ(ui::Screen::height(), app->drawableSize().y);
    int backs = 0;
    auto sub = app->OnBack().Subscribe([&] { ++backs; });

    // Pushed events wait in SDL's queue until Frame takes them, so the press and the Escape key
    // arrive in the same frame.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.windowID = SDL_GetWindowID(app->window());
    down.button.x = 30;
    down.button.y = 20;
    SDL_PushEvent(&down);
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&escape);
    EXPECT_TRUE(app->Frame(1.0f / 60));
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(app->backPressed());
    const ui::PointerEventData* pointer = ui::EventSystem::Current().PointerData(0);
    ASSERT_NE(pointer, nullptr) << "the mouse is pointer 0";
    // Mouse events come in window units and pointers in drawable pixels. A drawable 640 high would
    // give a scale of 2, turning x 30 into 60 and y 20 from the top into 600 from the bottom.
    float scale = static_cast<float>(app->drawableSize().y) / 320.0f;
    EXPECT_NEAR(pointer->position.x, 30 * scale, 1);
    EXPECT_NEAR(pointer->position.y, (320 - 20) * scale, 1) << "screen pixels from the bottom";
    EXPECT_NEAR(engine.time().time, 1.0f / 60, 1e-4f);

    // No new key event came in, so the pressed state must last for one frame only.
    EXPECT_TRUE(app->Frame(1.0f / 60));
    EXPECT_FALSE(app->backPressed());

    std::string shot = (std::filesystem::temp_directory_path() / "hc_sdl_shot.png").string();
    app->Screenshot(shot);
    gl::Image image = gl::ReadPng(shot);
    EXPECT_EQ(glm::ivec2(image.width, image.height), app->drawableSize());
    // The middle pixel must have more blue than red, which a black or grey picture would fail.
    glm::u8vec4 sky = image.At(image.width / 2, image.height / 2);
    EXPECT_GT(sky.z, sky.x) << "an empty scene shows the sky";
    std::filesystem::remove(shot);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Frame reports a quit request by returning false, the sign for a caller's loop to end.
    EXPECT_FALSE(app->Frame(1.0f / 60));
}
