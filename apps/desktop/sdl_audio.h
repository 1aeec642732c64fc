// The engine's sound backend on SDL_mixer: the app installs it with Engine::Audio().SetBackend
// at start-up. Each sound plays on a mixer channel of its own, so one-shots overlap and a
// source's main sound can be stopped or re-levelled alone; a looping source (the music) loops
// its clip until stopped. Clips are decoded on first use and kept. Where there is no sound
// device the game gets the silent backend instead.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;

namespace lumora::desktop {

class SdlAudioBackend : public engine::AudioBackend {
  public:
    // Opens the default sound device, or returns nullptr after logging one line saying why.
    static std::unique_ptr<SdlAudioBackend> Open();
    // Halts every channel, frees the decoded clips and closes the device.
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void Play(const engine::AudioSource& source, const engine::AudioClip& clip, float volume,
              bool loop, bool oneShot) override;
    void Stop(const engine::AudioSource& source) override;
    void SetMute(const engine::AudioSource& source, bool muted) override;
    void SetVolume(const engine::AudioSource& source, float volume) override;

    // Mixer channels that sound now.
    int PlayingChannels() const;
    // The level (0..1) the source's main sound plays at now, or -1 while it plays none.
    float MainLevel(const engine::AudioSource& source) const;

  private:
    // What the backend started on a channel. A channel that has ended keeps its record until
    // the next sound takes it; halting an ended channel does nothing.
    struct Channel {
        const engine::AudioSource* owner = nullptr;
        bool main = false;
        float volume = 1;
        bool muted = false;
    };

    SdlAudioBackend() = default;
    Mix_Chunk* ChunkFor(const engine::AudioClip& clip);
    // A channel that sounds nothing, opening more when every one does; -1 at the limit.
    int FreeChannel();
    void ApplyVolume(int channel);

    std::unordered_map<std::string, Mix_Chunk*> _chunks;  // by clip source; null: unreadable
    std::vector<Channel> _channels;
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
