/*
 * Checks sound playback at two levels: the engine-wide AudioEngine that the game talks to, and the
 * SDL_mixer device beneath it. The first half sends commands to the AudioEngine and compares two
 * text logs, the engine's own record of commands and the lines a fake device writes when a command
 * reaches it. The second half runs the real device class on SDL's dummy driver with a generated
 * tone, and asks SDL_mixer or the captured error output what happened. A fake has to be attached
 * before the commands whose effect on the device is checked.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "support/Headless.h"

namespace {

using engine::AudioBackend;
using engine::AudioEngine;

/// Writes what reaches the device into a log that outlives the backend (end() destroys it).
class FakeBackend : public AudioBackend {
public:
    explicit FakeBackend(std::shared_ptr<std::vector<std::string>> log) : log_(std::move(log)) {}
    // Marks the moment of destruction in the log, so a test can prove that the shutdown commands
    // came before it and that it happened once.
    ~FakeBackend() override { log_->push_back("destroyed"); }

    void preloadMusic(const std::string& f) override { log_->push_back("preloadMusic " + f); }
    void playMusic(const std::string& f, bool loop) override {
        log_->push_back("playMusic " + f + (loop ? " loop" : ""));
    }
    void stopMusic(bool release) override { log_->push_back(release ? "stopMusic release" : "stopMusic"); }
    void pauseMusic() override { log_->push_back("pauseMusic"); }
    void resumeMusic() override { log_->push_back("resumeMusic"); }
    void rewindMusic() override { log_->push_back("rewindMusic"); }
    // Nothing really plays here, so a test sets the flag by hand to act out a track reaching its
    // end.
    bool musicFinished() const override { return finished; }
    // std::to_string prints six decimals, so 0.5 becomes "0.500000". Expected device lines are
    // built with the same call, unlike the engine's own log, which writes "0.5".
    void setMusicVolume(float v) override { log_->push_back("musicVolume " + std::to_string(v)); }
    void preloadEffect(const std::string& f) override { log_->push_back("preloadEffect " + f); }
    void playEffect(unsigned id, const std::string& f, bool loop) override {
        log_->push_back("playEffect " + std::to_string(id) + " " + f + (loop ? " loop" : ""));
    }
    void stopEffect(unsigned id) override { log_->push_back("stopEffect " + std::to_string(id)); }
    void pauseEffect(unsigned id) override { log_->push_back("pauseEffect " + std::to_string(id)); }
    void resumeEffect(unsigned id) override { log_->push_back("resumeEffect " + std::to_string(id)); }
    void pauseAllEffects() override { log_->push_back("pauseAllEffects"); }
    void resumeAllEffects() override { log_->push_back("resumeAllEffects"); }
    void stopAllEffects() override { log_->push_back("stopAllEffects"); }
    void unloadEffect(const std::string& f) override { log_->push_back("unloadEffect " + f); }
    void setEffectsVolume(float v) override { log_->push_back("effectsVolume " + std::to_string(v)); }

    bool finished = false;

private:
    std::shared_ptr<std::vector<std::string>> log_;
};

class AudioEngineTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioEngine::instance().keepCommandLog(true);
    }

    /// Attaches a fake device and returns it; its log is `device`.
    FakeBackend* attachFake() {
        auto backend = std::make_unique<FakeBackend>(device);
        // The raw pointer has to be taken before the move empties the unique_ptr. It is valid only
        // while the engine keeps this backend, so not after end().
        FakeBackend* raw = backend.get();
        audio.setBackend(std::move(backend));
        // Attaching a device makes the engine send it the current volumes. Clearing here drops
        // those lines, so tests see only their own commands.
        device->clear();
        return raw;
    }

    AudioEngine& audio = AudioEngine::instance();
    std::shared_ptr<std::vector<std::string>> device = std::make_shared<std::vector<std::string>>();
};

// Effect ids are handed out by playEffect alone, starting at 1, so the click is 1 and the laser 2.
// That is why the log reads "pauseEffect 2" and "stopEffect 1"; the preload before them uses up no
// id.
TEST_F(AudioEngineTest, LogsEveryCommandInOrderInReadableForm) {
    audio.preloadBackgroundMusic("music/00LodingBGM.ogg");
    audio.playBackgroundMusic("music/00LodingBGM.ogg", true);
    audio.preloadEffect("soundfx/01Btn.ogg");
    const unsigned click = audio.playEffect("soundfx/01Btn.ogg");
    const unsigned laser = audio.playEffect("soundfx/15jg.ogg", true);
    audio.pauseEffect(laser);
    audio.resumeEffect(laser);
    audio.stopEffect(click);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    audio.unloadEffect("soundfx/15jg.ogg");
    audio.setEffectsVolume(0.5f);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic();
    audio.rewindBackgroundMusic();
    audio.stopBackgroundMusic(true);
    audio.setBackgroundMusicVolume(1.0f);
    audio.playBackgroundMusic("music/01DoingBGM.ogg");

    const std::vector<std::string> expected = {
        "preloadBackgroundMusic music/00LodingBGM.ogg",
        "playBackgroundMusic music/00LodingBGM.ogg loop",
        "preloadEffect soundfx/01Btn.ogg",
        "playEffect soundfx/01Btn.ogg",
        "playEffect soundfx/15jg.ogg loop",
        "pauseEffect 2",
        "resumeEffect 2",
        "stopEffect 1",
        "pauseAllEffects",
        "resumeAllEffects",
        "stopAllEffects",
        "unloadEffect soundfx/15jg.ogg",
        "setEffectsVolume 0.5",
        "pauseBackgroundMusic",
        "resumeBackgroundMusic",
        "stopBackgroundMusic",
        "rewindBackgroundMusic",
        "stopBackgroundMusic release",
        "setBackgroundMusicVolume 1",
        "playBackgroundMusic music/01DoingBGM.ogg",
    };
    EXPECT_EQ(audio.calls(), expected);
    EXPECT_EQ(audio.currentMusic(), "music/01DoingBGM.ogg");

    audio.clearCalls();
    EXPECT_TRUE(audio.calls().empty());
}

// An id names one playing instance, not a file, so playing the same file twice gives 1 and 2.
TEST_F(AudioEngineTest, EffectIdsCountUpPerCallAndRestartAfterReset) {
    EXPECT_EQ(audio.playEffect("soundfx/01Btn.ogg"), 1u);
    EXPECT_EQ(audio.playEffect("soundfx/01Btn.ogg"), 2u);  // the same file is a new instance
    EXPECT_EQ(audio.playEffect("soundfx/03QTgo.ogg", true), 3u);
    audio.reset();
    EXPECT_EQ(audio.playEffect("soundfx/01Btn.ogg"), 1u);
}

// The number returned to the caller is the one the device receives, so a later pause or stop by id
// reaches the same sound on both sides.
TEST_F(AudioEngineTest, DeviceGetsTheIdsHandedToTheGame) {
    attachFake();
    const unsigned engineLoop = audio.playEffect("soundfx/03QTgo.ogg", true);
    const unsigned ambient = audio.playEffect("soundfx/22Envirent.ogg", true);
    audio.pauseEffect(engineLoop);
    audio.stopEffect(ambient);
    EXPECT_EQ(*device, (std::vector<std::string>{"playEffect 1 soundfx/03QTgo.ogg loop",
                                                 "playEffect 2 soundfx/22Envirent.ogg loop", "pauseEffect 1",
                                                 "stopEffect 2"}));
}

// Requests are limited to the range 0 to 1: -1 is kept as 0 and 3 as 1. The kept values are
// remembered without a fake device and sent when one is attached, music first.
TEST_F(AudioEngineTest, VolumesAreClampedAndGivenToALaterDevice) {
    struct Case {
        float requested;
        float kept;
    };
    for (const Case& c : {Case{0.25f, 0.25f}, Case{-1.0f, 0.0f}, Case{3.0f, 1.0f}}) {
        audio.setEffectsVolume(c.requested);
        audio.setBackgroundMusicVolume(c.requested);
        EXPECT_EQ(audio.effectsVolume(), c.kept) << c.requested;
        EXPECT_EQ(audio.backgroundMusicVolume(), c.kept) << c.requested;
    }
    audio.setBackgroundMusicVolume(0.5f);
    // Attached directly because attachFake would clear the very lines checked here. The effects
    // volume is still 1 from the last loop case, while music was set to 0.5 after the loop.
    audio.setBackend(std::make_unique<FakeBackend>(device));
    EXPECT_EQ(*device, (std::vector<std::string>{"musicVolume " + std::to_string(0.5f),
                                                 "effectsVolume " + std::to_string(1.0f)}));
}

// The steps form one sequence, not separate cases: each starts from the state the one before it
// left. Rewind therefore gives true after a plain stop and false after a stop that released the
// data.
TEST_F(AudioEngineTest, MusicPlayingStateFollowsTheCommands) {
    struct Step {
        const char* command;
        bool playing;
        const char* why;
    };
    const std::vector<Step> steps = {
        {"play", true, ""},
        {"pause", false, ""},
        {"resume", true, ""},
        {"stop", false, ""},
        {"resume", false, "nothing to resume after a stop"},
        {"rewind", true, "the main menu's music toggle restarts a stopped track"},
        {"stopRelease", false, ""},
        {"rewind", false, "its data is gone"},
        {"play", true, ""},
    };
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    for (const Step& s : steps) {
        const std::string command = s.command;
        // Each step matches one of these names. A misspelt command would match none and only
        // compare the unchanged state.
        if (command == "play") audio.playBackgroundMusic("music/00LodingBGM.ogg", true);
        if (command == "pause") audio.pauseBackgroundMusic();
        if (command == "resume") audio.resumeBackgroundMusic();
        if (command == "stop") audio.stopBackgroundMusic();
        if (command == "stopRelease") audio.stopBackgroundMusic(true);
        if (command == "rewind") audio.rewindBackgroundMusic();
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), s.playing) << "after " << command << ": " << s.why;
    }
}

// No command is sent between the two checks; only the device's flag changes. The engine must
// therefore ask the device and not rely on its last command alone.
TEST_F(AudioEngineTest, TrackThatRanOutIsNotPlaying) {
    FakeBackend* fake = attachFake();
    audio.playBackgroundMusic("music/00LodingBGM.ogg");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    fake->finished = true;
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, RewindWithoutATrackDoesNotReachTheDevice) {
    attachFake();
    audio.rewindBackgroundMusic();
    EXPECT_TRUE(device->empty());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

// The second end() adds a log entry but no device lines. Commands after it are still recorded,
// with a suffix, yet change nothing: the current track stays the one played before the end.
TEST_F(AudioEngineTest, EndShutsTheDeviceOnceAndLaterCommandsAreIgnored) {
    attachFake();
    audio.playBackgroundMusic("music/00LodingBGM.ogg", true);
    audio.end();
    audio.end();
    // Zero can't be mistaken for a real effect, since ids start at 1.
    EXPECT_EQ(audio.playEffect("soundfx/01Btn.ogg"), 0u);
    audio.playBackgroundMusic("music/01DoingBGM.ogg", true);

    EXPECT_TRUE(audio.hasEnded());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.backend(), nullptr);
    EXPECT_EQ(*device, (std::vector<std::string>{"playMusic music/00LodingBGM.ogg loop", "stopAllEffects",
                                                 "stopMusic release", "destroyed"}));
    EXPECT_EQ(audio.calls(), (std::vector<std::string>{
                                 "playBackgroundMusic music/00LodingBGM.ogg loop",
                                 "end",
                                 "end (already ended)",
                                 "playEffect soundfx/01Btn.ogg (after end)",
                                 "playBackgroundMusic music/01DoingBGM.ogg loop (after end)",
                             }));
    EXPECT_EQ(audio.currentMusic(), "music/00LodingBGM.ogg");
}

// Here no fake is attached, so end() has to work without one. A reset lifts the ended state and
// restarts the ids at 1.
TEST_F(AudioEngineTest, EndWithoutDeviceIsSafeTwice) {
    audio.end();
    audio.end();
    EXPECT_EQ(audio.calls(), (std::vector<std::string>{"end", "end (already ended)"}));
    audio.reset();
    EXPECT_FALSE(audio.hasEnded());
    EXPECT_EQ(audio.playEffect("soundfx/01Btn.ogg"), 1u);
}

// ---------------------------------------------------------------- SDL_mixer device

/// A sounds folder in a temporary directory with a generated one-second tone.
class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep the folders apart when several test processes run
        // at once.
        root = std::filesystem::temp_directory_path() /
               ("audio_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "soundfx");
        writeTone(root / "soundfx/tone.wav");
        // The driver must be chosen before a test constructs its device. The last argument
        // overwrites an existing value, which also undoes the bad driver name that one test leaves
        // in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // The folder path is copied into the lambda, so the resolver does not depend on the fixture. A
    // name with no file gives an empty string, which is how the device learns that a sound is
    // missing.
    engine::SdlAudioBackend::Resolver resolver() const {
        return [dir = root](const std::string& name) {
            const auto path = dir / name;
            return std::filesystem::exists(path) ? path.string() : std::string();
        };
    }

    // Builds a minimal WAV file by hand: a 44-byte header followed by 22050 mono samples of 2
    // bytes, so 44100 data bytes. Integers are written in the machine's own byte order, which
    // matches the format on little-endian machines.
    static void writeTone(const std::filesystem::path& path) {
        const std::uint32_t rate = 22050;
        std::vector<std::int16_t> samples(rate);
        // The sign flips every 50 samples, so one wave takes 100 samples, a square tone of about
        // 220 Hz at this rate.
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 50) % 2 ? 3000 : -3000;
        const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
        std::ofstream out(path, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        // The RIFF size leaves out the first 8 bytes of the file: 36 header bytes plus 44100 of
        // data gives 44136.
        u32(36 + dataBytes);
        out.write("WAVEfmt ", 8);
        // Length of the format block that follows: two 2-byte fields, two 4-byte fields and two
        // more 2-byte fields.
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(rate);
        // Bytes per second, then bytes per sample frame, then bits per sample; for 16-bit mono
        // these are 44100, 2 and 16.
        u32(rate * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(dataBytes);
        out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    }

    std::filesystem::path root;
};

TEST_F(SdlAudioBackendTest, StoppingAFinishedIdLeavesTheChannelsNewEffectAlone) {
    engine::SdlAudioBackend device(resolver());
    ASSERT_TRUE(device.isOpen());
    // Looping keeps the effect from running out by itself, so a change in its playing state comes
    // from the calls below.
    device.playEffect(1, "soundfx/tone.wav", true);
    ASSERT_TRUE(device.isEffectPlaying(1));
    device.stopEffect(1);
    EXPECT_FALSE(device.isEffectPlaying(1));

    // Effect 2 takes the channel effect 1 left; the game may still stop its stale id 1.
    device.playEffect(2, "soundfx/tone.wav", true);
    device.stopEffect(1);
    device.pauseEffect(1);
    EXPECT_TRUE(device.isEffectPlaying(2));
    // With -1, SDL_mixer counts the paused channels over all of them. Zero shows that pausing the
    // stale id did not touch effect 2.
    EXPECT_EQ(Mix_Paused(-1), 0);

    // Unloading a file also ends an effect that is still playing from it.
    device.unloadEffect("soundfx/tone.wav");
    EXPECT_FALSE(device.isEffectPlaying(2));
}

// One preload and two plays of the same missing effect must produce a single mention, and the
// music name gets its own. Rewinding after the failed play adds no second one.
TEST_F(SdlAudioBackendTest, MissingSoundIsLoggedOncePerNameAndStaysSilent) {
    engine::SdlAudioBackend device(resolver());
    ASSERT_TRUE(device.isOpen());
    ::testing::internal::CaptureStderr();
    device.preloadEffect("soundfx/none.ogg");
    device.playEffect(1, "soundfx/none.ogg", false);
    device.playEffect(2, "soundfx/none.ogg", false);
    device.playMusic("music/none.ogg", true);
    device.rewindMusic();
    const std::string log = ::testing::internal::GetCapturedStderr();

    auto count = [&](const std::string& word) {
        std::size_t n = 0;
        // Searching again from one character further on counts every occurrence, so a name printed
        // twice within one message would also fail the check.
        for (auto at = log.find(word); at != std::string::npos; at = log.find(word, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("soundfx/none.ogg"), 1u) << log;
    EXPECT_EQ(count("music/none.ogg"), 1u) << log;
    EXPECT_FALSE(device.isEffectPlaying(1));
    // A track that could not start does not count as one that has finished.
    EXPECT_FALSE(device.musicFinished());
}

// A plain stop keeps the loaded track, so rewind can start it again. After a stop with release
// there is nothing left to restart, and rewind must leave the mixer idle.
TEST_F(SdlAudioBackendTest, RewindRestartsAStoppedTrackUnlessItsDataWasReleased) {
    engine::SdlAudioBackend device(resolver());
    ASSERT_TRUE(device.isOpen());
    device.playMusic("soundfx/tone.wav", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    device.stopMusic(false);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    device.rewindMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    device.stopMusic(true);
    device.rewindMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SdlAudioBackendTest, DeviceThatCannotOpenStaysSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ::testing::internal::CaptureStderr();
    {
        // The inner scope destroys the device before the captured output is read, so its
        // destructor is exercised in the unopened state too.
        engine::SdlAudioBackend device(resolver());
        EXPECT_FALSE(device.isOpen());
        // Each call here has to be harmless on a device that did not open, and both queries must
        // answer false. Only the error output tells that something went wrong.
        device.playMusic("soundfx/tone.wav", true);
        device.playEffect(1, "soundfx/tone.wav", false);
        device.setEffectsVolume(0.5f);
        EXPECT_FALSE(device.isEffectPlaying(1));
        EXPECT_FALSE(device.musicFinished());
    }
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("[audio]"), std::string::npos);
}

}  // namespace
