#include "desktop/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace lumora::desktop {
namespace {

using engine::Log;
using engine::Str;

constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 128;

// ALSA writes its own lines to standard error while SDL looks for a device (on a machine with
// no sound card, eight lines of "cannot find card '0'" and the like), where the game already
// says it in one line of its log. SDL loads ALSA itself at run time, so the handler is set on
// the same loaded library, found the same way; without ALSA there is nothing to quieten.
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsaErrors() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr) return;
    // The library stays loaded for the process: SDL holds it too.
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set != nullptr) set(&IgnoreAlsaError);
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open() {
    QuietAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(Str("Audio: no sound system (", SDL_GetError(), "); the game plays silently"));
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    // A short buffer keeps taps and their clicks together.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(Str("Audio: no sound device (", Mix_GetError(), "); the game plays silently"));
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    backend->_channels.resize(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)));
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [source, chunk] : _chunks)
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const engine::AudioClip& clip) {
    auto it = _chunks.find(clip.source);
    if (it != _chunks.end()) return it->second;
    // Stand-in clips name no file; they stay silent without a warning.
    const bool placeholder = clip.source.rfind("placeholder:", 0) == 0;
    Mix_Chunk* chunk = placeholder ? nullptr : Mix_LoadWAV(clip.source.c_str());
    if (chunk == nullptr && !placeholder)
        Log::Warning(Str("Audio: cannot decode ", clip.name, " (", Mix_GetError(), ")"));
    _chunks.emplace(clip.source, chunk);
    return chunk;
}

int SdlAudioBackend::FreeChannel() {
    for (std::size_t i = 0; i < _channels.size(); ++i)
        if (Mix_Playing(static_cast<int>(i)) == 0) return static_cast<int>(i);
    if (static_cast<int>(_channels.size()) >= kMostChannels) return -1;
    // Every channel sounds: open more rather than cut a sound off.
    const int first = static_cast<int>(_channels.size());
    const int more = std::min(kMostChannels, first * 2);
    _channels.resize(static_cast<std::size_t>(Mix_AllocateChannels(more)));
    return first < static_cast<int>(_channels.size()) ? first : -1;
}

void SdlAudioBackend::ApplyVolume(int channel) {
    const Channel& c = _channels[static_cast<std::size_t>(channel)];
    const float level = c.muted ? 0.0f : std::clamp(c.volume, 0.0f, 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

void SdlAudioBackend::Play(const engine::AudioSource& source, const engine::AudioClip& clip,
                           float volume, bool loop, bool oneShot) {
    if (!oneShot) {
        // A source has one main sound: the new one replaces it.
        for (std::size_t i = 0; i < _channels.size(); ++i) {
            Channel& c = _channels[i];
            if (c.owner == &source && c.main) {
                Mix_HaltChannel(static_cast<int>(i));
                c.owner = nullptr;
            }
        }
    }
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) return;
    const int channel = FreeChannel();
    if (channel < 0) return;
    // The level is set before the sound starts, so it never sounds at the channel's last one.
    _channels[static_cast<std::size_t>(channel)] = {&source, !oneShot, volume, source.Mute()};
    ApplyVolume(channel);
    if (Mix_PlayChannel(channel, chunk, loop && !oneShot ? -1 : 0) < 0)
        _channels[static_cast<std::size_t>(channel)].owner = nullptr;
}

void SdlAudioBackend::Stop(const engine::AudioSource& source) {
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        if (_channels[i].owner != &source) continue;
        Mix_HaltChannel(static_cast<int>(i));
        _channels[i].owner = nullptr;
    }
}

void SdlAudioBackend::SetMute(const engine::AudioSource& source, bool muted) {
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        if (_channels[i].owner != &source) continue;
        _channels[i].muted = muted;
        ApplyVolume(static_cast<int>(i));
    }
}

void SdlAudioBackend::SetVolume(const engine::AudioSource& source, float volume) {
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        if (_channels[i].owner != &source || !_channels[i].main) continue;
        _channels[i].volume = volume;
        ApplyVolume(static_cast<int>(i));
    }
}

int SdlAudioBackend::PlayingChannels() const {
    return Mix_Playing(-1);
}

float SdlAudioBackend::MainLevel(const engine::AudioSource& source) const {
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        const int channel = static_cast<int>(i);
        if (_channels[i].owner == &source && _channels[i].main && Mix_Playing(channel) != 0)
            return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
    }
    return -1;
}

}  // namespace lumora::desktop
