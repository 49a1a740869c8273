// SPDX-License-Identifier: GPL-3.0-or-later
// mksounds DIR: writes Quorvale's own cue sounds into DIR, one wave file for each name of
// the cue table (16-bit PCM, 22,050 Hz, mono). Every sample is computed here.
//
// The set is meant to be heard many times a day: short, quiet (peaks far below full
// scale), and soft at both ends, so that nothing clicks where it starts or stops. Doors
// are soft clicks, setup dialogs small plucks and bells, and the reader's frequent cues
// (a personal message, a new conference, the packet information) brief and gentle.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "resources/Cues.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Equal-tempered pitches of the notes the set uses.
constexpr double kG3 = 196.00, kC4 = 261.63, kCs4 = 277.18, kD4 = 293.66, kE4 = 329.63, kG4 = 392.00,
                 kB4 = 493.88, kC5 = 523.25, kD5 = 587.33, kE5 = 659.26, kG5 = 783.99, kA5 = 880.00,
                 kC6 = 1046.50, kE6 = 1318.51;

// One partial of a timbre: a multiple of the note's pitch, its loudness against the first,
// and how much faster than the first it dies away.
struct Partial {
    double ratio;
    double level;
    double decayScale;
};
using Timbre = std::vector<Partial>;

const Timbre kBell = {{1.0, 1.0, 1.0}, {2.0, 0.30, 0.6}, {3.0, 0.12, 0.4}, {5.4, 0.04, 0.25}};
const Timbre kBrightBell = {{1.0, 1.0, 1.0}, {2.0, 0.45, 0.7}, {3.0, 0.25, 0.5}, {4.0, 0.12, 0.4}};
const Timbre kPluck = {{1.0, 1.0, 1.0}, {4.0, 0.20, 0.3}, {10.0, 0.03, 0.12}};
const Timbre kOrgan = {{1.0, 1.0, 0}, {2.0, 0.45, 0}, {3.0, 0.20, 0}, {4.0, 0.08, 0}};
const Timbre kHum = {{1.0, 1.0, 0}, {2.0, 0.40, 0}, {3.0, 0.15, 0}};

// Rises from 0 over `attack`, dies away with time constant `decay` (0: holds), and falls
// back to 0 over the last `release` of `length`; each edge is a half cosine.
double envelope(double t, double length, double attack, double decay, double release) {
    if (t < 0 || t >= length) return 0;
    double e = decay > 0 ? std::exp(-t / decay) : 1.0;
    if (t < attack) e *= 0.5 - 0.5 * std::cos(kPi * t / attack);
    const double fromEnd = length - t;
    if (fromEnd < release) e *= 0.5 - 0.5 * std::cos(kPi * fromEnd / release);
    return e;
}

class Sound {
  public:
    explicit Sound(double seconds) : m_samples(static_cast<std::size_t>(seconds * kRate), 0.0) {}

    // A note of `timbre` from `at`, `length` long; its first partial dies away with time
    // constant `decay`, the others as their timbre says (0: an even tone).
    Sound& note(double at, double length, double pitch, double level, const Timbre& timbre, double decay,
                double attack = 0.005, double release = 0.04) {
        add(at, length, [&](double t) {
            double sum = 0;
            for (const Partial& p : timbre) {
                if (pitch * p.ratio >= kRate / 2.0) continue;
                const double d = p.decayScale > 0 ? decay * p.decayScale : 0;
                sum += p.level * envelope(t, length, attack, d, release) *
                       std::sin(2 * kPi * pitch * p.ratio * t);
            }
            return level * sum;
        });
        return *this;
    }

    // A tone gliding from one pitch to another, evenly in pitch, with an optional wobble.
    Sound& glide(double at, double length, double from, double to, double level, double attack,
                 double release, double wobbleHz = 0, double wobbleDepth = 0) {
        double phase = 0;
        add(at, length, [&](double t) {
            const double pitch =
                from * std::pow(to / from, t / length) * (1 + wobbleDepth * std::sin(2 * kPi * wobbleHz * t));
            phase += 2 * kPi * pitch / kRate;
            return level * envelope(t, length, attack, 0, release) *
                   (std::sin(phase) + 0.2 * std::sin(2 * phase));
        });
        return *this;
    }

    // A soft click: a short, quickly damped tone over a lower body.
    Sound& click(double at, double pitch, double level) {
        constexpr double kLength = 0.06;
        add(at, kLength, [&](double t) {
            const double high = envelope(t, kLength, 0.003, 0.006, 0.01) * std::sin(2 * kPi * pitch * t);
            const double body =
                envelope(t, kLength, 0.003, 0.015, 0.01) * std::sin(2 * kPi * pitch * 0.3 * t);
            return level * (0.5 * high + 0.8 * body);
        });
        return *this;
    }

    // Noise through a gentle band filter: a breath of air. The fixed seed keeps the file the same.
    Sound& breath(double at, double length, double level, double attack, double release) {
        std::uint32_t seed = 12345;
        double low = 0, lower = 0;
        add(at, length, [&](double t) {
            seed = seed * 1664525u + 1013904223u;
            const double white = static_cast<double>(seed >> 8) / static_cast<double>(1u << 23) - 1;
            low += 0.18 * (white - low);
            lower += 0.04 * (low - lower);
            return level * (low - lower) * envelope(t, length, attack, 0, release);
        });
        return *this;
    }

    // A slow swell and fall of the loudness over the whole sound.
    Sound& tremolo(double hz, double depth) {
        for (std::size_t i = 0; i < m_samples.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            m_samples[i] *= 1 - depth * 0.5 * (1 - std::cos(2 * kPi * hz * t));
        }
        return *this;
    }

    // The samples scaled so that the loudest is `peak` of full scale, and faded at both ends
    // so that the first and the last are silence whatever was added.
    std::vector<std::int16_t> finish(double peak) const {
        double loudest = 0;
        for (double s : m_samples) loudest = std::max(loudest, std::abs(s));
        const double scale = loudest > 0 ? peak * 32767.0 / loudest : 0;
        const double length = static_cast<double>(m_samples.size() - 1) / kRate;
        std::vector<std::int16_t> out;
        out.reserve(m_samples.size());
        for (std::size_t i = 0; i < m_samples.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double v = m_samples[i] * scale * envelope(t, length + 1.0 / kRate, 0.002, 0, 0.01);
            out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(v, -32767.0, 32767.0))));
        }
        out.front() = 0;
        out.back() = 0;
        return out;
    }

  private:
    template <typename F>
    void add(double at, double length, F&& sample) {
        const auto first = static_cast<std::size_t>(at * kRate);
        const auto count = static_cast<std::size_t>(length * kRate);
        for (std::size_t i = 0; i < count && first + i < m_samples.size(); ++i)
            m_samples[first + i] += sample(static_cast<double>(i) / kRate);
    }

    std::vector<double> m_samples;
};

// The set: each cue's sound and the peak it is scaled to.
struct Design {
    double peak;
    std::function<Sound()> make;
};

std::map<std::string_view, Design> designs() {
    namespace cue = resources::cue;
    std::map<std::string_view, Design> d;
    // Setup, Paths: a wooden door, a click and a faint creak.
    d[cue::kSetupPaths] = {
        0.22,
        [] { return Sound(0.32).click(0, 1400, 1.0).glide(0.05, 0.25, 330, 260, 0.12, 0.04, 0.1, 7, 0.02); }};
    // Setup, System and Query: a sliding door, two light clicks.
    d[cue::kSetupSystem] = {0.2, [] { return Sound(0.2).click(0, 2200, 1.0).click(0.07, 1900, 0.8); }};
    // Setup, Conferences: two muted notes, the second a little lower.
    d[cue::kSetupConferences] = {0.24, [] {
                                     return Sound(0.36)
                                         .note(0, 0.16, kD4, 1.0, kPluck, 0.05)
                                         .note(0.14, 0.22, kCs4, 1.0, kPluck, 0.06);
                                 }};
    // Setup, Database: one low, round bell.
    d[cue::kSetupDatabase] = {0.28, [] { return Sound(0.5).note(0, 0.5, kG3, 1.0, kBell, 0.18); }};
    // Setup, Sounds: one clear middle bell.
    d[cue::kSetupSounds] = {0.22, [] { return Sound(0.36).note(0, 0.36, kE5, 1.0, kBell, 0.1); }};
    // Setup, Twits and the character picker: two plucks, up a fifth.
    d[cue::kSetupTwits] = {
        0.24, [] {
            return Sound(0.32).note(0, 0.14, kC5, 1.0, kPluck, 0.04).note(0.1, 0.22, kG5, 0.9, kPluck, 0.05);
        }};
    // Setup, Spelling: three plucks of a chord, thoughtfully spaced.
    d[cue::kSetupSpelling] = {0.22, [] {
                                  return Sound(0.42)
                                      .note(0, 0.16, kG4, 1.0, kPluck, 0.05)
                                      .note(0.09, 0.16, kB4, 0.9, kPluck, 0.05)
                                      .note(0.18, 0.24, kD5, 0.9, kPluck, 0.06);
                              }};
    // Setup, Colors: a soft organ chord.
    d[cue::kSetupColors] = {0.2, [] {
                                return Sound(0.55)
                                    .note(0, 0.55, kC4, 1.0, kOrgan, 0, 0.05, 0.15)
                                    .note(0, 0.55, kE4, 0.8, kOrgan, 0, 0.05, 0.15)
                                    .note(0, 0.55, kG4, 0.7, kOrgan, 0, 0.05, 0.15);
                            }};
    // Setup, Taglines: a quick rising whizz.
    d[cue::kSetupTaglines] = {0.16, [] { return Sound(0.24).glide(0, 0.24, 350, 1400, 1.0, 0.06, 0.08); }};
    // The packet information: a low, even hum that swells once.
    d[cue::kPacketInfo] = {
        0.18, [] { return Sound(0.45).note(0, 0.45, 110, 1.0, kHum, 0, 0.06, 0.12).tremolo(3, 0.3); }};
    // Help: a soft, distant thump.
    d[cue::kHelpIndex] = {
        0.3,
        [] { return Sound(0.42).glide(0, 0.4, 140, 45, 1.0, 0.008, 0.25).breath(0, 0.3, 0.4, 0.005, 0.25); }};
    // Help, About: a welcoming four-note bell figure.
    d[cue::kHelpAbout] = {0.22, [] {
                              return Sound(0.6)
                                  .note(0, 0.3, kC5, 1.0, kBell, 0.1)
                                  .note(0.08, 0.3, kE5, 0.9, kBell, 0.1)
                                  .note(0.16, 0.3, kG5, 0.85, kBell, 0.1)
                                  .note(0.24, 0.36, kC6, 0.8, kBell, 0.12);
                          }};
    // End of the list: a falling two-note chime.
    d[cue::kEndOfList] = {
        0.26, [] {
            return Sound(0.5).note(0, 0.24, kE5, 1.0, kBell, 0.12).note(0.17, 0.33, kC5, 1.0, kBell, 0.14);
        }};
    // Trash: a short swoop down.
    d[cue::kTrash] = {0.18, [] { return Sound(0.3).glide(0, 0.3, 700, 180, 1.0, 0.01, 0.12, 9, 0.03); }};
    // Results: two light dings of one bell.
    d[cue::kResults] = {
        0.22, [] {
            return Sound(0.4).note(0, 0.16, kA5, 1.0, kBell, 0.07).note(0.13, 0.27, kA5, 0.8, kBell, 0.08);
        }};
    // Exit: a breath of air that swells and goes.
    d[cue::kExit] = {0.14, [] { return Sound(0.45).breath(0, 0.45, 1.0, 0.12, 0.3); }};
    // A personal message: a brighter rising chime.
    d[cue::kPersonal] = {0.24, [] {
                             return Sound(0.42)
                                 .note(0, 0.2, kA5, 1.0, kBrightBell, 0.08)
                                 .note(0.12, 0.3, kE6, 0.9, kBrightBell, 0.1);
                         }};
    // Another conference: a quick rising run of plucks.
    d[cue::kConferenceChange] = {0.2, [] {
                                     Sound s(0.45);
                                     const double run[] = {kC4, kG4, kC5, kE5, kG5};
                                     for (int i = 0; i < 5; ++i)
                                         s.note(i * 0.045, 0.25, run[i], 1.0, kPluck, 0.06);
                                     return s;
                                 }};
    return d;
}

void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string waveFile(const std::vector<std::int16_t>& samples) {
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out += "RIFF";
    put32(out, 36 + dataSize);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataSize);
    for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mksounds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const auto set = designs();
    for (std::string_view name : resources::cue::kAllFiles) {
        const auto it = set.find(name);
        if (it == set.end()) {
            std::fprintf(stderr, "mksounds: no sound is designed for %.*s\n", static_cast<int>(name.size()),
                         name.data());
            return 1;
        }
        const std::string path = dir + "/" + std::string(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::string bytes = waveFile(it->second.make().finish(it->second.peak));
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
            std::fprintf(stderr, "mksounds: %s: %s\n", path.c_str(), std::strerror(errno));
            return 1;
        }
    }
    return 0;
}
