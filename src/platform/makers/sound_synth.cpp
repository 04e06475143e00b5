#include "platform/makers/sound_synth.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/content/content.h"
#include "platform/content/text_files.h"

namespace kestrin {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxEffectSeconds = 10.0;
constexpr double kMaxMusicSeconds = 600.0;

std::vector<std::string> Tokens(const std::string& raw) {
  std::vector<std::string> out;
  std::istringstream in(raw);
  std::string word;
  while (in >> word) {
    if (word[0] == '#') break;  // comment to the end of the line
    out.push_back(word);
  }
  return out;
}

bool ParseNumber(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Small fixed noise source: the same sound on every machine.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : s_(seed * 2654435761u + 0x9E3779B97F4A7C15ull) {}
  double Next() {  // in [-1, 1)
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return static_cast<double>(s_ >> 11) * (2.0 / 9007199254740992.0) - 1.0;
  }

 private:
  std::uint64_t s_;
};

enum class Wave { square, saw, sine, triangle, noise };

bool ParseWave(const std::string& s, Wave& w) {
  static const std::map<std::string, Wave> kWaves{{"square", Wave::square}, {"pulse", Wave::square},
                                                  {"saw", Wave::saw},       {"sine", Wave::sine},
                                                  {"triangle", Wave::triangle}, {"noise", Wave::noise}};
  auto it = kWaves.find(s);
  if (it == kWaves.end()) return false;
  w = it->second;
  return true;
}

// One oscillator step. `phase` runs over [0, 1); noise picks a new value
// each time the phase wraps, so its pitch sets how bright it sounds.
struct Oscillator {
  double phase = 0.0;
  double held_noise = 0.0;
  double Step(Wave wave, double frequency, double duty, Noise& noise) {
    double v = 0.0;
    switch (wave) {
      case Wave::square: v = phase < duty ? 1.0 : -1.0; break;
      case Wave::saw: v = 2.0 * phase - 1.0; break;
      case Wave::sine: v = std::sin(2.0 * kPi * phase); break;
      case Wave::triangle: v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; break;
      case Wave::noise: v = held_noise; break;
    }
    const double increment = (wave == Wave::noise ? frequency * 8.0 : frequency) / SoundSynth::kSampleRate;
    phase += std::min(increment, 1.0);
    if (phase >= 1.0) {
      phase -= std::floor(phase);
      if (wave == Wave::noise) held_noise = noise.Next();
    }
    return v;
  }
};

std::vector<std::int16_t> ToPcm(const std::vector<double>& mix) {
  std::vector<std::int16_t> out(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) {
    const double v = std::clamp(mix[i], -1.0, 1.0);
    out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0));
  }
  return out;
}

// --- Effects ---------------------------------------------------------------------

struct Effect {
  std::string file;
  int line = 0;
  std::string name;
  Wave wave = Wave::square;
  double duty = 0.5;
  double attack = 0.0, sustain = 0.1, decay = 0.2, punch = 0.0;
  double pitch = 440.0;
  double slide_to = -1.0;  // end frequency, or none
  double vibrato_depth = 0.0, vibrato_rate = 0.0;  // semitones, Hz
  double arpeggio_factor = 1.0, arpeggio_at = -1.0;
  double volume = 0.5;
  std::uint64_t seed = 1;
};

std::vector<double> Synthesize(const Effect& e) {
  const double total = e.attack + e.sustain + e.decay;
  const auto n = static_cast<std::size_t>(std::ceil(total * SoundSynth::kSampleRate));
  std::vector<double> out(n);
  Oscillator osc;
  Noise noise(e.seed);
  osc.held_noise = noise.Next();
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / SoundSynth::kSampleRate;
    double env = 0.0;
    if (t < e.attack) {
      env = t / e.attack;
    } else if (t < e.attack + e.sustain) {
      env = 1.0 + e.punch * (1.0 - (t - e.attack) / e.sustain);
    } else {
      env = e.decay > 0.0 ? 1.0 - (t - e.attack - e.sustain) / e.decay : 0.0;
    }
    double f = e.pitch;
    if (e.slide_to > 0.0 && total > 0.0) f = e.pitch * std::pow(e.slide_to / e.pitch, t / total);
    if (e.vibrato_depth > 0.0) f *= std::pow(2.0, e.vibrato_depth / 12.0 * std::sin(2.0 * kPi * e.vibrato_rate * t));
    if (e.arpeggio_at >= 0.0 && t >= e.arpeggio_at) f *= e.arpeggio_factor;
    out[i] = osc.Step(e.wave, f, e.duty, noise) * std::max(0.0, env) * e.volume;
  }
  return out;
}

// --- Music -----------------------------------------------------------------------

struct Channel {
  int line = 0;
  Wave wave = Wave::square;
  double duty = 0.5;
  double volume = 0.3;
  double decay = 0.0;  // seconds to fade each note; 0 holds it
  // One entry per step: a frequency (> 0), 0 for a rest, -1 to hold the last note.
  std::vector<double> steps;
};

struct Music {
  std::string file;
  int line = 0;
  std::string name;
  double tempo = 120.0;
  int steps_per_beat = 4;
  double volume = 1.0;
  std::vector<Channel> channels;
};

std::vector<double> Render(const Music& m, std::size_t total_steps) {
  const double step_seconds = 60.0 / (m.tempo * m.steps_per_beat);
  const auto step_samples = static_cast<std::size_t>(std::llround(step_seconds * SoundSynth::kSampleRate));
  std::vector<double> out(total_steps * step_samples, 0.0);
  std::uint64_t seed = 1;
  for (const Channel& ch : m.channels) {
    Oscillator osc;
    Noise noise(seed++);
    const std::size_t period = ch.steps.size();
    std::size_t s = 0;
    while (s < total_steps) {
      const double f = ch.steps[s % period];
      std::size_t length = 1;
      while (s + length < total_steps && ch.steps[(s + length) % period] < 0.0) ++length;
      if (f > 0.0) {
        const std::size_t begin = s * step_samples;
        const std::size_t count = length * step_samples;
        const std::size_t attack = SoundSynth::kSampleRate / 250;   // 4 ms
        const std::size_t release = SoundSynth::kSampleRate / 40;   // 25 ms
        for (std::size_t i = 0; i < count; ++i) {
          double env = 1.0;
          if (i < attack) env = static_cast<double>(i) / attack;
          if (count - i < release) env = std::min(env, static_cast<double>(count - i) / release);
          if (ch.decay > 0.0) env *= std::exp(-static_cast<double>(i) / (ch.decay * SoundSynth::kSampleRate));
          out[begin + i] += osc.Step(ch.wave, f, ch.duty, noise) * env * ch.volume * m.volume;
        }
      }
      s += length;
    }
  }
  return out;
}

// --- Reading ---------------------------------------------------------------------

struct Parsed {
  std::vector<Effect> effects;
  std::vector<Music> music;
};

void ParseFile(const SoundSynth::Source& src, Parsed& parsed, std::vector<std::string>& errors) {
  enum class Ctx { top, effect, music } ctx = Ctx::top;
  std::istringstream in(src.text);
  std::string raw;
  int number = 0;
  auto fail = [&](const std::string& what) { errors.push_back(FileLinePrefix(src.file, number) + what); };
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const auto t = Tokens(raw);
    if (t.empty()) continue;
    const std::string& word = t[0];
    auto num = [&](std::size_t i, double& v, double lo, double hi, const char* what) {
      if (i >= t.size() || !ParseNumber(t[i], v) || v < lo || v > hi) {
        std::ostringstream s;
        s << what << ": expected a number from " << lo << " to " << hi;
        fail(s.str());
        return false;
      }
      return true;
    };
    auto arity = [&](std::size_t args, const char* usage) {
      if (t.size() - 1 != args) {
        fail(std::string("expected '") + usage + "'");
        return false;
      }
      return true;
    };

    if (word == "sound" || word == "music") {
      if (t.size() != 2) {
        fail("expected '" + word + " NAME'");
        ctx = Ctx::top;
        continue;
      }
      if (word == "sound") {
        Effect e;
        e.file = src.file;
        e.line = number;
        e.name = t[1];
        parsed.effects.push_back(e);
        ctx = Ctx::effect;
      } else {
        Music m;
        m.file = src.file;
        m.line = number;
        m.name = t[1];
        parsed.music.push_back(m);
        ctx = Ctx::music;
      }
      continue;
    }
    if (ctx == Ctx::top) {
      fail("expected 'sound NAME' or 'music NAME', not '" + word + "'");
      continue;
    }

    if (ctx == Ctx::effect) {
      Effect& e = parsed.effects.back();
      if (word == "wave") {
        if (arity(1, "wave square|saw|sine|triangle|noise") && !ParseWave(t[1], e.wave)) {
          fail("unknown wave '" + t[1] + "' (expected square, saw, sine, triangle or noise)");
        }
      } else if (word == "duty") {
        if (arity(1, "duty FRACTION")) num(1, e.duty, 0.01, 0.99, "duty");
      } else if (word == "envelope") {
        if (arity(3, "envelope ATTACK SUSTAIN DECAY")) {
          num(1, e.attack, 0.0, kMaxEffectSeconds, "attack") &&
              num(2, e.sustain, 0.0, kMaxEffectSeconds, "sustain") &&
              num(3, e.decay, 0.0, kMaxEffectSeconds, "decay");
        }
      } else if (word == "punch") {
        if (arity(1, "punch AMOUNT")) num(1, e.punch, 0.0, 1.0, "punch");
      } else if (word == "pitch") {
        if (arity(1, "pitch HZ")) num(1, e.pitch, 1.0, 20000.0, "pitch");
      } else if (word == "slide") {
        if (arity(1, "slide END_HZ")) num(1, e.slide_to, 1.0, 20000.0, "slide");
      } else if (word == "vibrato") {
        if (arity(2, "vibrato SEMITONES RATE_HZ")) {
          num(1, e.vibrato_depth, 0.0, 24.0, "vibrato depth") && num(2, e.vibrato_rate, 0.0, 100.0, "vibrato rate");
        }
      } else if (word == "arpeggio") {
        if (arity(2, "arpeggio FACTOR AT_SECONDS")) {
          num(1, e.arpeggio_factor, 0.01, 100.0, "arpeggio factor") &&
              num(2, e.arpeggio_at, 0.0, kMaxEffectSeconds, "arpeggio time");
        }
      } else if (word == "volume") {
        if (arity(1, "volume LEVEL")) num(1, e.volume, 0.0, 1.0, "volume");
      } else if (word == "seed") {
        double seed = 0;
        if (arity(1, "seed N") && num(1, seed, 0.0, 1e9, "seed")) e.seed = static_cast<std::uint64_t>(seed);
      } else {
        fail("unknown sound line '" + word +
             "' (expected wave, duty, envelope, punch, pitch, slide, vibrato, arpeggio, volume or seed)");
      }
      continue;
    }

    // Music.
    Music& m = parsed.music.back();
    if (word == "tempo") {
      if (arity(1, "tempo BEATS_PER_MINUTE")) num(1, m.tempo, 20.0, 600.0, "tempo");
    } else if (word == "steps_per_beat") {
      double spb = 0;
      if (arity(1, "steps_per_beat N") && num(1, spb, 1.0, 16.0, "steps_per_beat")) {
        m.steps_per_beat = static_cast<int>(spb);
      }
    } else if (word == "volume") {
      if (arity(1, "volume LEVEL")) num(1, m.volume, 0.0, 1.0, "volume");
    } else if (word == "pulse" || word == "triangle" || word == "noise") {
      Channel ch;
      ch.line = number;
      ParseWave(word, ch.wave);
      if (ch.wave == Wave::triangle) ch.volume = 0.4;
      if ((t.size() - 1) % 2 != 0) {
        fail("expected '" + word + "' followed by pairs such as 'duty 0.25 volume 0.3 decay 0.1'");
      }
      for (std::size_t i = 1; i + 1 < t.size(); i += 2) {
        if (t[i] == "duty" && ch.wave == Wave::square) {
          num(i + 1, ch.duty, 0.01, 0.99, "duty");
        } else if (t[i] == "volume") {
          num(i + 1, ch.volume, 0.0, 1.0, "volume");
        } else if (t[i] == "decay") {
          num(i + 1, ch.decay, 0.0, 60.0, "decay");
        } else {
          fail("unknown channel setting '" + t[i] + "' (expected " +
               (ch.wave == Wave::square ? "duty, " : "") + "volume or decay)");
        }
      }
      m.channels.push_back(ch);
    } else if (word[0] == '|') {
      if (m.channels.empty()) {
        fail("notes before any channel (start one with 'pulse', 'triangle' or 'noise')");
        continue;
      }
      Channel& ch = m.channels.back();
      for (std::size_t i = 0; i < t.size(); ++i) {
        std::string step = t[i];
        // Bar lines may touch notes: "|C4" or "C4|".
        while (!step.empty() && step.front() == '|') step.erase(step.begin());
        while (!step.empty() && step.back() == '|') step.pop_back();
        if (step.empty()) continue;
        if (step == "-") {
          ch.steps.push_back(ch.steps.empty() ? 0.0 : -1.0);
        } else if (step == ".") {
          ch.steps.push_back(0.0);
        } else if (step == "x" && ch.wave == Wave::noise) {
          ch.steps.push_back(SoundSynth::NoteFrequency("C7"));
        } else {
          const double f = SoundSynth::NoteFrequency(step);
          if (f <= 0.0) {
            fail("'" + step + "' is not a note (expected a name such as C4, F#3 or Bb5, '-' to hold, '.' to rest" +
                 (ch.wave == Wave::noise ? std::string(", 'x' for a hit") : std::string()) + ")");
            ch.steps.push_back(0.0);
          } else {
            ch.steps.push_back(f);
          }
        }
      }
    } else {
      fail("unknown music line '" + word +
           "' (expected tempo, steps_per_beat, volume, pulse, triangle, noise or a '|' line of notes)");
    }
  }
}

}  // namespace

double SoundSynth::NoteFrequency(const std::string& name) {
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return -1.0;
  int semitone = kSemitone[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return -1.0;
  const int octave = name[i] - '0';
  const int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<AudioClip> SoundSynth::Read(const std::vector<Source>& sources, std::vector<std::string>& errors) {
  Parsed parsed;
  for (const auto& src : sources) {
    const std::size_t before = errors.size();
    const std::size_t effects_before = parsed.effects.size();
    const std::size_t music_before = parsed.music.size();
    ParseFile(src, parsed, errors);
    if (errors.size() != before) {
      // Nothing of a broken file is made into clips.
      parsed.effects.resize(effects_before);
      parsed.music.resize(music_before);
    }
  }
  std::vector<AudioClip> clips;
  std::map<std::string, std::string> defined;
  auto claim = [&](const std::string& name, const std::string& file, int line) {
    auto [it, fresh] = defined.emplace(name, file + ":" + std::to_string(line));
    if (!fresh) errors.push_back(FileLinePrefix(file, line) + "'" + name + "' is already defined at " + it->second);
    return fresh;
  };
  for (const Effect& e : parsed.effects) {
    if (!claim(e.name, e.file, e.line)) continue;
    const double total = e.attack + e.sustain + e.decay;
    if (total <= 0.0 || total > kMaxEffectSeconds) {
      errors.push_back(FileLinePrefix(e.file, e.line) + "sound '" + e.name + "' lasts " + std::to_string(total) +
                       " s; its envelope must last more than 0 and at most 10 s");
      continue;
    }
    clips.push_back({e.name, kSampleRate, ToPcm(Synthesize(e))});
  }
  for (const Music& m : parsed.music) {
    if (!claim(m.name, m.file, m.line)) continue;
    std::size_t longest = 0;
    for (const Channel& ch : m.channels) longest = std::max(longest, ch.steps.size());
    if (longest == 0) {
      errors.push_back(FileLinePrefix(m.file, m.line) + "music '" + m.name + "' has no notes");
      continue;
    }
    bool ok = true;
    for (const Channel& ch : m.channels) {
      // A shorter channel repeats, so it must fit the longest a whole number of times.
      if (ch.steps.empty() || longest % ch.steps.size() != 0) {
        errors.push_back(FileLinePrefix(m.file, ch.line) + "channel has " + std::to_string(ch.steps.size()) +
                         " steps; it must divide the longest channel's " + std::to_string(longest));
        ok = false;
      }
    }
    const double seconds = longest * 60.0 / (m.tempo * m.steps_per_beat);
    if (ok && seconds > kMaxMusicSeconds) {
      errors.push_back(FileLinePrefix(m.file, m.line) + "music '" + m.name + "' is longer than 10 minutes");
      ok = false;
    }
    if (ok) clips.push_back({m.name, kSampleRate, ToPcm(Render(m, longest))});
  }
  return clips;
}

void SoundSynth::LoadFolder(const std::filesystem::path& folder, const std::string& shown, Content& content,
                            std::vector<std::string>& errors) {
  std::vector<Source> sources;
  for (auto& f : ReadTextFiles(folder, shown, ".txt", errors)) {
    sources.push_back({std::move(f.file), std::move(f.text)});
  }
  for (auto& clip : Read(sources, errors)) content.AddClip(std::move(clip));
}

}  // namespace kestrin
