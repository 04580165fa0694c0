/*
 * Plays clips through an AudioSource into a recording backend and checks the voices that result,
 * then checks WAV reading and writing and the shipped sound files. The fixture installs the
 * backend and the sounds folder before it loads clips by name. Engine time moves playback along,
 * so a test runs the engine past a clip's length to see its voice end. Volumes are read from the
 * backend's voices, which shows what a source really passed on.
 */
#include <gtest/gtest.h>
#include "support/TestPaths.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Wav.h"

using namespace platform;
using audio::RecordingAudioBackend;

namespace {

std::filesystem::path SoundsFolder() { return std::filesystem::path(hc::testing::AssetsDir()) / "sounds"; }

struct AudioTest : ::testing::Test {
    Engine engine;
    std::shared_ptr<RecordingAudioBackend> backend = std::make_shared<RecordingAudioBackend>();
    AudioSource* source = nullptr;
    std::shared_ptr<AudioClip> click, win;

    void SetUp() override {
        Audio::SetBackend(backend);
        Audio::SetSoundsFolder(SoundsFolder());
        source = GameObject::Create("sound")->AddComponent<AudioSource>();
        click = AudioClip::Load("ButtonClick");
        win = AudioClip::Load("LevelComplete");
        // A fatal failure in SetUp makes the framework skip the test body, so no test goes on with
        // a missing clip.
        ASSERT_TRUE(click && win);
    }
    // Dereferences the lookup unchecked, so the id must be one the backend knows.
    float VolumeOf(audio::VoiceId voice) const { return backend->FindVoice(voice)->volume; }
};

}  // namespace

TEST_F(AudioTest, OneShotsOverlapEachOtherAndTheMainClip) {
    source->SetClip(win);
    source->Play();
    source->PlayOneShot(click);
    source->PlayOneShot(click, 0.5f);
    // Voices come in the order they were started: the main clip, the full click, then the click at
    // half volume.
    auto playing = backend->PlayingVoices();
    ASSERT_EQ(playing.size(), 3u);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(VolumeOf(playing[2]), 0.5f);

    // The click lasts about 0.06 s, so this runs for roughly 0.11 s.
    engine.RunFor(click->length() + 0.05f);  // the clicks end, the longer clip goes on
    EXPECT_EQ(backend->PlayingVoices(), std::vector<audio::VoiceId>{playing[0]});
    engine.RunFor(win->length());
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayRestartsFromTheBeginningAndLoopsOutliveTheClip) {
    source->SetClip(click);
    source->SetLoop(true);
    source->Play();
    auto first = backend->PlayingVoices();
    source->Play();
    auto second = backend->PlayingVoices();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(first[0], second[0]);  // the old voice was stopped, a new one started
    EXPECT_TRUE(backend->FindVoice(second[0])->loop);
    // Five clip lengths, about 0.3 s: without the loop flag the voice would have ended after the
    // first.
    engine.RunFor(click->length() * 5);
    EXPECT_TRUE(source->isPlaying());
    source->SetClip(win);  // another clip stops the old one
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(backend->PlayingVoices().empty());
}

TEST_F(AudioTest, MuteSilencesEverythingWithoutStoppingItAndVolumeAppliesAtOnce) {
    source->SetClip(win);
    source->SetVolume(0.8f);
    source->Play();
    source->PlayOneShot(win, 0.5f);
    auto voices = backend->PlayingVoices();
    source->SetMute(true);
    for (auto v : voices) EXPECT_FLOAT_EQ(VolumeOf(v), 0.0f);
    EXPECT_TRUE(source->isPlaying());
    source->PlayOneShot(click);  // starts silently while muted
    EXPECT_FLOAT_EQ(VolumeOf(backend->PlayingVoices().back()), 0.0f);
    source->SetMute(false);
    EXPECT_FLOAT_EQ(VolumeOf(voices[0]), 0.8f);
    // A voice's volume is the source volume times the one-shot's own scale: 0.8 * 0.5 = 0.4. After
    // the source is clamped to 1.0 it is 1.0 * 0.5 = 0.5, so the scale must survive both muting
    // and volume changes.
    EXPECT_FLOAT_EQ(VolumeOf(voices[1]), 0.4f);
    source->SetVolume(2.0f);  // clamped
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    EXPECT_FLOAT_EQ(VolumeOf(voices[1]), 0.5f);
}

TEST_F(AudioTest, StopAndDisablingEndEverySound) {
    source->SetClip(win);
    source->Play();
    source->PlayOneShot(win);
    source->Stop();
    EXPECT_TRUE(backend->PlayingVoices().empty());
    source->Play();
    source->PlayOneShot(win);
    // Disabling the object has to end one-shots as well as the main clip, just as Stop does above.
    source->gameObject()->SetActive(false);
    EXPECT_TRUE(backend->PlayingVoices().empty());
    source->Play();  // without a clip nothing happens either
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, ClipsLoadOnceByNameAndBadNamesAreRefused) {
    // Compares shared pointers, so a second load must hand back the same clip object, not an equal
    // copy.
    EXPECT_EQ(AudioClip::Load("ButtonClick"), click);
    EXPECT_NEAR(click->length(), 0.06f, 0.001f);
    int warnings = 0;
    auto sub = Debug::LogMessageReceived().Subscribe(
        [&](const std::string&, const std::string&, LogType type) { warnings += type == LogType::Warning; });
    for (const char* name : {"NoSuchSound", "../sounds/ButtonClick", "/etc/passwd", ""}) {
        EXPECT_EQ(AudioClip::Load(name), nullptr) << name;
        EXPECT_EQ(AudioClip::Load(name), nullptr) << name;  // warned about only once
    }
    // Four bad names, each asked for twice, give four warnings and not eight.
    EXPECT_EQ(warnings, 4);
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(backend->PlayingVoices().empty());
}

TEST(Wav, ShippedSoundsExistAndAreCleanMono16Bit) {
    const char* names[] = {"LevelComplete",  "LevelFailed",  "ButtonClick", "FlipperClick",
                           "CollisionSound", "MusicDefault", "Eat",         "Hit",
                           "EnemyDie",       "Coin",         "Unlock"};
    for (auto* name : names) {
        audio::WavInfo info;
        auto samples = audio::ReadWav16(SoundsFolder() / (std::string(name) + ".wav"), &info);
        ASSERT_TRUE(samples.has_value()) << name;
        EXPECT_EQ(info.channels, 1) << name;
        EXPECT_GT(info.seconds(), 0.03f) << name;
        int peak = 0;
        // Widened to int so that -32768 counts as 32768, which has no 16-bit form, and fails the
        // clipping check below.
        for (auto s : *samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 8000) << name;                      // audible
        EXPECT_LT(peak, 32767) << name;                     // never clipped
        EXPECT_LT(std::abs(samples->back()), 200) << name;  // ends quietly: no click at the end or the loop seam
    }
}

TEST(Wav, WrittenFileReadsBackAndOtherFilesAreRejected) {
    // The process id keeps test runs at the same time from sharing a file.
    auto file = std::filesystem::temp_directory_path() / ("hc_wav_" + std::to_string(::getpid()) + ".wav");
    std::vector<std::int16_t> samples = {0, 1000, -1000, 32767, -32768, 5, 6, 7};
    ASSERT_TRUE(audio::WriteWav16(file, samples, 8000, 2));
    audio::WavInfo info;
    EXPECT_EQ(audio::ReadWav16(file, &info), samples);
    // Eight samples in two channels make four frames, and 4 / 8000 Hz = 0.0005 s.
    EXPECT_EQ(info.frames, 4u);
    EXPECT_EQ(info.sampleRate, 8000);
    EXPECT_FLOAT_EQ(info.seconds(), 0.0005f);
    { std::ofstream(file) << "RIFF....WAVEjunk"; }
    // The stream above is a temporary, closed at the end of its statement, so the malformed bytes
    // are in the file before it is read.
    std::string error;
    EXPECT_FALSE(audio::ReadWavInfo(file, &error).has_value());
    EXPECT_FALSE(error.empty());
    std::filesystem::remove(file);
    EXPECT_FALSE(audio::ReadWavInfo(file).has_value());
}

TEST_F(AudioTest, ALongRunKeepsOnlyTheRecentCalls) {
    // Each Play restarts the source's clip: a stop and a play.
    source->SetClip(click);
    // One and a half times the limit in plays, with about two recorded calls each, gives some
    // three times as many events as are kept.
    constexpr int kPlays = 3 * static_cast<int>(RecordingAudioBackend::kKeptEvents) / 2;
    for (int i = 0; i < kPlays; ++i) source->Play();
    source->PlayOneShot(click, 0.25f);
    EXPECT_LE(backend->events().size(), RecordingAudioBackend::kKeptEvents);
    // The lower bound lets the backend drop old events in batches but not empty its record; the
    // newest call must still be last.
    EXPECT_GE(backend->events().size(), RecordingAudioBackend::kKeptEvents / 2);
    EXPECT_EQ(backend->events().back().call, RecordingAudioBackend::Call::Play);
    EXPECT_FLOAT_EQ(backend->events().back().volume, 0.25f);
}
