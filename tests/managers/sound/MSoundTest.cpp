/*
 * Tests MSound against an audio backend that records its calls, so what was started is read from
 * the event list and what still runs from the voices. Start stores the sound switch, then brings
 * up the config and the other managers before MSound, and keeps the data and sound contracts. The
 * tests fire contract signals or flip SoundEnabled, then check plays, the mute flags of the three
 * sources and the warnings.
 */
#include <gtest/gtest.h>
#include "support/TestPaths.h"

#include <memory>
#include <string>
#include <vector>

#include "managers/ManagerTestKit.h"
#include "managers/collection/MCollection.h"
#include "managers/data/MData.h"
#include "managers/sound/MSound.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"

using namespace kelvane::hypercasual;
using platform::audio::RecordingAudioBackend;
using tarnwick::common::App;

namespace {

SoundClipSettings Entry(SoundType type, std::string clip, float volume) {
    SoundClipSettings s;
    s.type = type;
    s.clip = std::move(clip);
    s.volume = volume;
    return s;
}

struct MSoundTest : ::testing::Test {
    hc_test::Stage stage;
    std::shared_ptr<RecordingAudioBackend> backend = std::make_shared<RecordingAudioBackend>();
    MSound* sound = nullptr;
    std::shared_ptr<CData> data;
    std::shared_ptr<CSound> contract;

    // The audio backend and the sounds folder are global settings. They are set here, before a
    // test enables MSound, because enabling it can start the music straight away.
    MSoundTest() {
        platform::Audio::SetBackend(backend);
        platform::Audio::SetSoundsFolder(std::filesystem::path(hc::testing::AssetsDir()) / "sounds");
    }

    void Start(bool soundOn = true) {
        // Written before MData is enabled, since MData takes the initial value of SoundEnabled
        // from the store.
        stage.store().SetInt("Sound", soundOn ? 1 : 0);
        stage.PublishConfig({hc_test::Page(1, {10})});
        data = stage.Enable(stage.Add<MData>("MData"))->Contract();
        stage.Enable(stage.Add<MCollection>("MCollection"));
        stage.PublishVibrations();
        StartSound();
    }
    // Kept apart from Start so that a test can bring up a second MSound on the same stage; sound
    // and contract then refer to the new one.
    void StartSound() {
        sound = stage.Add<MSound>("MSound");
        sound->settings.music.clip = "MusicDefault";
        sound->settings.music.volume = 0.5f;
        // Two entries share ButtonClick but differ in clip and volume, so a test can tell which
        // was used: 0.6 belongs to the first, 1.0 to the second.
        sound->settings.soundClips = {Entry(SoundType::LevelComplete, "LevelComplete", 0.9f),
                                      Entry(SoundType::ButtonClick, "ButtonClick", 0.6f),
                                      Entry(SoundType::ButtonClick, "LevelFailed", 1.0f),  // never: first wins
                                      Entry(SoundType::CollisionSound, "", 0.7f)};
        contract = stage.Enable(sound)->Contract();
    }

    // Play calls of the backend for a clip, in order.
    std::vector<RecordingAudioBackend::Event> Plays(const std::string& clip) const {
        // The result is a copy, so a list fetched earlier does not grow with later plays and has
        // to be fetched again.
        std::vector<RecordingAudioBackend::Event> out;
        for (const auto& e : backend->events())
            if (e.call == RecordingAudioBackend::Call::Play && e.clipName == clip) out.push_back(e);
        return out;
    }
    // All three sources must agree: AllMuted(false) means that none is muted, not merely that some
    // source is audible.
    bool AllMuted(bool muted) const {
        return sound->musicSource->mute() == muted && sound->soundSource->mute() == muted &&
               sound->loopedSoundSource->mute() == muted;
    }
};

TEST_F(MSoundTest, WithSoundOnTheMusicLoopsAndOneShotsOverlap) {
    Start();
    ASSERT_EQ(App::Common().Resolve<CSound>(), contract);
    auto music = Plays("MusicDefault");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].loop);
    EXPECT_FLOAT_EQ(music[0].volume, 0.5f);
    EXPECT_TRUE(AllMuted(false));

    contract->PlaySound.Fire(SoundType::ButtonClick);
    contract->PlaySound.Fire(SoundType::ButtonClick);
    auto clicks = Plays("ButtonClick");
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_FLOAT_EQ(clicks[0].volume, 0.6f);
    EXPECT_FALSE(clicks[0].loop);
    // Both voices run at the same time, so the second one-shot did not cut off the first.
    EXPECT_TRUE(backend->IsPlaying(clicks[0].voice));
    EXPECT_TRUE(backend->IsPlaying(clicks[1].voice));
    EXPECT_TRUE(Plays("LevelFailed").empty());
}

TEST_F(MSoundTest, WithSoundOffNothingStartsAndSwitchingOnDoesNotReplay) {
    Start(false);
    EXPECT_TRUE(Plays("MusicDefault").empty());
    EXPECT_TRUE(AllMuted(true));
    contract->PlaySound.Fire(SoundType::ButtonClick);
    contract->PlayLoopedSound.Fire(SoundType::LevelComplete);
    EXPECT_TRUE(Plays("ButtonClick").empty());
    EXPECT_TRUE(Plays("LevelComplete").empty());

    // The music was not started while the sound was off, so switching on gives its first and only
    // play. The click and the loop asked for earlier are dropped, not queued.
    data->SoundEnabled.Set(true);
    EXPECT_TRUE(AllMuted(false));
    EXPECT_EQ(Plays("MusicDefault").size(), 1u);
    EXPECT_TRUE(Plays("ButtonClick").empty());
}

TEST_F(MSoundTest, SwitchingOffMutesEverythingAndOnRestartsTheMusic) {
    Start();
    contract->PlayLoopedSound.Fire(SoundType::LevelComplete);
    auto loop = Plays("LevelComplete");
    ASSERT_EQ(loop.size(), 1u);
    data->SoundEnabled.Set(false);
    EXPECT_TRUE(AllMuted(true));
    EXPECT_TRUE(backend->IsPlaying(loop[0].voice));  // muted, still running
    // The mute reaches the backend as volume 0 on a voice that goes on running.
    EXPECT_FLOAT_EQ(backend->FindVoice(loop[0].voice)->volume, 0.0f);
    // Start stored 1, so reading 0 shows that the change was written through to the store.
    EXPECT_EQ(stage.store().GetInt("Sound", -1), 0);

    data->SoundEnabled.Set(true);
    EXPECT_TRUE(AllMuted(false));
    auto music = Plays("MusicDefault");
    // One play comes from Start and one from switching back on. The first voice must have stopped,
    // or two copies of the music would overlap.
    ASSERT_EQ(music.size(), 2u);
    EXPECT_FALSE(backend->IsPlaying(music[0].voice));
    EXPECT_TRUE(backend->IsPlaying(music[1].voice));
}

TEST_F(MSoundTest, TheLoopRestartsOnTheSameClipAndStops) {
    Start();
    contract->PlayLoopedSound.Fire(SoundType::LevelComplete);
    auto clip = sound->loopedSoundSource->clip();
    // The same clip is asked for again while it loops: the old voice ends and a new one starts, so
    // there are two plays but only one running loop.
    contract->PlayLoopedSound.Fire(SoundType::LevelComplete);
    EXPECT_EQ(sound->loopedSoundSource->clip(), clip);
    auto loop = Plays("LevelComplete");
    ASSERT_EQ(loop.size(), 2u);
    EXPECT_TRUE(loop[1].loop);
    EXPECT_FLOAT_EQ(loop[1].volume, 0.9f);
    EXPECT_FALSE(backend->IsPlaying(loop[0].voice));
    EXPECT_TRUE(sound->loopedSoundSource->isPlaying());
    contract->StopLoopedSound.Fire();
    EXPECT_FALSE(sound->loopedSoundSource->isPlaying());
}

TEST_F(MSoundTest, AMissingClipOrEntryWarnsOnEveryPlayAndPlaysNothing) {
    Start();
    // Start has already played the music, so events are counted from here. The warnings are
    // cleared for the same reason, leaving only those of the four requests below.
    const auto before = backend->events().size();
    stage.warnings.clear();
    contract->PlaySound.Fire(SoundType::CollisionSound);  // entry without a clip
    contract->PlaySound.Fire(SoundType::CollisionSound);
    contract->PlaySound.Fire(SoundType::FlipperClick);  // no entry at all
    contract->PlayLoopedSound.Fire(SoundType::FlipperClick);
    EXPECT_EQ(backend->events().size(), before);
    // The warning texts can be compared only while the log is open; the check that no backend
    // event was added holds either way.
    if (stage.LogOpen()) {
        EXPECT_EQ(stage.warnings,
                  (std::vector<std::string>{
                      "[MSound] CollisionSound sound is missing", "[MSound] CollisionSound sound is missing",
                      "[MSound] FlipperClick sound is missing", "[MSound] FlipperClick sound is missing"}));
    }
}

TEST_F(MSoundTest, TheSwitchSurvivesARestart) {
    Start();
    data->SoundEnabled.Set(false);
    // Switching both managers off ends the first session. The store stays with the stage, so the
    // new MData finds the value saved by the old one, and clearing the events keeps the first
    // session's music out of the last check.
    for (auto* go : stage.objects)
        if (go->name() == "MData" || go->name() == "MSound") go->SetActive(false);
    backend->ClearEvents();

    data = stage.Enable(stage.Add<MData>("MData"))->Contract();
    EXPECT_FALSE(data->SoundEnabled.Value());
    StartSound();
    EXPECT_TRUE(AllMuted(true));
    EXPECT_TRUE(Plays("MusicDefault").empty());
}

TEST_F(MSoundTest, DisablingWithdrawsTheContractAndIgnoresTheSwitch) {
    Start();
    sound->gameObject()->SetActive(false);
    EXPECT_EQ(App::Common().Resolve<CSound>(), nullptr);
    // The value still changes, but the disabled manager no longer listens, so the source keeps the
    // unmuted state it had from Start.
    data->SoundEnabled.Set(false);
    EXPECT_FALSE(sound->soundSource->mute());
}

}  // namespace
