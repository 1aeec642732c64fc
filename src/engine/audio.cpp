/*
 * Turns play, stop, volume and mute requests on a source into calls on the engine's current
 * backend. The backend does not report when a sound ends, so Play notes the start time, length and
 * loop flag, and IsPlaying works from those.
 */
#include "engine/audio.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace engine {

// --- RecordingAudioBackend ---

void RecordingAudioBackend::Play(const AudioSource& source, const AudioClip& clip, float volume,
                                 bool loop, bool oneShot) {
    // Nobody may ever take the record (a long driver run): it keeps the latest sounds only.
    if (_played.size() >= kMaxRecorded)
        _played.erase(_played.begin(), _played.begin() + kMaxRecorded / 2);
    // Mute is read at the start, so later changes do not alter the entry.
    _played.push_back({clip.name, volume, loop, oneShot, source.Mute()});
}

void RecordingAudioBackend::Stop(const AudioSource& /*source*/) {
    ++_stops;
}

void RecordingAudioBackend::SetMute(const AudioSource& /*source*/, bool /*muted*/) {}

void RecordingAudioBackend::SetVolume(const AudioSource& /*source*/, float /*volume*/) {}

std::vector<PlayedSound> RecordingAudioBackend::TakePlayed() {
    std::vector<PlayedSound> out = std::move(_played);
    // A moved-from vector is valid but not guaranteed empty, so it is cleared before reuse.
    _played.clear();
    return out;
}

// --- AudioSystem ---

AudioSystem::AudioSystem() : _backend(std::make_unique<RecordingAudioBackend>()) {}

RecordingAudioBackend* AudioSystem::Recording() {
    return dynamic_cast<RecordingAudioBackend*>(_backend.get());
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    _backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

// --- AudioSource ---

void AudioSource::SetVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Compared after clamping, so asking for 1.5 at full volume sends nothing.
    if (volume == _volume) return;
    _volume = volume;
    GetEngine().Audio().Backend().SetVolume(*this, _volume);
}

void AudioSource::SetMute(bool mute) {
    if (mute == _mute) return;
    _mute = mute;
    GetEngine().Audio().Backend().SetMute(*this, _mute);
}

void AudioSource::Play() {
    if (!_clip || !IsActiveAndEnabled()) return;
    const double now = GetEngine().Time().RealtimePrecise();
    _playing = true;
    // Copied, like the length below, so that a later SetLoop or SetClip does not change the answer
    // for the sound already started.
    _playingLoop = _loop;
    _startedAt = now;
    _playingLength = _clip->length;
    // Cleared by Stop and not by the clip running out, so switching off a source whose clip has
    // ended still sends a Stop.
    _backendHolds = true;
    GetEngine().Audio().Backend().Play(*this, *_clip, _volume, _loop, false);
}

void AudioSource::Stop() {
    _playing = false;
    _backendHolds = false;
    GetEngine().Audio().Backend().Stop(*this);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled()) return;
    _backendHolds = true;
    // A scale above 1 can lift a quiet source but not past full: 0.8 × 2 gives 1.
    const float volume = std::clamp(_volume * volumeScale, 0.0f, 1.0f);
    GetEngine().Audio().Backend().Play(*this, *clip, volume, false, true);
}

bool AudioSource::IsPlaying() const {
    if (!_playing) return false;
    if (_playingLoop) return true;
    return GetEngine().Time().RealtimePrecise() - _startedAt < _playingLength;
}

void AudioSource::OnEnable() {
    if (_playOnAwake) Play();
}

void AudioSource::OnDisable() {
    if (_backendHolds) Stop();
}

}  // namespace engine
