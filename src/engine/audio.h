// Sound: AudioSource components that play clips, the AudioBackend that makes them audible (the
// desktop build plugs in one on SDL_mixer), and the engine's AudioSystem that holds the backend.
// The engine itself decodes and mixes nothing; it tells the backend what starts and stops and
// keeps "is playing" from the clip length and real time, so it reads the same with any backend.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/resources.h"

namespace engine {

class AudioSource;

// Where sounds go. A source is identified by its address; after Stop(source) nothing started by
// that source may still sound, and a source is always stopped before it is destroyed.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // Starts `clip` for `source`: as its main sound (replacing the previous one) or, with
    // `oneShot`, as an extra sound beside whatever it already plays. A muted source (see
    // source.Mute()) still plays, silently, so that unmuting brings the sound back in place.
    virtual void Play(const AudioSource& source, const AudioClip& clip, float volume, bool loop,
                      bool oneShot) = 0;
    // Ends everything the source plays, its one-shots included.
    virtual void Stop(const AudioSource& source) = 0;
    virtual void SetMute(const AudioSource& source, bool muted) = 0;
    // The source's volume changed; applies to its main sound.
    virtual void SetVolume(const AudioSource& source, float volume) = 0;
};

struct PlayedSound {
    std::string clip;
    float volume = 1;
    bool loop = false;
    bool oneShot = false;
    bool muted = false;
};

// A backend that plays nothing and writes down what was started, for the tests and the driver's
// `sounds` command.
class RecordingAudioBackend : public AudioBackend {
  public:
    void Play(const AudioSource& source, const AudioClip& clip, float volume, bool loop,
              bool oneShot) override;
    void Stop(const AudioSource& source) override;
    void SetMute(const AudioSource& source, bool muted) override;
    void SetVolume(const AudioSource& source, float volume) override;

    // The sounds started since the last call, oldest first; clears the record.
    std::vector<PlayedSound> TakePlayed();
    const std::vector<PlayedSound>& Played() const { return _played; }
    // At most this many sounds are kept; past it the oldest half is dropped.
    static constexpr std::size_t kMaxRecorded = 1024;
    std::size_t StopCount() const { return _stops; }

  private:
    std::vector<PlayedSound> _played;
    std::size_t _stops = 0;
};

class AudioSystem {
  public:
    AudioSystem();

    AudioBackend& Backend() { return *_backend; }
    // The backend when it is the recording one (the default), otherwise nullptr.
    RecordingAudioBackend* Recording();
    // Replaces the backend; null puts a recording backend back. Set it before anything plays:
    // sounds started on the old backend end with it.
    void SetBackend(std::unique_ptr<AudioBackend> backend);

  private:
    std::unique_ptr<AudioBackend> _backend;
};

class AudioSource : public Component {
  public:
    // With playOnAwake the clip plays whenever the source becomes enabled on an active object;
    // AddComponent on an active object enables it at once, so pass the clip here for that.
    explicit AudioSource(std::shared_ptr<const AudioClip> clip = nullptr, bool playOnAwake = false)
        : _clip(std::move(clip)), _playOnAwake(playOnAwake) {}

    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    // Takes effect at the next Play.
    void SetClip(std::shared_ptr<const AudioClip> clip) { _clip = std::move(clip); }
    float Volume() const { return _volume; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    // Volume and mute changes go to the backend at once, playing or not.
    bool Mute() const { return _mute; }
    void SetMute(bool mute);
    bool Loop() const { return _loop; }
    // Takes effect at the next Play.
    void SetLoop(bool loop) { _loop = loop; }
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }

    // Plays the clip from its start, cutting off the clip it was playing. Does nothing without a
    // clip or while the source is not enabled on an active object.
    void Play();
    // Ends the clip and every one-shot of this source.
    void Stop();
    // Plays `clip` once at volume × volumeScale on top of whatever the source plays; does not
    // change Clip() or IsPlaying(). Same conditions as Play.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);

    // True from Play until the clip's length has passed in real time (time scale and pauses of
    // the game do not stretch a sound), or until Stop when looping. Muting does not change it.
    bool IsPlaying() const;

  protected:
    void OnEnable() override;
    // Switching a source off (or destroying it) silences it.
    void OnDisable() override;

  private:
    std::shared_ptr<const AudioClip> _clip;
    float _volume = 1;
    bool _mute = false;
    bool _loop = false;
    bool _playOnAwake = false;

    bool _playing = false;
    bool _playingLoop = false;  // the loop flag the current clip was started with
    double _startedAt = 0;
    double _playingLength = 0;
    // Whether the backend got a sound from this source since it was last stopped; a source
    // switched off or destroyed then stops, so the backend never keeps a source that is gone.
    bool _backendHolds = false;
};

}  // namespace engine
