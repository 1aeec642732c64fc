#include "desktop/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>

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

// Typed from SDL_mixer.h, which declares them; the program never links them. Loading a file
// and starting a channel go through the calls every 2.x release of the library exports
// (Mix_LoadWAV and Mix_PlayChannel are macros over them before 2.6).
struct MixerFunctions {
    decltype(&Mix_Init) init = nullptr;
    decltype(&Mix_Quit) quit = nullptr;
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_LoadMUS) loadMusic = nullptr;
    decltype(&Mix_FreeMusic) freeMusic = nullptr;
    decltype(&Mix_PlayMusic) playMusic = nullptr;
    decltype(&Mix_HaltMusic) haltMusic = nullptr;
    decltype(&Mix_PlayingMusic) playingMusic = nullptr;
    decltype(&Mix_VolumeMusic) volumeMusic = nullptr;
};

namespace {

// Sets `function` to `name` in the library; the first name not found goes to `missing`.
template <class F>
void Find(void* library, const char* name, F& function, std::string& missing) {
    function = reinterpret_cast<F>(dlsym(library, name));
    if (function == nullptr && missing.empty()) missing = name;
}

// The functions of `library`, or nullptr with `why` set. A library is loaded and looked into
// once; it is never unloaded, since the libraries it brings (GLib among them) do not all
// survive being unloaded. Runs on the main thread only.
const MixerFunctions* LoadMixer(const std::string& library, std::string& why) {
    struct Loaded {
        MixerFunctions functions;
        std::string why;  // empty when every function was found
    };
    static std::unordered_map<std::string, Loaded> loaded;
    auto [it, fresh] = loaded.try_emplace(library);
    Loaded& l = it->second;
    if (fresh) {
        // Local: the mixer's names stay out of the lookups of libraries loaded later.
        void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* error = dlerror();
            l.why = Str("cannot load ", library, ": ", error != nullptr ? error : "not found");
        } else {
            MixerFunctions& f = l.functions;
            std::string missing;
            Find(handle, "Mix_Init", f.init, missing);
            Find(handle, "Mix_Quit", f.quit, missing);
            Find(handle, "Mix_OpenAudio", f.openAudio, missing);
            Find(handle, "Mix_CloseAudio", f.closeAudio, missing);
            Find(handle, "Mix_AllocateChannels", f.allocateChannels, missing);
            Find(handle, "Mix_LoadWAV_RW", f.loadWavRw, missing);
            Find(handle, "Mix_FreeChunk", f.freeChunk, missing);
            Find(handle, "Mix_PlayChannelTimed", f.playChannelTimed, missing);
            Find(handle, "Mix_HaltChannel", f.haltChannel, missing);
            Find(handle, "Mix_Playing", f.playing, missing);
            Find(handle, "Mix_Volume", f.volume, missing);
            Find(handle, "Mix_LoadMUS", f.loadMusic, missing);
            Find(handle, "Mix_FreeMusic", f.freeMusic, missing);
            Find(handle, "Mix_PlayMusic", f.playMusic, missing);
            Find(handle, "Mix_HaltMusic", f.haltMusic, missing);
            Find(handle, "Mix_PlayingMusic", f.playingMusic, missing);
            Find(handle, "Mix_VolumeMusic", f.volumeMusic, missing);
            if (!missing.empty()) l.why = Str(library, " has no ", missing);
        }
    }
    why = l.why;
    return l.why.empty() ? &l.functions : nullptr;
}

}  // namespace

std::future<void> LoadMixerAhead(const char* library) {
    // The handle is not closed: the library stays loaded for the process, and Open's own
    // dlopen of it then only counts one more use.
    return std::async(std::launch::async,
                      [library] { dlopen(library, RTLD_NOW | RTLD_LOCAL); });
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(const char* library) {
    std::string why;
    const MixerFunctions* mix = LoadMixer(library, why);
    if (mix == nullptr) {
        Log::Warning(Str("Audio: no sound library (", why, "); the game plays silently"));
        return nullptr;
    }
    QuietAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(Str("Audio: no sound system (", SDL_GetError(), "); the game plays silently"));
        return nullptr;
    }
    mix->init(MIX_INIT_OGG);
    // A short buffer keeps taps and their clicks together.
    if (mix->openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(Str("Audio: no sound device (", Mix_GetError(), "); the game plays silently"));
        mix->quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(*mix));
    backend->_channels.resize(static_cast<std::size_t>(mix->allocateChannels(kFirstChannels)));
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    _mix.haltMusic();
    _mix.haltChannel(-1);
    for (auto& [source, music] : _streams)
        if (music != nullptr) _mix.freeMusic(music);
    for (auto& [source, chunk] : _chunks)
        if (chunk != nullptr) _mix.freeChunk(chunk);
    _mix.closeAudio();
    _mix.quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const engine::AudioClip& clip) {
    auto it = _chunks.find(clip.source);
    if (it != _chunks.end()) return it->second;
    // Stand-in clips name no file; they stay silent without a warning.
    const bool placeholder = clip.source.rfind("placeholder:", 0) == 0;
    Mix_Chunk* chunk =
        placeholder ? nullptr : _mix.loadWavRw(SDL_RWFromFile(clip.source.c_str(), "rb"), 1);
    if (chunk == nullptr && !placeholder)
        Log::Warning(Str("Audio: cannot decode ", clip.name, " (", Mix_GetError(), ")"));
    _chunks.emplace(clip.source, chunk);
    return chunk;
}

Mix_Music* SdlAudioBackend::StreamFor(const engine::AudioClip& clip) {
    auto it = _streams.find(clip.source);
    if (it != _streams.end()) return it->second;
    // A file the stream cannot read is played decoded on a channel, which says why if it fails.
    Mix_Music* music = clip.source.rfind("placeholder:", 0) == 0
                           ? nullptr
                           : _mix.loadMusic(clip.source.c_str());
    _streams.emplace(clip.source, music);
    return music;
}

std::size_t SdlAudioBackend::DecodedBytes() const {
    std::size_t bytes = 0;
    for (const auto& [source, chunk] : _chunks)
        if (chunk != nullptr) bytes += chunk->alen;
    return bytes;
}

void SdlAudioBackend::ApplyStreamVolume() {
    const float level = _stream.muted ? 0.0f : std::clamp(_stream.volume, 0.0f, 1.0f);
    _mix.volumeMusic(static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

void SdlAudioBackend::StopStream(const engine::AudioSource& source) {
    if (_stream.owner != &source) return;
    _mix.haltMusic();
    _stream.owner = nullptr;
}

int SdlAudioBackend::FreeChannel() {
    for (std::size_t i = 0; i < _channels.size(); ++i)
        if (_mix.playing(static_cast<int>(i)) == 0) return static_cast<int>(i);
    if (static_cast<int>(_channels.size()) >= kMostChannels) return -1;
    // Every channel sounds: open more rather than cut a sound off.
    const int first = static_cast<int>(_channels.size());
    const int more = std::min(kMostChannels, first * 2);
    _channels.resize(static_cast<std::size_t>(_mix.allocateChannels(more)));
    return first < static_cast<int>(_channels.size()) ? first : -1;
}

void SdlAudioBackend::ApplyVolume(int channel) {
    const Channel& c = _channels[static_cast<std::size_t>(channel)];
    const float level = c.muted ? 0.0f : std::clamp(c.volume, 0.0f, 1.0f);
    _mix.volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

void SdlAudioBackend::Play(const engine::AudioSource& source, const engine::AudioClip& clip,
                           float volume, bool loop, bool oneShot) {
    if (!oneShot) {
        // A source has one main sound: the new one replaces it.
        for (std::size_t i = 0; i < _channels.size(); ++i) {
            Channel& c = _channels[i];
            if (c.owner == &source && c.main) {
                _mix.haltChannel(static_cast<int>(i));
                c.owner = nullptr;
            }
        }
        StopStream(source);
    }
    // A looping main sound (the music) is streamed, read and converted a little at a time as
    // it plays, rather than decoded whole first: a minute of music resampled to the device's
    // rate held up the frame that started it for 70 ms and took megabytes. The mixer has one
    // stream; a second looping source plays decoded on a channel.
    if (loop && !oneShot && _stream.owner == nullptr) {
        if (Mix_Music* music = StreamFor(clip)) {
            _stream = {&source, true, volume, source.Mute()};
            ApplyStreamVolume();
            if (_mix.playMusic(music, -1) == 0) return;
            _stream.owner = nullptr;
        }
    }
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) return;
    const int channel = FreeChannel();
    if (channel < 0) return;
    // The level is set before the sound starts, so it never sounds at the channel's last one.
    _channels[static_cast<std::size_t>(channel)] = {&source, !oneShot, volume, source.Mute()};
    ApplyVolume(channel);
    if (_mix.playChannelTimed(channel, chunk, loop && !oneShot ? -1 : 0, -1) < 0)
        _channels[static_cast<std::size_t>(channel)].owner = nullptr;
}

void SdlAudioBackend::Stop(const engine::AudioSource& source) {
    StopStream(source);
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        if (_channels[i].owner != &source) continue;
        _mix.haltChannel(static_cast<int>(i));
        _channels[i].owner = nullptr;
    }
}

void SdlAudioBackend::SetMute(const engine::AudioSource& source, bool muted) {
    if (_stream.owner == &source) {
        _stream.muted = muted;
        ApplyStreamVolume();
    }
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        if (_channels[i].owner != &source) continue;
        _channels[i].muted = muted;
        ApplyVolume(static_cast<int>(i));
    }
}

void SdlAudioBackend::SetVolume(const engine::AudioSource& source, float volume) {
    if (_stream.owner == &source) {
        _stream.volume = volume;
        ApplyStreamVolume();
    }
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        if (_channels[i].owner != &source || !_channels[i].main) continue;
        _channels[i].volume = volume;
        ApplyVolume(static_cast<int>(i));
    }
}

int SdlAudioBackend::PlayingChannels() const {
    return _mix.playing(-1) + (_stream.owner != nullptr && _mix.playingMusic() != 0 ? 1 : 0);
}

float SdlAudioBackend::MainLevel(const engine::AudioSource& source) const {
    if (_stream.owner == &source && _mix.playingMusic() != 0)
        return static_cast<float>(_mix.volumeMusic(-1)) / MIX_MAX_VOLUME;
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        const int channel = static_cast<int>(i);
        if (_channels[i].owner == &source && _channels[i].main && _mix.playing(channel) != 0)
            return static_cast<float>(_mix.volume(channel, -1)) / MIX_MAX_VOLUME;
    }
    return -1;
}

// --- HeldAudioBackend ---

void HeldAudioBackend::Play(const engine::AudioSource& source, const engine::AudioClip& clip,
                            float volume, bool loop, bool oneShot) {
    if (oneShot) {
        const auto oneShots =
            std::count_if(_held.begin(), _held.end(), [](const Sound& s) { return s.oneShot; });
        if (static_cast<std::size_t>(oneShots) >= kMostOneShots) return;
    } else {
        // A source has one main sound: the new one replaces it.
        std::erase_if(_held, [&](const Sound& s) { return s.source == &source && !s.oneShot; });
    }
    _held.push_back({&source, clip, volume, loop, oneShot});
}

void HeldAudioBackend::Stop(const engine::AudioSource& source) {
    std::erase_if(_held, [&](const Sound& s) { return s.source == &source; });
}

void HeldAudioBackend::SetVolume(const engine::AudioSource& source, float volume) {
    for (Sound& s : _held)
        if (s.source == &source && !s.oneShot) s.volume = volume;
}

void HeldAudioBackend::HandTo(engine::AudioBackend& to) {
    for (const Sound& s : std::exchange(_held, {})) {
        // A main sound that has run its length by now is over; a one-shot plays late.
        if (!s.oneShot && !s.source->IsPlaying()) continue;
        to.Play(*s.source, s.clip, s.volume, s.loop, s.oneShot);
    }
}

}  // namespace lumora::desktop
