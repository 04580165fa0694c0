/*
 * Checks how a sound name is resolved to a file and loaded, with expectations that differ between
 * the browser and desktop builds. Each test gets a fresh scratch folder holding a good and a
 * broken Ogg file, and a recording backend in place of real output.
 */
#include <gtest/gtest.h>
#include "support/TestPaths.h"

#include <unistd.h>

#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/Wav.h"
#if defined(__EMSCRIPTEN__)
#include "platform/audio/OggVorbis.h"
#endif

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A scratch sounds folder with the Ogg fixture as "Tone", removed afterwards.
struct SoundFileTest : ::testing::Test {
    // Named after the process id so that parallel runs don't delete each other's files.
    fs::path dir = fs::temp_directory_path() / ("hc_sounds_" + std::to_string(::getpid()));
    fs::path ogg = dir / "Tone.ogg";

    void SetUp() override {
        // Clears what an aborted earlier run with the same id may have left, such as a Tone.wav
        // that would change the lookup.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(fs::path(hc::testing::FixturesDir()) / "sounds" / "Tone.ogg", ogg);
        std::ofstream(dir / "Broken.ogg") << "not a sound";
        Audio::SetBackend(std::make_shared<audio::RecordingAudioBackend>([] { return 0.0; }));
        Audio::SetSoundsFolder(dir);
    }
    void TearDown() override {
        Audio::SetBackend(nullptr);
        fs::remove_all(dir);
    }
};

}  // namespace

TEST_F(SoundFileTest, AWavFileWinsOverAnOggOfTheSameName) {
    ASSERT_TRUE(audio::WriteWav16(dir / "Tone.wav", std::vector<std::int16_t>(2205, 0), 22050, 1));
    EXPECT_EQ(audio::FindSoundFile(dir, "Tone"), dir / "Tone.wav");
    auto clip = AudioClip::Load("Tone");
    ASSERT_TRUE(clip);
    // 2205 samples at 22050 Hz last 0.1 s. The Ogg tone lasts about 0.5 s, so the length tells
    // which file was loaded.
    EXPECT_NEAR(clip->length(), 0.1f, 1e-4f);
}

#if defined(__EMSCRIPTEN__)

TEST_F(SoundFileTest, TheBrowserBuildLoadsOggClipsByName) {
    EXPECT_EQ(audio::FindSoundFile(dir, "Tone"), ogg);
    auto clip = AudioClip::Load("Tone");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
    EXPECT_FALSE(AudioClip::Load("Broken"));
    EXPECT_FALSE(AudioClip::Load("Missing"));
}

TEST_F(SoundFileTest, OggDecodesToTheLengthItsHeaderStates) {
    std::string error;
    auto info = audio::ReadOggInfo(ogg, &error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->sampleRate, 22050);
    EXPECT_EQ(info->channels, 1);
    auto sound = audio::DecodeOgg(ogg, &error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->info.frames, info->frames);
    // Samples and frames agree in number only because the tone is mono.
    EXPECT_EQ(sound->samples.size(), static_cast<std::size_t>(info->frames));
    // A 440 Hz tone at about a quarter of full scale, not silence.
    int peak = 0;
    for (auto s : sound->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 4000);
    EXPECT_LT(peak, 12000);

    for (const fs::path& bad : {dir / "Broken.ogg", dir / "Missing.ogg"}) {
        // Emptied on each round, so a message left by the previous file can't satisfy the check.
        error.clear();
        EXPECT_FALSE(audio::DecodeOgg(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

#else

TEST_F(SoundFileTest, TheDesktopBuildKeepsToWavClips) {
    // The lookup names the WAV path even though no such file exists here, so the Ogg file beside
    // it is ignored and the load comes back empty.
    EXPECT_EQ(audio::FindSoundFile(dir, "Tone"), dir / "Tone.wav");
    std::string error;
    EXPECT_FALSE(audio::ReadSoundInfo(ogg, &error));
    EXPECT_NE(error.find("browser"), std::string::npos);
    EXPECT_FALSE(AudioClip::Load("Tone"));
}

#endif
