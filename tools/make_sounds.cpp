// Synthesises the game's sounds into assets/sound/: the interface tick, the panel bloop and
// chimes, the level end phrases, the shuffle whoosh, nine bird calls and the background music
// loop. Plain C++ with fixed seeds, so every run writes the same files; tools/regenerate-assets
// runs it.
//
//   make_sounds SOUND_DIR
//
// Effects are 16-bit mono at 44100 Hz, peak-normalised below full scale; the music is 16-bit
// mono at 22050 Hz and sits at about -18 dBFS RMS so it stays under the effects.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr int kEffectRate = 44100;
constexpr int kMusicRate = 22050;

// splitmix64: the same numbers on every platform, unlike the standard distributions.
class Noise {
  public:
    explicit Noise(std::uint64_t seed) : _state(seed) {}

    double Uniform() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) / 9007199254740992.0;
    }
    double Signed() { return 2 * Uniform() - 1; }
    double Around(double value, double spread) { return value * (1 + spread * Signed()); }

  private:
    std::uint64_t _state;
};

struct Sound {
    Sound(int sampleRate, double seconds)
        : rate(sampleRate), samples(static_cast<std::size_t>(std::lround(seconds * sampleRate))) {}

    double Time(std::size_t i) const { return static_cast<double>(i) / rate; }
    std::size_t Size() const { return samples.size(); }

    int rate;
    std::vector<double> samples;
};

double NoteHz(double midiNote) {
    return 440 * std::pow(2.0, (midiNote - 69) / 12);
}

double DbToGain(double db) {
    return std::pow(10.0, db / 20);
}
double GainToDb(double gain) {
    return 20 * std::log10(std::max(gain, 1e-12));
}

// A struck envelope: a straight rise over `attack` seconds, then an exponential fall.
double Strike(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Raised-cosine fades at both ends, so no file starts or stops on a step.
void FadeEdges(Sound& sound, double fadeIn, double fadeOut) {
    const auto in = static_cast<std::size_t>(fadeIn * sound.rate);
    const auto out = static_cast<std::size_t>(fadeOut * sound.rate);
    for (std::size_t i = 0; i < in && i < sound.Size(); ++i)
        sound.samples[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / in);
    for (std::size_t i = 0; i < out && i < sound.Size(); ++i)
        sound.samples[sound.Size() - 1 - i] *=
            0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / out);
}

// Adds `voice(t)` for t in [0, length) from `start` on. With `wrap` the sound is a loop and
// whatever runs past its end (or starts before it) continues from the other side.
void AddEvent(Sound& sound, double start, double length, bool wrap,
              const std::function<double(double)>& voice) {
    const auto n = static_cast<long>(sound.Size());
    const long first = std::lround(start * sound.rate);
    const long count = std::lround(length * sound.rate);
    for (long k = 0; k < count; ++k) {
        long index = first + k;
        if (wrap) {
            index %= n;
            if (index < 0) index += n;
        } else if (index < 0 || index >= n) {
            continue;
        }
        sound.samples[static_cast<std::size_t>(index)] +=
            voice(static_cast<double>(k) / sound.rate);
    }
}

// One-pole low-pass. For a loop it runs once to settle on the loop's own state and then again
// for real, so the filtered loop still joins up.
void LowPass(Sound& sound, double cutoffHz, bool loop) {
    const double a = 1 - std::exp(-kTwoPi * cutoffHz / sound.rate);
    double state = 0;
    if (loop)
        for (double x : sound.samples) state += a * (x - state);
    for (double& x : sound.samples) {
        state += a * (x - state);
        x = state;
    }
}

double Peak(const Sound& sound) {
    double peak = 0;
    for (double x : sound.samples) peak = std::max(peak, std::abs(x));
    return peak;
}

double Rms(const Sound& sound) {
    double sum = 0;
    for (double x : sound.samples) sum += x * x;
    return std::sqrt(sum / static_cast<double>(sound.Size()));
}

void Scale(Sound& sound, double gain) {
    for (double& x : sound.samples) x *= gain;
}

void ScaleToPeak(Sound& sound, double db) {
    Scale(sound, DbToGain(db) / Peak(sound));
}

void ScaleToRms(Sound& sound, double db) {
    Scale(sound, DbToGain(db) / Rms(sound));
}

void WriteWav(const Sound& sound, const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    const auto u16 = [&](std::uint32_t v) {
        const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
        out.write(bytes, 2);
    };
    const auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const auto data = static_cast<std::uint32_t>(sound.Size() * 2);
    const auto rate = static_cast<std::uint32_t>(sound.rate);
    out.write("RIFF", 4);
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);  // format chunk size
    u16(1);   // PCM
    u16(1);   // mono
    u32(rate);
    u32(rate * 2);  // bytes a second
    u16(2);         // bytes a frame
    u16(16);        // bits a sample
    out.write("data", 4);
    u32(data);
    for (double x : sound.samples) {
        const long v = std::clamp(std::lround(x * 32767), -32768L, 32767L);
        u16(static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }
    if (!out) {
        std::fprintf(stderr, "make_sounds: cannot write %s\n", path.string().c_str());
        std::exit(1);
    }
}

// --- Interface sounds ---

// A soft wooden tick: two short partials and a puff of filtered noise.
Sound MakeClick() {
    Sound sound(kEffectRate, 0.040);
    Noise noise(11);
    double puff = 0;
    for (std::size_t i = 0; i < sound.Size(); ++i) {
        const double t = sound.Time(i);
        puff += 0.25 * (noise.Signed() - puff);
        const double tone = 0.7 * std::sin(kTwoPi * 1500 * t) + 0.3 * std::sin(kTwoPi * 2600 * t);
        sound.samples[i] = tone * Strike(t, 0.0008, 0.006) + 0.6 * puff * Strike(t, 0.0003, 0.002);
    }
    FadeEdges(sound, 0, 0.006);
    ScaleToPeak(sound, -9);
    return sound;
}

// A panel opening: a soft round "bloop" gliding up a fifth, quieter than the effects.
Sound MakePopup() {
    constexpr double kLength = 0.140;
    Sound sound(kEffectRate, kLength);
    double phase = 0;
    for (std::size_t i = 0; i < sound.Size(); ++i) {
        const double t = sound.Time(i);
        const double glide = std::min(1.0, t / 0.06);
        phase += kTwoPi * (520 * (1 + 0.5 * glide * (2 - glide))) / kEffectRate;
        sound.samples[i] = (std::sin(phase) + 0.2 * std::sin(2 * phase)) * Strike(t, 0.006, 0.045);
    }
    FadeEdges(sound, 0, 0.02);
    ScaleToPeak(sound, -10);
    return sound;
}

// A bell note: a few partials, the upper ones dying first.
void AddBell(Sound& sound, double start, double hz, double loudness, double decay) {
    struct Partial {
        double ratio, level, decay;
    };
    const Partial partials[] = {{1, 1, 1}, {2, 0.4, 0.55}, {3, 0.14, 0.35}, {5.4, 0.06, 0.2}};
    AddEvent(sound, start, 2, false, [&](double t) {
        double sum = 0;
        for (const Partial& p : partials)
            sum +=
                p.level * std::sin(kTwoPi * hz * p.ratio * t) * Strike(t, 0.002, decay * p.decay);
        return loudness * sum;
    });
}

// A match: a bright rising fifth.
Sound MakeGood() {
    Sound sound(kEffectRate, 0.250);
    AddBell(sound, 0.000, NoteHz(84), 1.0, 0.16);  // C6
    AddBell(sound, 0.080, NoteHz(91), 0.9, 0.16);  // G6
    FadeEdges(sound, 0, 0.03);
    ScaleToPeak(sound, -4);
    return sound;
}

// A miss: a low soft thud falling in pitch, with a muffled buzz under it.
Sound MakeBad() {
    Sound sound(kEffectRate, 0.200);
    double phase = 0, buzzPhase = 0, buzz = 0;
    const double a = 1 - std::exp(-kTwoPi * 900 / kEffectRate);
    for (std::size_t i = 0; i < sound.Size(); ++i) {
        const double t = sound.Time(i);
        phase += kTwoPi * (95 + 110 * std::exp(-t / 0.05)) / kEffectRate;
        buzzPhase += kTwoPi * 123 / kEffectRate;
        buzz += a * (std::tanh(3 * std::sin(buzzPhase)) - buzz);
        sound.samples[i] =
            std::sin(phase) * Strike(t, 0.003, 0.06) + 0.35 * buzz * Strike(t, 0.005, 0.07);
    }
    FadeEdges(sound, 0, 0.03);
    ScaleToPeak(sound, -5);
    return sound;
}

// A mallet note: round, with a little second and third harmonic.
void AddMallet(Sound& sound, double start, double hz, double loudness, double decay) {
    AddEvent(sound, start, 3, false, [=](double t) {
        return loudness * (std::sin(kTwoPi * hz * t) * Strike(t, 0.003, decay) +
                           0.3 * std::sin(kTwoPi * 2 * hz * t) * Strike(t, 0.003, decay * 0.5) +
                           0.12 * std::sin(kTwoPi * 3 * hz * t) * Strike(t, 0.003, decay * 0.3));
    });
}

// A level won: C E G C rising, landing on a ringing chord.
Sound MakeFinish() {
    Sound sound(kEffectRate, 0.900);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) AddMallet(sound, 0.1 * i, NoteHz(notes[i]), 0.8, 0.22);
    for (double note : {79.0, 84.0, 88.0}) AddMallet(sound, 0.42, NoteHz(note), 0.55, 0.35);
    for (double note : {96.0, 100.0}) AddBell(sound, 0.44, NoteHz(note), 0.08, 0.3);
    FadeEdges(sound, 0, 0.08);
    ScaleToPeak(sound, -4);
    return sound;
}

// A level lost: four soft falling notes, the last one held with a slight waver.
Sound MakeGameOver() {
    Sound sound(kEffectRate, 1.0);
    struct Step {
        double start, note, decay;
    };
    const Step steps[] = {{0.00, 67, 0.30}, {0.22, 63, 0.30}, {0.44, 62, 0.30}, {0.62, 60, 0.45}};
    for (const Step& step : steps) {
        const double hz = NoteHz(step.note);
        const bool last = &step == &steps[3];
        AddEvent(sound, step.start, 1.0, false, [=](double t) {
            const double waver =
                last ? 0.003 * std::sin(kTwoPi * 5 * t) * std::min(1.0, t / 0.2) : 0;
            const double phase = kTwoPi * hz * t * (1 + waver);
            // Odd harmonics falling off fast: a soft, flute-like triangle.
            const double wave =
                std::sin(phase) + std::sin(3 * phase) / 9 + std::sin(5 * phase) / 25;
            return wave * Strike(t, 0.015, step.decay);
        });
    }
    LowPass(sound, 2500, false);
    FadeEdges(sound, 0, 0.08);
    ScaleToPeak(sound, -5);
    return sound;
}

// A shuffle: band-passed noise sweeping up and back, fluttering like a riffled deck.
Sound MakeShuffle() {
    constexpr double kLength = 0.350;
    Sound sound(kEffectRate, kLength);
    Noise noise(31);
    double low = 0, band = 0, riffle = 0;
    for (std::size_t i = 0; i < sound.Size(); ++i) {
        const double t = sound.Time(i);
        const double u = t / kLength;
        const double centre = 900 + 3200 * std::sin(kPi * u);
        const double f = 2 * std::sin(kPi * centre / kEffectRate);
        const double high = noise.Signed() - low - 0.35 * band;
        band += f * high;
        low += f * band;
        riffle += (30 + 35 * u) / kEffectRate;
        const double flutter = 0.2 + 0.8 * std::exp(-7 * (riffle - std::floor(riffle)));
        sound.samples[i] = band * std::pow(std::sin(kPi * u), 1.5) * flutter;
    }
    // Noise peaks stand far above its body; rounding them off lets the whoosh sit as loud as
    // the other effects without clipping.
    ScaleToPeak(sound, 0);
    for (double& x : sound.samples) x = std::tanh(3 * x);
    FadeEdges(sound, 0.003, 0.02);
    ScaleToPeak(sound, -6);
    return sound;
}

// --- Birds ---

// One note of a bird call: a sine sweeping from one pitch to another, arched by `bend` Hz in
// the middle, optionally trilled.
struct Chirp {
    double start, length;
    double fromHz, toHz;
    double bend = 0;
    double trillHz = 0, trillDepth = 0;
    double loudness = 1;
};

void AddChirp(Sound& sound, const Chirp& chirp) {
    AddEvent(sound, chirp.start, chirp.length, false, [&, phase = 0.0](double t) mutable {
        const double u = t / chirp.length;
        const double hz = chirp.fromHz + (chirp.toHz - chirp.fromHz) * u +
                          chirp.bend * 4 * u * (1 - u) +
                          chirp.trillDepth * std::sin(kTwoPi * chirp.trillHz * t);
        phase += kTwoPi * hz / sound.rate;
        const double envelope = std::pow(std::sin(kPi * u), 0.8);
        return chirp.loudness * envelope * (std::sin(phase) + 0.12 * std::sin(2 * phase));
    });
}

// The nine calls, each a different pattern of chirps.
std::vector<Chirp> BirdPattern(int bird) {
    std::vector<Chirp> chirps;
    switch (bird) {
        case 0:  // cheep-cheep-cheep
            for (int i = 0; i < 3; ++i) chirps.push_back({0.02 + 0.17 * i, 0.07, 3200, 3000, 1400});
            break;
        case 1:  // a falling run of whistles
            for (int i = 0; i < 5; ++i)
                chirps.push_back({0.13 * i, 0.09, 5200 - 250.0 * i, 3400 - 250.0 * i});
            break;
        case 2:  // a fast trill, then a long slur down
            for (int i = 0; i < 14; ++i)
                chirps.push_back({0.04 * i, 0.025, 4200, 5000, 0, 0, 0, 0.7});
            chirps.push_back({0.60, 0.18, 4800, 2900, 300});
            break;
        case 3:  // wee-oo
            chirps.push_back({0.00, 0.26, 2500, 3900, 0, 7, 120});
            chirps.push_back({0.30, 0.32, 3700, 2300, 0, 7, 120});
            break;
        case 4: {  // a rising series of quick down-flicks, speeding up
            double at = 0;
            for (int i = 0; i < 6; ++i) {
                const double top = 2800 + 320.0 * i;
                chirps.push_back({at, 0.06, top + 600, top});
                at += 0.11 - 0.008 * i;
            }
            break;
        }
        case 5:  // a soft low whistle phrase, sung twice
            for (int r = 0; r < 2; ++r) {
                chirps.push_back({0.55 * r, 0.20, 1900, 1750, 150, 0, 0, 0.9});
                chirps.push_back({0.55 * r + 0.24, 0.25, 1600, 1450, 100, 0, 0, 0.8});
            }
            break;
        case 6:  // a long warble with a flick at the end
            chirps.push_back({0.00, 0.85, 3300, 3000, 400, 16, 500, 0.8});
            chirps.push_back({0.88, 0.10, 3600, 2400});
            break;
        case 7:  // chip-chip, then a buzz
            chirps.push_back({0.00, 0.03, 6000, 4200});
            chirps.push_back({0.09, 0.03, 6000, 4200});
            chirps.push_back({0.20, 0.32, 4200, 3800, 0, 75, 700, 0.7});
            break;
        default:  // sweet, sweet, sweeter
            chirps.push_back({0.00, 0.12, 2800, 4300});
            chirps.push_back({0.22, 0.12, 2800, 4300});
            for (int i = 0; i < 4; ++i)
                chirps.push_back({0.46 + 0.075 * i, 0.045, 4600 - 300.0 * i, 3900 - 300.0 * i});
            break;
    }
    return chirps;
}

Sound MakeBird(int bird) {
    Noise noise(100 + static_cast<std::uint64_t>(bird));
    std::vector<Chirp> chirps = BirdPattern(bird);
    double end = 0;
    // Small fixed-seed differences in pitch and timing keep the notes from sounding machined.
    for (Chirp& chirp : chirps) {
        chirp.start = std::max(0.0, chirp.start + 0.004 * noise.Signed()) + 0.01;
        chirp.fromHz = noise.Around(chirp.fromHz, 0.03);
        chirp.toHz = noise.Around(chirp.toHz, 0.03);
        chirp.loudness = noise.Around(chirp.loudness, 0.1);
        end = std::max(end, chirp.start + chirp.length);
    }
    Sound dry(kEffectRate, end + 0.14);
    for (const Chirp& chirp : chirps) AddChirp(dry, chirp);
    // Two faint echoes put the bird somewhere among trees.
    Sound sound = dry;
    for (auto [delay, gain] : {std::pair{0.045, 0.18}, std::pair{0.09, 0.07}}) {
        const auto offset = static_cast<std::size_t>(delay * kEffectRate);
        for (std::size_t i = offset; i < sound.Size(); ++i)
            sound.samples[i] += gain * dry.samples[i - offset];
    }
    FadeEdges(sound, 0.002, 0.05);
    ScaleToPeak(sound, -6);
    return sound;
}

// --- Music ---

// One bar of the loop: the bass root, the pad voicing and the four arpeggio notes.
struct Bar {
    int bass;
    std::array<int, 4> pad;
    std::array<int, 4> arp;
};

// Eight bars in C major at 80 beats a minute: 24 seconds that end on G, leading back to C.
Sound MakeMusic() {
    constexpr double kBeat = 0.75, kBarLength = 4 * kBeat;
    const Bar bars[] = {
        {48, {55, 60, 64, 71}, {72, 76, 79, 83}},  // Cmaj7
        {45, {57, 60, 64, 67}, {69, 72, 76, 79}},  // Am7
        {41, {57, 60, 64, 65}, {65, 69, 72, 76}},  // Fmaj7
        {43, {55, 59, 62, 69}, {67, 71, 74, 79}},  // G(add9)
        {48, {55, 60, 62, 64}, {72, 74, 76, 79}},  // C(add9)
        {40, {55, 59, 62, 64}, {71, 74, 76, 79}},  // Em7
        {41, {57, 60, 64, 67}, {69, 72, 76, 79}},  // Fmaj9
        {43, {55, 60, 62, 67}, {67, 72, 74, 79}},  // Gsus
    };
    constexpr int kBars = 8;
    Sound sound(kMusicRate, kBars * kBarLength);
    Noise noise(7);

    for (int b = 0; b < kBars; ++b) {
        const Bar& bar = bars[b];
        const double barStart = b * kBarLength;

        // Pads: slightly detuned sines that swell in and overlap the next bar's chord.
        for (int note : bar.pad) {
            const double hz = NoteHz(note);
            constexpr double kAttack = 0.9, kHold = kBarLength + 0.3, kRelease = 1.4;
            AddEvent(sound, barStart - 0.3, kHold + kRelease, true, [=](double t) {
                double level = 1;
                if (t < kAttack) level = 0.5 - 0.5 * std::cos(kPi * t / kAttack);
                if (t > kHold) level = 0.5 + 0.5 * std::cos(kPi * (t - kHold) / kRelease);
                double sum = 0;
                for (double cents : {-6.0, 0.0, 6.0})
                    sum += std::sin(kTwoPi * hz * std::pow(2.0, cents / 1200) * t);
                sum += 0.2 * std::sin(kTwoPi * 2 * hz * t);
                return 0.05 * level * sum;
            });
        }

        // Bass: a round root on beat one and a softer one on beat three.
        for (auto [beat, loud] : {std::pair{0.0, 0.28}, std::pair{2.0, 0.16}}) {
            const double hz = NoteHz(bar.bass);
            AddEvent(sound, barStart + beat * kBeat, 3.0, true, [=](double t) {
                return loud * Strike(t, 0.03, 1.2) *
                       (std::sin(kTwoPi * hz * t) + 0.15 * std::sin(kTwoPi * 2 * hz * t));
            });
        }

        // Arpeggio: eighth notes over the chord, up and back, with a dotted-eighth echo.
        static constexpr int kUpDown[8] = {0, 1, 2, 3, 2, 1, 2, 1};
        static constexpr int kDownUp[8] = {3, 2, 1, 2, 0, 1, 2, 3};
        static constexpr double kAccent[8] = {1, 0.6, 0.8, 0.6, 0.9, 0.6, 0.8, 0.6};
        const int* pattern = b % 2 == 0 ? kUpDown : kDownUp;
        for (int step = 0; step < 8; ++step) {
            const double hz = NoteHz(bar.arp[static_cast<std::size_t>(pattern[step])]);
            const double loud = 0.10 * kAccent[step] * noise.Around(1, 0.08);
            const double at = barStart + step * kBeat / 2;
            for (auto [delay, echo] :
                 {std::pair{0.0, 1.0}, std::pair{0.5625, 0.32}, std::pair{1.125, 0.1}}) {
                AddEvent(sound, at + delay, 2.5, true, [=](double t) {
                    return loud * echo *
                           (std::sin(kTwoPi * hz * t) * Strike(t, 0.004, 0.45) +
                            0.25 * std::sin(kTwoPi * 2 * hz * t) * Strike(t, 0.004, 0.15));
                });
            }
        }
    }
    LowPass(sound, 2400, true);
    LowPass(sound, 3200, true);
    ScaleToRms(sound, -18);
    return sound;
}

void Write(const Sound& sound, const fs::path& folder, const std::string& name) {
    WriteWav(sound, folder / (name + ".wav"));
    std::printf("%-12s %6.3f s  peak %6.1f dBFS  rms %6.1f dBFS\n", name.c_str(),
                static_cast<double>(sound.Size()) / sound.rate, GainToDb(Peak(sound)),
                GainToDb(Rms(sound)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds SOUND_DIR\n");
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    Write(MakeClick(), folder, "click");
    Write(MakePopup(), folder, "popup");
    Write(MakeGood(), folder, "good");
    Write(MakeBad(), folder, "bad");
    Write(MakeFinish(), folder, "finish");
    Write(MakeGameOver(), folder, "gameover");
    Write(MakeShuffle(), folder, "shuffle");
    for (int bird = 0; bird < 9; ++bird) {
        char name[16];
        std::snprintf(name, sizeof name, "bird%03d", bird);
        Write(MakeBird(bird), folder, name);
    }
    Write(MakeMusic(), folder, "music");
    return 0;
}
