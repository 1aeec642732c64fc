// The engine's sound backend on SDL_mixer: the app installs it with Engine::Audio().SetBackend
// once its first frame is drawn, and holds the sounds asked for until then in a
// HeldAudioBackend. Each sound plays on a mixer channel of its own, so one-shots overlap and a
// source's main sound can be stopped or re-levelled alone; a looping source (the music) loops
// its clip until stopped. Clips are decoded on first use and kept. Where there is no sound
// library or no sound device the game gets the silent backend instead.
//
// The program does not link SDL_mixer: the library and the 13 it brings (FluidSynth, GLib,
// JACK, ...) would be mapped before main and delay the first frame. Open loads it at run time.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace lumora::desktop {

// The mixer's run-time library, as its Debian package installs it.
inline constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// The mixer's functions the backend calls, found in the loaded library.
struct MixerFunctions;

// Maps `library` on a thread of its own, so that SdlAudioBackend::Open, called once the result
// is ready, finds it loaded instead of spending a frame's time loading it. Whether that worked
// is for Open to find out and say.
std::future<void> LoadMixerAhead(const char* library = kMixerLibrary);

class SdlAudioBackend : public engine::AudioBackend {
  public:
    // Loads the mixer library (the first time; it then stays loaded for the process) and opens
    // the default sound device, or returns nullptr after logging one line saying why. Only
    // tests name another library.
    static std::unique_ptr<SdlAudioBackend> Open(const char* library = kMixerLibrary);
    // Halts every channel, frees the decoded clips and closes the device.
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void Play(const engine::AudioSource& source, const engine::AudioClip& clip, float volume,
              bool loop, bool oneShot) override;
    void Stop(const engine::AudioSource& source) override;
    void SetMute(const engine::AudioSource& source, bool muted) override;
    void SetVolume(const engine::AudioSource& source, float volume) override;

    // Sounds playing now: the mixer's channels and its stream.
    int PlayingChannels() const;
    // The level (0..1) the source's main sound plays at now, or -1 while it plays none.
    float MainLevel(const engine::AudioSource& source) const;
    // Bytes of clips held decoded (a streamed one holds none).
    std::size_t DecodedBytes() const;

  private:
    // What the backend started on a channel. A channel that has ended keeps its record until
    // the next sound takes it; halting an ended channel does nothing.
    struct Channel {
        const engine::AudioSource* owner = nullptr;
        bool main = false;
        float volume = 1;
        bool muted = false;
    };

    explicit SdlAudioBackend(const MixerFunctions& mix) : _mix(mix) {}
    Mix_Chunk* ChunkFor(const engine::AudioClip& clip);
    // The clip opened for streaming, or nullptr when it cannot be.
    Mix_Music* StreamFor(const engine::AudioClip& clip);
    void ApplyStreamVolume();
    // Halts the stream when `source` plays it.
    void StopStream(const engine::AudioSource& source);
    // A channel that sounds nothing, opening more when every one does; -1 at the limit.
    int FreeChannel();
    void ApplyVolume(int channel);

    const MixerFunctions& _mix;  // lives as long as the library, for the process
    std::unordered_map<std::string, Mix_Chunk*> _chunks;  // by clip source; null: unreadable
    std::vector<Channel> _channels;
    std::unordered_map<std::string, Mix_Music*> _streams;  // by clip source; null: not streamable
    Channel _stream;  // the looping main sound streamed, if any
};

// Holds the sounds asked for before the sound device is open and hands them to the real backend
// once it is: the main sound each source still plays (the music, which starts with the scene)
// and every one-shot, played late rather than lost. Stop forgets a source's sounds, so nothing
// of a source that is gone is handed over.
class HeldAudioBackend : public engine::AudioBackend {
  public:
    void Play(const engine::AudioSource& source, const engine::AudioClip& clip, float volume,
              bool loop, bool oneShot) override;
    void Stop(const engine::AudioSource& source) override;
    // The backend that plays the sounds reads a source's mute when it starts them.
    void SetMute(const engine::AudioSource&, bool) override {}
    void SetVolume(const engine::AudioSource& source, float volume) override;

    // Starts on `to` what is held, in the order it was asked for, and holds nothing after.
    void HandTo(engine::AudioBackend& to);
    std::size_t Held() const { return _held.size(); }
    // One-shots past this many are dropped (a frame asks for a few at most).
    static constexpr std::size_t kMostOneShots = 64;

  private:
    struct Sound {
        const engine::AudioSource* source;
        engine::AudioClip clip;
        float volume;
        bool loop;
        bool oneShot;
    };
    std::vector<Sound> _held;
};

// Plays nothing and keeps nothing: for a machine without a sound device.
class SilentAudioBackend : public engine::AudioBackend {
  public:
    void Play(const engine::AudioSource&, const engine::AudioClip&, float, bool, bool) override {}
    void Stop(const engine::AudioSource&) override {}
    void SetMute(const engine::AudioSource&, bool) override {}
    void SetVolume(const engine::AudioSource&, float) override {}
};

}  // namespace lumora::desktop
