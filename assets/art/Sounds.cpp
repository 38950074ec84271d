/*
 * Synthesises the sound effects and encodes them as WAV data. Each effect function creates a Mix
 * of fixed length, adds tones, noise and drums at chosen times, and returns the bytes from Wav.
 * Parts add to the same sample buffer, so they may overlap and their order does not matter.
 * EncodeWav scales the finished sum, and Effects lists the functions by name.
 */
#include "assets/art/Sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "assets/art/Noise.h"

namespace art {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

enum class Wave { Sine, Triangle, Square, Saw };

double Oscillator(Wave wave, double phase) {
  // Phase counts whole cycles, and only its fraction matters, so it can grow without limit during
  // a tone. The triangle starts at its peak of 1 and reaches -1 at half a cycle.
  double t = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * t);
    case Wave::Triangle:
      return 4 * std::abs(t - 0.5) - 1;
    case Wave::Square:
      return t < 0.5 ? 1 : -1;
    case Wave::Saw:
      return 2 * t - 1;
  }
  return 0;
}

// Note 69 is 440 Hz and every 12 notes double the frequency, so 81 gives 880 and 57 gives 220.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A sound built up in seconds.
class Mix {
 public:
  explicit Mix(double seconds) : m_samples(static_cast<size_t>(seconds * kSampleRate), 0.0) {}

  // A tone from `start` lasting `length`, gliding from f0 to f1, with a quick attack and an
  // exponential decay (`decay` = seconds to fall by e).
  void Tone(double start, double length, double f0, double f1, Wave wave, double gain, double decay,
            double attack = 0.005) {
    // Phase is summed sample by sample because the frequency changes during a glide; multiplying
    // the current frequency by the time would bend the pitch wrongly.
    double phase = 0;
    Each(start, length, [&](double t, double& out) {
      double f = f0 + (f1 - f0) * (t / length);
      phase += f / kSampleRate;
      // Three factors shape the tone: a linear attack, the decay, and a linear release over the
      // last 10 ms. The release brings the level close to zero, so a tone with a slow decay does
      // not end in a click.
      double env = std::min(1.0, t / attack) * std::exp(-t / decay) * std::min(1.0, (length - t) / 0.01);
      out += gain * env * Oscillator(wave, phase);
    });
  }

  // A metallic strike: a few inharmonic partials that die quickly.
  void Clink(double start, double f, double gain) {
    // Higher partials are weaker and die sooner: the decays are 0.08, 0.04 and about 0.027
    // seconds. A strike at 2100 Hz also sounds at 5796 and 11340 Hz.
    const double ratios[] = {1.0, 2.76, 5.4};
    for (int i = 0; i < 3; ++i)
      Tone(start, 0.35, f * ratios[i], f * ratios[i], Wave::Sine, gain / (i + 1), 0.08 / (i + 1));
  }

  // Noise through a low-pass filter whose cutoff moves from c0 to c1 (Hz), with a bell-shaped
  // swell.
  void Whoosh(double start, double length, double c0, double c1, double gain, std::uint32_t seed) {
    Rng rng(seed);
    double low = 0, band = 0;
    Each(start, length, [&](double t, double& out) {
      double x = t / length;
      double cutoff = c0 + (c1 - c0) * x;
      // The weight of a one-pole filter, recomputed for each sample as the cutoff moves. A low
      // cutoff makes k small, so the output follows the noise slowly and sounds dull.
      double k = 1 - std::exp(-kTwoPi * cutoff / kSampleRate);
      double white = rng.Unit() * 2 - 1;
      low += k * (white - low);
      band += k * (low - band);
      // Subtracting half of the twice-filtered signal thins out the lowest rumble.
      out += gain * std::sin(std::numbers::pi * x) * (low - band * 0.5) * 3;
    });
  }

  // A drum: a falling sine thump and a burst of noise.
  void Drum(double start, double gain, std::uint32_t seed) {
    Tone(start, 0.3, 110, 45, Wave::Sine, gain, 0.09);
    Rng rng(seed);
    Each(start, 0.08, [&](double t, double& out) { out += gain * 0.5 * (rng.Unit() * 2 - 1) * std::exp(-t / 0.02); });
  }

  // A noise burst of 12 ms with a short, quiet square tone beneath it. The seed fixes the noise,
  // so clicks with different seeds differ slightly.
  void Click(double start, double gain, std::uint32_t seed) {
    Rng rng(seed);
    Each(start, 0.012, [&](double t, double& out) { out += gain * (rng.Unit() * 2 - 1) * std::exp(-t / 0.003); });
    Tone(start, 0.02, 1800, 1500, Wave::Square, gain * 0.3, 0.006);
  }

  void Arpeggio(double start, const std::vector<int>& notes, double step, Wave wave, double gain, double hold) {
    // Notes start one step apart but each lasts for hold, so they ring into each other when hold
    // is longer than step.
    for (size_t i = 0; i < notes.size(); ++i) {
      Tone(start + i * step, hold, NoteHz(notes[i]), NoteHz(notes[i]), wave, gain, hold / 3);
    }
  }

  Bytes Wav() const { return EncodeWav(m_samples); }

 private:
  template <typename Fn>
  void Each(double start, double length, Fn fn) {
    // The time passed to fn is relative to start, which must not be negative because it becomes an
    // unsigned index. Samples past the end of the buffer are dropped: a 0.35-second strike at 0.17
    // in a 0.5-second mix loses its last 0.02 seconds.
    size_t first = static_cast<size_t>(start * kSampleRate);
    size_t count = static_cast<size_t>(length * kSampleRate);
    for (size_t i = 0; i < count && first + i < m_samples.size(); ++i)
      fn(static_cast<double>(i) / kSampleRate, m_samples[first + i]);
  }

  std::vector<double> m_samples;
};

Bytes Explore() {
  Mix m(0.45);
  m.Tone(0, 0.4, NoteHz(76), NoteHz(76), Wave::Sine, 0.5, 0.15);
  m.Tone(0.07, 0.38, NoteHz(83), NoteHz(83), Wave::Sine, 0.4, 0.14);
  m.Tone(0, 0.3, NoteHz(88), NoteHz(88), Wave::Triangle, 0.1, 0.05);
  return m.Wav();
}

// Two low buzzes, the second starting at the pitch where the first ended. The decay is much longer
// than the notes, so they stay nearly level.
Bytes Error() {
  Mix m(0.36);
  m.Tone(0, 0.14, 110, 104, Wave::Square, 0.35, 0.5);
  m.Tone(0.18, 0.16, 104, 98, Wave::Square, 0.35, 0.5);
  return m.Wav();
}

Bytes NewMessage() {
  Mix m(0.5);
  m.Tone(0, 0.3, NoteHz(88), NoteHz(88), Wave::Triangle, 0.4, 0.12);
  m.Tone(0.12, 0.36, NoteHz(95), NoteHz(95), Wave::Triangle, 0.4, 0.14);
  return m.Wav();
}

Bytes FoundRes() {
  Mix m(0.7);
  m.Arpeggio(0, {72, 76, 79, 84, 88}, 0.07, Wave::Triangle, 0.35, 0.35);
  // Over the end of the run, notes 96, 99 and 102 twinkle twice; the last one stops at 0.645,
  // inside the 0.7 seconds.
  for (int i = 0; i < 6; ++i)
    m.Tone(0.3 + i * 0.045, 0.12, NoteHz(96 + (i % 3) * 3), NoteHz(96 + (i % 3) * 3), Wave::Sine, 0.12, 0.04);
  return m.Wav();
}

Bytes TradeResult() {
  Mix m(0.5);
  m.Clink(0, 2100, 0.5);
  m.Clink(0.1, 2500, 0.45);
  m.Clink(0.17, 2300, 0.35);
  return m.Wav();
}

Bytes CellClaimed() {
  Mix m(0.8);
  m.Arpeggio(0, {60, 64, 67, 72}, 0.09, Wave::Square, 0.16, 0.45);
  // The bass moves at half the speed of the melody, so its second note falls together with the
  // melody's third.
  m.Arpeggio(0, {48, 55}, 0.18, Wave::Triangle, 0.3, 0.5);
  return m.Wav();
}

Bytes CellAttacked() {
  Mix m(0.75);
  m.Drum(0, 0.9, 1);
  m.Drum(0.16, 0.7, 2);
  m.Drum(0.4, 1.0, 3);
  m.Clink(0.42, 1500, 0.2);
  return m.Wav();
}

Bytes Discovery() {
  Mix m(1.0);
  m.Tone(0, 0.6, 400, 1200, Wave::Sine, 0.2, 0.5, 0.1);
  m.Arpeggio(0.25, {79, 83, 86, 91}, 0.08, Wave::Triangle, 0.3, 0.5);
  return m.Wav();
}

Bytes Warning() {
  Mix m(0.6);
  // Alternates 880 and 660 Hz, with 10 ms of silence between the notes.
  for (int i = 0; i < 4; ++i) m.Tone(i * 0.14, 0.13, i % 2 ? 660 : 880, i % 2 ? 660 : 880, Wave::Triangle, 0.4, 1.0);
  return m.Wav();
}

Bytes Praise() {
  Mix m(0.9);
  // All four notes start at once and form a chord, with a slower attack than the default to soften
  // the onset.
  for (int note : {67, 71, 74, 79}) m.Tone(0, 0.85, NoteHz(note), NoteHz(note), Wave::Sine, 0.22, 0.35, 0.02);
  m.Tone(0, 0.3, NoteHz(91), NoteHz(91), Wave::Triangle, 0.1, 0.1);
  return m.Wav();
}

Bytes BuiltItem() {
  Mix m(0.55);
  m.Clink(0, 900, 0.6);
  m.Drum(0, 0.3, 4);
  m.Clink(0.22, 1000, 0.6);
  m.Drum(0.22, 0.3, 5);
  return m.Wav();
}

Bytes CaravanStop() {
  Mix m(0.6);
  // Each knock falls in pitch and starts 60 Hz below the one before: 500 to 380, 440 to 320, 380
  // to 260. CaravanStart mirrors this with rising knocks.
  for (int i = 0; i < 3; ++i) m.Tone(i * 0.13, 0.08, 500 - i * 60, 380 - i * 60, Wave::Triangle, 0.5, 0.03);
  m.Tone(0.3, 0.28, NoteHz(55), NoteHz(52), Wave::Sine, 0.4, 0.15);
  return m.Wav();
}

Bytes WhooshLow() {
  Mix m(0.6);
  m.Whoosh(0, 0.6, 150, 700, 0.9, 11);
  return m.Wav();
}

Bytes Teletype() {
  Mix m(0.7);
  Rng rng(21);
  double t = 0;
  // The gaps vary from 35 to 85 ms, so the number of clicks follows from the draws; the fixed seed
  // makes the rhythm the same each time. Stopping at 0.65 leaves room for the last click's 20 ms.
  for (int i = 0; t < 0.65; ++i) {
    m.Click(t, 0.5, 100 + static_cast<std::uint32_t>(i));
    t += 0.035 + rng.Unit() * 0.05;
  }
  return m.Wav();
}

Bytes WhooshIn() {
  Mix m(0.35);
  m.Whoosh(0, 0.35, 300, 3500, 0.8, 12);
  return m.Wav();
}

Bytes WhooshOut() {
  Mix m(0.35);
  m.Whoosh(0, 0.35, 3500, 300, 0.8, 13);
  return m.Wav();
}

Bytes Spy() {
  Mix m(0.8);
  m.Tone(0, 0.35, NoteHz(57), NoteHz(57), Wave::Triangle, 0.45, 0.3);
  m.Tone(0.3, 0.45, NoteHz(60), NoteHz(59), Wave::Triangle, 0.45, 0.3);
  // A steady drone, an octave below the first note, holds the two phrases together.
  m.Tone(0, 0.75, NoteHz(45), NoteHz(45), Wave::Sine, 0.3, 0.5);
  return m.Wav();
}

Bytes CaravanStart() {
  Mix m(0.6);
  for (int i = 0; i < 3; ++i) m.Tone(i * 0.11, 0.08, 380 + i * 60, 500 + i * 60, Wave::Triangle, 0.45, 0.03);
  m.Arpeggio(0.3, {62, 69}, 0.1, Wave::Triangle, 0.3, 0.25);
  return m.Wav();
}

Bytes GoalReached() {
  Mix m(1.4);
  m.Arpeggio(0, {60, 64, 67}, 0.12, Wave::Square, 0.15, 0.2);
  // After the short run, the chord, the bass and the drum all enter at 0.38. The chord's gain is
  // low because four square waves add up.
  for (int note : {72, 76, 79, 84}) m.Tone(0.38, 0.95, NoteHz(note), NoteHz(note), Wave::Square, 0.09, 0.5, 0.01);
  m.Tone(0.38, 0.95, NoteHz(48), NoteHz(48), Wave::Triangle, 0.35, 0.5);
  m.Drum(0.38, 0.5, 6);
  return m.Wav();
}

}  // namespace

Bytes EncodeWav(const std::vector<double>& samples) {
  double peak = 0;
  for (double s : samples) peak = std::max(peak, std::abs(s));
  // The loudest sample is brought to 0.8 of full scale, so gains within an effect set only the
  // balance between its parts, not the final loudness. Silent or empty input gets scale 0 and
  // avoids a division by zero.
  double scale = peak > 0 ? 0.8 / peak : 0;
  Bytes out;
  std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own 8 bytes: 4 for the WAVE tag, 24 for the format chunk and 8
  // for the data header make 36.
  PutLe32(out, 36 + dataSize);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe32(out, 16);
  PutLe16(out, 1);  // PCM
  PutLe16(out, 1);  // mono
  PutLe32(out, kSampleRate);
  PutLe32(out, kSampleRate * 2);
  PutLe16(out, 2);
  PutLe16(out, 16);
  PutTag(out, "data");
  PutLe32(out, dataSize);
  for (double s : samples) {
    // A peak of 2.0 gives scale 0.4, so a sample of 1.0 is stored as 13107.
    auto value = static_cast<std::int16_t>(std::lround(std::clamp(s * scale, -1.0, 1.0) * 32767));
    PutLe16(out, static_cast<std::uint16_t>(value));
  }
  return out;
}

const std::vector<SoundSpec>& Effects() {
  // Holds the functions themselves, so building the list renders no sound.
  static const std::vector<SoundSpec> list = {
      {"Explore", Explore},
      {"Error", Error},
      {"NewMessage", NewMessage},
      {"FoundRes", FoundRes},
      {"TradeResult", TradeResult},
      {"CellClaimed", CellClaimed},
      {"CellAttacked", CellAttacked},
      {"Discovery", Discovery},
      {"Warning", Warning},
      {"Praise", Praise},
      {"BuiltItem", BuiltItem},
      {"CaravanStop", CaravanStop},
      {"WhooshLow", WhooshLow},
      {"Teletype", Teletype},
      {"WhooshIn", WhooshIn},
      {"WhooshOut", WhooshOut},
      {"Spy", Spy},
      {"CaravanStart", CaravanStart},
      {"GoalReached", GoalReached},
  };
  return list;
}

}  // namespace art
