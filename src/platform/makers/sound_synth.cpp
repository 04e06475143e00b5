#include "platform/core/numbers.h"
#include "platform/makers/sound_synth.h"

#include <set>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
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
  auto [p, ec] = ReadNumber(s.data(), s.data() + s.size(), out);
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
  static const std::map<std::string, Wave> kWaves{{"square", Wave::square},     {"pulse", Wave::square},
                                                  {"saw", Wave::saw},           {"sine", Wave::sine},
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
      case Wave::square:
        v = phase < duty ? 1.0 : -1.0;
        break;
      case Wave::saw:
        v = 2.0 * phase - 1.0;
        break;
      case Wave::sine:
        v = std::sin(2.0 * kPi * phase);
        break;
      case Wave::triangle:
        v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        break;
      case Wave::noise:
        v = held_noise;
        break;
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

// The loudest a clip may be: one that would go past it (a loud punch on a
// loud effect, many channels at once) is turned down as a whole, so its
// shape is kept and nothing is clipped.
constexpr double kPeak = 0.98;

template <class Sample>
std::vector<std::int16_t> ToPcm(const std::vector<Sample>& mix) {
  double peak = 0.0;
  for (Sample v : mix) peak = std::max(peak, static_cast<double>(std::abs(v)));
  const double gain = peak > kPeak ? kPeak / peak : 1.0;
  std::vector<std::int16_t> out(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) {
    const double v = mix[i] * gain * 32767.0;  // within +-32767 by the gain
    out[i] = static_cast<std::int16_t>(v < 0.0 ? v - 0.5 : v + 0.5);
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
  double slide_to = -1.0;                          // end frequency, or none
  double vibrato_depth = 0.0, vibrato_rate = 0.0;  // semitones, Hz
  double arpeggio_factor = 1.0, arpeggio_at = -1.0;
  double volume = 0.5;
  std::uint64_t seed = 1;
  double vary_pitch = 0.0, vary_volume = 0.0;  // per play (AudioClip)
};

// How many samples an effect lasts: known at load, before it is made.
std::size_t EffectSamples(const Effect& e) {
  const double total = e.attack + e.sustain + e.decay;
  return static_cast<std::size_t>(std::ceil(total * SoundSynth::kSampleRate));
}

std::vector<double> Synthesize(const Effect& e) {
  const double total = e.attack + e.sustain + e.decay;
  const std::size_t n = EffectSamples(e);
  std::vector<double> out(n);
  Oscillator osc;
  Noise noise(e.seed);
  osc.held_noise = noise.Next();
  // The pitch glides to the slide's end by the same factor every sample.
  double slid = e.pitch;
  const double slide_step = e.slide_to > 0.0 && n > 0
                                ? std::pow(e.slide_to / e.pitch, 1.0 / (total * SoundSynth::kSampleRate))
                                : 1.0;
  const double vibrato_k = e.vibrato_depth / 12.0 * std::log(2.0);
  const double turn = 2.0 * kPi * e.vibrato_rate / SoundSynth::kSampleRate;
  const double turn_sin = std::sin(turn), turn_cos = std::cos(turn);
  double wobble_sin = 0.0, wobble_cos = 1.0;
  // The first 1.5 ms fade in, so no sound starts with a click.
  const double fade_in = 0.0015 * SoundSynth::kSampleRate;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / SoundSynth::kSampleRate;
    double env = i < fade_in ? i / fade_in : 1.0;
    if (t < e.attack) {
      env *= t / e.attack;
    } else if (t < e.attack + e.sustain) {
      env *= 1.0 + e.punch * (1.0 - (t - e.attack) / e.sustain);
    } else {
      env *= e.decay > 0.0 ? 1.0 - (t - e.attack - e.sustain) / e.decay : 0.0;
    }
    double f = slid;
    slid *= slide_step;
    if (e.vibrato_depth > 0.0) {
      // 2^(depth/12 * sin): the sine from a turning phasor, the power as
      // exp() or, for the usual small depths, its first terms.
      const double y = vibrato_k * wobble_sin;
      f *= std::abs(y) < 0.1 ? 1.0 + y * (1.0 + y * (0.5 + y / 6.0)) : std::exp(y);
      const double s = wobble_sin * turn_cos + wobble_cos * turn_sin;
      wobble_cos = wobble_cos * turn_cos - wobble_sin * turn_sin;
      wobble_sin = s;
    }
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
  double decay = 0.0;    // seconds to fade each note; 0 holds it
  double vibrato = 0.0;  // semitones either way, at 5.5 Hz, from 0.15 s into a note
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

// One note of a channel into `out`: the wave chosen once, then a plain loop
// (a score is minutes of samples, so this loop is most of the load time of
// the music). The same samples as Oscillator::Step would give.
// Vibrato of a held note: it sets in 0.15 s after the note starts, at
// 5.5 Hz, the pitch swinging `semitones` either way.
struct Vibrato {
  static constexpr double kRate = 5.5;
  static constexpr double kDelay = 0.15;
  double semitones = 0.0;
};

template <Wave W>
void RenderNote(float* out, std::size_t count, double frequency, double duty, double level, double fade,
                Vibrato vibrato, Oscillator& osc, Noise& noise) {
  const std::size_t attack = SoundSynth::kSampleRate / 250;  // 4 ms
  const std::size_t release = SoundSynth::kSampleRate / 40;  // 25 ms
  const double increment =
      std::min((W == Wave::noise ? frequency * 8.0 : frequency) / SoundSynth::kSampleRate, 1.0);
  double phase = osc.phase;
  double held = osc.held_noise;
  double decayed = level;  // exp(-t / decay), one factor a sample
  // The note in three stretches: its attack, its body at full envelope,
  // its release, so the body's loop has no envelope to work out.
  const std::size_t rise = std::min(attack, count);
  const std::size_t fall_from = count > release ? std::max(count - release, rise) : rise;
  // The swing of the pitch as a factor on the phase step: a turning phasor
  // for the sine, 2^x for small x by its first terms.
  const auto vibrato_from = static_cast<std::size_t>(Vibrato::kDelay * SoundSynth::kSampleRate);
  const bool wobbles = vibrato.semitones > 0.0 && count > vibrato_from;
  const double swing = vibrato.semitones / 12.0 * std::log(2.0);
  const double turn = 2.0 * kPi * Vibrato::kRate / SoundSynth::kSampleRate;
  const double turn_sin = std::sin(turn), turn_cos = std::cos(turn);
  double wobble_sin = 0.0, wobble_cos = 1.0;
  auto run = [&](std::size_t from, std::size_t to, auto envelope) {
    for (std::size_t i = from; i < to; ++i) {
      double step = increment;
      if (wobbles && i >= vibrato_from) {
        const double y = swing * wobble_sin;
        step *= 1.0 + y * (1.0 + y * (0.5 + y / 6.0));
        const double next = wobble_sin * turn_cos + wobble_cos * turn_sin;
        wobble_cos = wobble_cos * turn_cos - wobble_sin * turn_sin;
        wobble_sin = next;
      }
      double v = 0.0;
      if constexpr (W == Wave::square) v = phase < duty ? 1.0 : -1.0;
      if constexpr (W == Wave::saw) v = 2.0 * phase - 1.0;
      if constexpr (W == Wave::sine) v = std::sin(2.0 * kPi * phase);
      if constexpr (W == Wave::triangle) v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
      if constexpr (W == Wave::noise) v = held;
      phase += step;
      if (phase >= 1.0) {
        phase -= std::floor(phase);
        if constexpr (W == Wave::noise) held = noise.Next();
      }
      out[i] += static_cast<float>(v * envelope(i) * decayed);
      decayed *= fade;
    }
  };
  auto edges = [&](std::size_t i) {
    double env = 1.0;
    if (i < attack) env = static_cast<double>(i) / attack;
    if (count - i < release) env = std::min(env, static_cast<double>(count - i) / release);
    return env;
  };
  run(0, rise, edges);
  run(rise, fall_from, [](std::size_t) { return 1.0; });
  run(fall_from, count, edges);
  osc.phase = phase;
  osc.held_noise = held;
}

// The channels are summed in single precision: far finer than the 16 bits
// of the clip, and half the memory of a long score while it is made.
std::size_t StepSamples(const Music& m) {
  const double step_seconds = 60.0 / (m.tempo * m.steps_per_beat);
  return static_cast<std::size_t>(std::llround(step_seconds * SoundSynth::kSampleRate));
}

std::vector<float> Render(const Music& m, std::size_t total_steps) {
  const std::size_t step_samples = StepSamples(m);
  std::vector<float> out(total_steps * step_samples, 0.0f);
  std::uint64_t seed = 1;
  for (const Channel& ch : m.channels) {
    Oscillator osc;
    Noise noise(seed++);
    const std::size_t period = ch.steps.size();
    const double fade = ch.decay > 0.0 ? std::exp(-1.0 / (ch.decay * SoundSynth::kSampleRate)) : 1.0;
    std::size_t s = 0;
    while (s < total_steps) {
      const double f = ch.steps[s % period];
      std::size_t length = 1;
      while (s + length < total_steps && ch.steps[(s + length) % period] < 0.0) ++length;
      if (f > 0.0) {
        float* at = out.data() + s * step_samples;
        const std::size_t count = length * step_samples;
        const double level = ch.volume * m.volume;
        const Vibrato vibrato{ch.vibrato};
        switch (ch.wave) {
          case Wave::square:
            RenderNote<Wave::square>(at, count, f, ch.duty, level, fade, vibrato, osc, noise);
            break;
          case Wave::saw:
            RenderNote<Wave::saw>(at, count, f, ch.duty, level, fade, vibrato, osc, noise);
            break;
          case Wave::sine:
            RenderNote<Wave::sine>(at, count, f, ch.duty, level, fade, vibrato, osc, noise);
            break;
          case Wave::triangle:
            RenderNote<Wave::triangle>(at, count, f, ch.duty, level, fade, vibrato, osc, noise);
            break;
          case Wave::noise:
            RenderNote<Wave::noise>(at, count, f, ch.duty, level, fade, vibrato, osc, noise);
            break;
        }
      }
      s += length;
    }
  }
  return out;
}

// --- Reading ---------------------------------------------------------------------
//
// A sound or music block is read through a table of its lines: one row per
// keyword with its usage, its numbers (what each is called in a fault, the
// range it accepts, where it goes) or, for a line that is more than
// numbers, the function that reads it. Faults about a line's numbers come
// from ReadSetting alone.

struct Parsed {
  std::vector<Effect> effects;
  std::vector<Music> music;
};

using Words = std::vector<std::string>;

// Reading one file: the line we are on and where faults go.
struct Reader {
  const SoundSynth::Source& src;
  Parsed& parsed;
  std::vector<std::string>& errors;
  int number = 0;

  void Fail(const std::string& what) { errors.push_back(FileLinePrefix(src.file, number) + what); }

  // Word `i` as a number in [lo, hi]; "WHAT: expected a number from LO to HI" otherwise.
  bool Number(const Words& t, std::size_t i, double lo, double hi, const char* what, double& v) {
    if (i >= t.size() || !ParseNumber(t[i], v) || v < lo || v > hi) {
      std::ostringstream s;
      s << what << ": expected a number from " << lo << " to " << hi;
      Fail(s.str());
      return false;
    }
    return true;
  }
};

template <class>
struct MemberOf;
template <class C, class F>
struct MemberOf<F C::*> {
  using Owner = C;
  using Field = F;
};

// Stores a checked number in a field of the block (whole-number fields take
// its whole part).
template <auto Member>
void Into(typename MemberOf<decltype(Member)>::Owner& owner, double v) {
  owner.*Member = static_cast<typename MemberOf<decltype(Member)>::Field>(v);
}

template <class T>
struct NumberArg {
  const char* what;  // its name in a fault
  double lo, hi;
  void (*store)(T&, double);
};

constexpr std::size_t kAnyCount = static_cast<std::size_t>(-1);

template <class T>
struct SettingRow {
  const char* keyword;
  const char* usage;  // shown when the count of words is wrong
  std::vector<NumberArg<T>> numbers;
  // A line that is not just numbers reads itself; it checks its own count
  // unless `count` is given.
  void (*read)(Reader& r, const Words& t, T& block) = nullptr;
  std::size_t count = kAnyCount;
};

// "a, b, c or d" of the table's keywords, then `more`.
template <class T>
std::string Keywords(const std::vector<SettingRow<T>>& table, const std::string& last) {
  std::string list;
  for (std::size_t i = 0; i < table.size(); ++i) {
    list += i == 0 ? "" : (i + 1 == table.size() && last.empty()) ? " or " : ", ";
    list += table[i].keyword;
  }
  return last.empty() ? list : list + " or " + last;
}

// One line of a block through its table; false when no row has its keyword.
template <class T>
bool ReadSetting(Reader& r, const Words& t, const std::vector<SettingRow<T>>& table, T& block) {
  for (const SettingRow<T>& row : table) {
    if (t[0] != row.keyword) continue;
    const std::size_t count = row.read ? row.count : row.numbers.size();
    if (count != kAnyCount && t.size() - 1 != count) {
      r.Fail(std::string("expected '") + row.usage + "'");
      return true;
    }
    if (row.read) {
      row.read(r, t, block);
      return true;
    }
    for (std::size_t i = 0; i < row.numbers.size(); ++i) {
      const NumberArg<T>& arg = row.numbers[i];
      double v = 0.0;
      if (!r.Number(t, i + 1, arg.lo, arg.hi, arg.what, v)) break;  // the first fault only
      arg.store(block, v);
    }
    return true;
  }
  return false;
}

// --- Sound lines ---

void ReadWave(Reader& r, const Words& t, Effect& e) {
  if (!ParseWave(t[1], e.wave)) {
    r.Fail("unknown wave '" + t[1] + "' (expected square, saw, sine, triangle or noise)");
  }
}

const std::vector<SettingRow<Effect>>& EffectLines() {
  static const std::vector<SettingRow<Effect>> kLines{
      {"wave", "wave square|saw|sine|triangle|noise", {}, ReadWave, 1},
      {"duty", "duty FRACTION", {{"duty", 0.01, 0.99, Into<&Effect::duty>}}},
      {"envelope",
       "envelope ATTACK SUSTAIN DECAY",
       {{"attack", 0.0, kMaxEffectSeconds, Into<&Effect::attack>},
        {"sustain", 0.0, kMaxEffectSeconds, Into<&Effect::sustain>},
        {"decay", 0.0, kMaxEffectSeconds, Into<&Effect::decay>}}},
      {"punch", "punch AMOUNT", {{"punch", 0.0, 1.0, Into<&Effect::punch>}}},
      {"pitch", "pitch HZ", {{"pitch", 1.0, 20000.0, Into<&Effect::pitch>}}},
      {"slide", "slide END_HZ", {{"slide", 1.0, 20000.0, Into<&Effect::slide_to>}}},
      {"vibrato",
       "vibrato SEMITONES RATE_HZ",
       {{"vibrato depth", 0.0, 24.0, Into<&Effect::vibrato_depth>},
        {"vibrato rate", 0.0, 100.0, Into<&Effect::vibrato_rate>}}},
      {"arpeggio",
       "arpeggio FACTOR AT_SECONDS",
       {{"arpeggio factor", 0.01, 100.0, Into<&Effect::arpeggio_factor>},
        {"arpeggio time", 0.0, kMaxEffectSeconds, Into<&Effect::arpeggio_at>}}},
      {"volume", "volume LEVEL", {{"volume", 0.0, 1.0, Into<&Effect::volume>}}},
      {"seed", "seed N", {{"seed", 0.0, 1e9, Into<&Effect::seed>}}},
      {"vary",
       "vary PITCH_FRACTION VOLUME_FRACTION",
       {{"pitch variation", 0.0, 0.5, Into<&Effect::vary_pitch>},
        {"volume variation", 0.0, 1.0, Into<&Effect::vary_volume>}}},
  };
  return kLines;
}

// --- Music lines ---

// A channel's settings, as NAME VALUE pairs after its wave.
struct ChannelSetting {
  const char* name;
  double lo, hi;
  void (*store)(Channel&, double);
  bool square_only;
};

const std::vector<ChannelSetting> kChannelSettings{
    {"duty", 0.01, 0.99, Into<&Channel::duty>, true},
    {"volume", 0.0, 1.0, Into<&Channel::volume>, false},
    {"decay", 0.0, 60.0, Into<&Channel::decay>, false},
    {"vibrato", 0.0, 2.0, Into<&Channel::vibrato>, false},
};

// "pulse duty 0.25 volume 0.3": a new channel. Every pair is checked.
void ReadChannel(Reader& r, const Words& t, Music& m) {
  Channel ch;
  ch.line = r.number;
  ParseWave(t[0], ch.wave);
  if (ch.wave == Wave::triangle) ch.volume = 0.4;
  if ((t.size() - 1) % 2 != 0) {
    r.Fail("expected '" + t[0] + "' followed by pairs such as 'duty 0.25 volume 0.3 decay 0.1'");
  }
  std::vector<const ChannelSetting*> settings;
  for (const ChannelSetting& s : kChannelSettings) {
    if (!s.square_only || ch.wave == Wave::square) settings.push_back(&s);
  }
  for (std::size_t i = 1; i + 1 < t.size(); i += 2) {
    auto it = std::find_if(settings.begin(), settings.end(),
                           [&](const ChannelSetting* s) { return t[i] == s->name; });
    if (it == settings.end()) {
      std::string list;
      for (std::size_t k = 0; k < settings.size(); ++k) {
        list += k == 0 ? "" : k + 1 == settings.size() ? " or " : ", ";
        list += settings[k]->name;
      }
      r.Fail("unknown channel setting '" + t[i] + "' (expected " + list + ")");
      continue;
    }
    double v = 0.0;
    if (r.Number(t, i + 1, (*it)->lo, (*it)->hi, (*it)->name, v)) (*it)->store(ch, v);
  }
  m.channels.push_back(ch);
}

// "| C4 - E4 . |": steps for the last channel. A wrong step is reported and
// rests, so the others keep their places.
void ReadNotes(Reader& r, const Words& t, Music& m) {
  if (m.channels.empty()) {
    r.Fail("notes before any channel (start one with 'pulse', 'triangle' or 'noise')");
    return;
  }
  Channel& ch = m.channels.back();
  for (std::string step : t) {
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
    } else if (const double f = SoundSynth::NoteFrequency(step); f > 0.0) {
      ch.steps.push_back(f);
    } else {
      r.Fail("'" + step +
             "' is not a note (expected a name such as C4, F#3 or Bb5, '-' to hold, '.' to rest" +
             (ch.wave == Wave::noise ? std::string(", 'x' for a hit") : std::string()) + ")");
      ch.steps.push_back(0.0);
    }
  }
}

const std::vector<SettingRow<Music>>& MusicLines() {
  static const std::vector<SettingRow<Music>> kLines{
      {"tempo", "tempo BEATS_PER_MINUTE", {{"tempo", 20.0, 600.0, Into<&Music::tempo>}}},
      {"steps_per_beat", "steps_per_beat N", {{"steps_per_beat", 1.0, 16.0, Into<&Music::steps_per_beat>}}},
      {"volume", "volume LEVEL", {{"volume", 0.0, 1.0, Into<&Music::volume>}}},
      {"pulse", "", {}, ReadChannel},
      {"triangle", "", {}, ReadChannel},
      {"noise", "", {}, ReadChannel},
  };
  return kLines;
}

// "sound NAME" or "music NAME" starts a block.
void BeginBlock(Reader& r, const Words& t, bool& in_effect, bool& in_music) {
  in_effect = in_music = false;
  if (t.size() != 2) {
    r.Fail("expected '" + t[0] + " NAME'");
    return;
  }
  if (t[0] == "sound") {
    Effect e;
    e.file = r.src.file;
    e.line = r.number;
    e.name = t[1];
    r.parsed.effects.push_back(e);
    in_effect = true;
  } else {
    Music m;
    m.file = r.src.file;
    m.line = r.number;
    m.name = t[1];
    r.parsed.music.push_back(m);
    in_music = true;
  }
}

void ParseFile(const SoundSynth::Source& src, Parsed& parsed, std::vector<std::string>& errors) {
  Reader r{src, parsed, errors};
  bool in_effect = false;
  bool in_music = false;
  std::istringstream in(src.text);
  std::string raw;
  while (std::getline(in, raw)) {
    ++r.number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const Words t = Tokens(raw);
    if (t.empty()) continue;
    const std::string& word = t[0];
    if (word == "sound" || word == "music") {
      BeginBlock(r, t, in_effect, in_music);
    } else if (in_effect) {
      if (!ReadSetting(r, t, EffectLines(), parsed.effects.back())) {
        r.Fail("unknown sound line '" + word + "' (expected " + Keywords(EffectLines(), "") + ")");
      }
    } else if (in_music) {
      if (word[0] == '|') {
        ReadNotes(r, t, parsed.music.back());
      } else if (!ReadSetting(r, t, MusicLines(), parsed.music.back())) {
        r.Fail("unknown music line '" + word + "' (expected " +
               Keywords(MusicLines(), "a '|' line of notes") + ")");
      }
    } else {
      r.Fail("expected 'sound NAME' or 'music NAME', not '" + word + "'");
    }
  }
}

// --- Making the clips ---
//
// Every block is checked here, at load; what passes becomes a clip that
// knows its length and renders its samples the first time they are asked for.

std::optional<AudioClip> MakeEffect(const Effect& e, std::vector<std::string>& errors) {
  const double total = e.attack + e.sustain + e.decay;
  if (total <= 0.0 || total > kMaxEffectSeconds) {
    errors.push_back(FileLinePrefix(e.file, e.line) + "sound '" + e.name + "' lasts " +
                     std::to_string(total) + " s; its envelope must last more than 0 and at most 10 s");
    return std::nullopt;
  }
  AudioClip clip;
  clip.name = e.name;
  clip.sample_rate = SoundSynth::kSampleRate;
  clip.pitch_variation = static_cast<float>(e.vary_pitch);
  clip.volume_variation = static_cast<float>(e.vary_volume);
  clip.RenderOnFirstUse(EffectSamples(e), [e] { return ToPcm(Synthesize(e)); });
  return clip;
}

// Channels repeat to the longest one's length, so each must fit it a whole
// number of times.
std::set<std::string>& MusicNames() {
  static std::set<std::string> names;
  return names;
}

std::optional<AudioClip> MakeMusic(const Music& m, std::vector<std::string>& errors) {
  MusicNames().insert(m.name);
  std::size_t longest = 0;
  for (const Channel& ch : m.channels) longest = std::max(longest, ch.steps.size());
  if (longest == 0) {
    errors.push_back(FileLinePrefix(m.file, m.line) + "music '" + m.name + "' has no notes");
    return std::nullopt;
  }
  bool ok = true;
  for (const Channel& ch : m.channels) {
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
  if (!ok) return std::nullopt;
  AudioClip clip;
  clip.name = m.name;
  clip.sample_rate = SoundSynth::kSampleRate;
  clip.RenderOnFirstUse(longest * StepSamples(m), [m, longest] { return ToPcm(Render(m, longest)); });
  return clip;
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

bool SoundSynth::IsMusic(const std::string& clip_name) { return MusicNames().count(clip_name) > 0; }

std::vector<AudioClip> SoundSynth::Read(const std::vector<Source>& sources,
                                        std::vector<std::string>& errors) {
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
    if (!fresh)
      errors.push_back(FileLinePrefix(file, line) + "'" + name + "' is already defined at " + it->second);
    return fresh;
  };
  for (const Effect& e : parsed.effects) {
    if (!claim(e.name, e.file, e.line)) continue;
    if (auto clip = MakeEffect(e, errors)) clips.push_back(std::move(*clip));
  }
  for (const Music& m : parsed.music) {
    if (!claim(m.name, m.file, m.line)) continue;
    if (auto clip = MakeMusic(m, errors)) clips.push_back(std::move(*clip));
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
