/*
 * Composes pieces of music from a seed and writes them out as MIDI file bytes. ComposeTune draws
 * tempo, key, chord loop and two melody phrases from one Rng, lays accompaniment and then melody
 * into a MidiTrack, and calls File. Events may be added in any order: File sorts them by tick,
 * then by an order number (tempo 0, programs and controllers 1, note-offs 2, note-ons 3). The
 * random draws form one sequence, so adding or moving one changes what follows.
 */
#include "assets/art/Music.h"

#include <algorithm>

#include "assets/art/Noise.h"

namespace art {
namespace {

constexpr int kTicks = 96;  // per quarter note
constexpr int kBar = kTicks * 4;

void PutBe32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Writes seven bits per byte, highest group first, with the top bit set on each byte but the last.
// 384 is 3 * 128 + 0 and becomes 83 00 in hex; five bytes are enough for 32 bits.
void PutVarLen(Bytes& out, std::uint32_t v) {
  std::uint8_t bytes[5];
  int n = 0;
  bytes[n++] = v & 0x7F;
  while (v >>= 7) bytes[n++] = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
  while (n) out.push_back(bytes[--n]);
}

// Instruments per tune (General MIDI programs): melody, pad, bass, broken chords; and whether a
// light hand percussion keeps time.
struct Band {
  int melody, pad, bass, arpeggio;
  bool percussion;
};
// ComposeTune picks the row by seed % 9, so the seeds 101 to 109 get nine different bands. Adding
// a row deals the bands out anew.
constexpr Band kBands[] = {{73, 48, 32, 46, true}, {46, 89, 43, 0, false}, {68, 49, 32, 24, true},
                           {0, 52, 42, 46, false}, {75, 48, 45, 8, true},  {24, 89, 32, 46, true},
                           {71, 50, 43, 0, false}, {8, 91, 32, 24, true},  {74, 48, 42, 46, false}};
// Channels count from 0 here, so 9 is General MIDI's channel 10, where the key selects a drum
// instead of a pitch.
constexpr int kPercussionChannel = 9;
constexpr int kBassDrum = 36, kShaker = 70, kTambourine = 54;

// Scale steps of the major pentatonic, and the chord loops the tunes walk through (degrees of the
// major scale: I, ii, iii, IV, V, vi).
constexpr int kPentatonic[] = {0, 2, 4, 7, 9};
constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kLoops[][4] = {{0, 5, 3, 4}, {0, 3, 4, 0}, {5, 3, 0, 4}, {0, 4, 5, 3}, {3, 0, 4, 5}};

int ChordRoot(int degree) { return kMajor[degree]; }
bool Minor(int degree) { return degree == 1 || degree == 2 || degree == 5; }

struct Phrase {
  std::vector<std::pair<int, int>> notes;  // (pentatonic index or -1 for a rest, length in ticks)
};

// A four-bar melody: a walk over the pentatonic scale in rhythms of quarters, eighth pairs and
// halves, ending each two bars on a long note.
Phrase MakePhrase(Rng& rng) {
  Phrase p;
  int pitch = 5 + rng.Range(0, 4);
  for (int bar = 0; bar < 4; ++bar) {
    int used = 0;
    bool cadence = bar % 2 == 1;
    while (used < kBar) {
      int left = kBar - used;
      int length;
      if (cadence && used >= kBar / 2) {
        length = left;
      } else {
        const int choices[] = {kTicks, kTicks, kTicks / 2, kTicks * 2};
        length = std::min(left, choices[rng.Range(0, 3)]);
      }
      int move = rng.Range(-2, 2);
      pitch = std::clamp(pitch + move, 2, 11);
      bool rest = !cadence && rng.Chance(0.08);
      p.notes.push_back({rest ? -1 : pitch, length});
      // An eighth brings a second one with it, so `used` moves in whole quarters and the bar fills
      // to exactly 384 ticks. Without the pair, a lone eighth would push later notes off the beat.
      if (length == kTicks / 2 && used + kTicks <= kBar) {
        pitch = std::clamp(pitch + (rng.Chance(0.5) ? 1 : -1), 2, 11);
        p.notes.push_back({pitch, kTicks / 2});
        length = kTicks;
      }
      used += length;
    }
  }
  return p;
}

// Index 5 is the root an octave up: root 60 and index 7 give 60 + 12 + 4 = 76. Rests (-1) must be
// filtered out by the caller.
int PentatonicKey(int root, int index) { return root + 12 * (index / 5) + kPentatonic[index % 5]; }

}  // namespace

void MidiTrack::Add(std::uint32_t tick, int order, Bytes data) { m_events.push_back({tick, order, std::move(data)}); }

// MIDI stores tempo as microseconds per quarter note in three bytes: 100 bpm gives 600000, or 09
// 27 C0 in hex. A bpm below 4 would not fit.
void MidiTrack::Tempo(std::uint32_t tick, int bpm) {
  std::uint32_t micros = 60000000u / static_cast<std::uint32_t>(bpm);
  Add(tick, 0,
      {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(micros >> 16), static_cast<std::uint8_t>(micros >> 8),
       static_cast<std::uint8_t>(micros)});
}

void MidiTrack::Program(std::uint32_t tick, int channel, int program) {
  Add(tick, 1, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)});
}

void MidiTrack::Controller(std::uint32_t tick, int channel, int controller, int value) {
  Add(tick, 1,
      {static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(controller),
       static_cast<std::uint8_t>(value)});
}

// Adds the note-on and its note-off together. At an equal tick the off sorts first, so repeating a
// key does not silence the new note at once. For the same reason `length` must be above 0, or the
// off would come before its own on.
void MidiTrack::Note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity) {
  key = std::clamp(key, 0, 127);
  Add(tick, 3,
      {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity)});
  Add(tick + length, 2, {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(key), 0});
}

Bytes MidiTrack::File() const {
  std::vector<Event> events = m_events;
  // The sort is stable, so events with equal tick and order keep the order of the calls. Sorting
  // also keeps the delta times below from going negative.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  Bytes track;
  std::uint32_t now = 0;
  for (const Event& e : events) {
    PutVarLen(track, e.tick - now);
    now = e.tick;
    track.insert(track.end(), e.data.begin(), e.data.end());
  }
  // The track ends a quarter note after its last event.
  PutVarLen(track, kTicks);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  Bytes out;
  PutTag(out, "MThd");
  PutBe32(out, 6);
  // Format 0, one track, ticks per quarter note.
  out.insert(out.end(), {0x00, 0x00, 0x00, 0x01, static_cast<std::uint8_t>(m_division >> 8),
                         static_cast<std::uint8_t>(m_division)});
  PutTag(out, "MTrk");
  PutBe32(out, static_cast<std::uint32_t>(track.size()));
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

const std::vector<TuneSpec>& Tunes() {
  static const std::vector<TuneSpec> list = {
      {"Intro", 60, 101}, {"Back1", 50, 102}, {"Back2", 45, 103}, {"Back3", 55, 104}, {"Story", 90, 105},
      {"Back4", 40, 106}, {"Back5", 60, 107}, {"Back6", 50, 108}, {"Back7", 70, 109},
  };
  return list;
}

Bytes ComposeTune(const TuneSpec& tune) {
  Rng rng(tune.seed * 2654435761u);
  const Band& band = kBands[tune.seed % (sizeof kBands / sizeof kBands[0])];
  int bpm = 80 + rng.Range(0, 28);
  int root = 57 + rng.Range(0, 7);  // melody key root around A3..E4
  const int* loop = kLoops[rng.Range(0, 4)];
  // A bar of four beats lasts 240 / bpm seconds: 60 seconds at 100 bpm give 25 bars, cut to 24 so
  // that the chord loop ends whole.
  int bars = std::max(8, tune.seconds * bpm / 240);
  bars -= bars % 4;

  MidiTrack track(kTicks);
  track.Tempo(0, bpm);
  track.Program(0, 0, band.melody);
  track.Program(0, 1, band.pad);
  track.Program(0, 2, band.bass);
  track.Program(0, 3, band.arpeggio);
  track.Controller(0, 3, 7, 60);
  track.Controller(0, 3, 91, 70);
  track.Controller(0, 0, 7, 100);
  track.Controller(0, 1, 7, 70);
  track.Controller(0, 2, 7, 90);
  track.Controller(0, 0, 91, 60);
  track.Controller(0, 1, 91, 80);

  Phrase a = MakePhrase(rng), b = MakePhrase(rng);
  const Phrase* form[] = {&a, &a, &b, &a};
  for (int bar = 0; bar < bars; ++bar) {
    std::uint32_t start = static_cast<std::uint32_t>(bar * kBar);
    int degree = loop[bar % 4];
    int chordRoot = root - 12 + ChordRoot(degree);
    int third = chordRoot + (Minor(degree) ? 3 : 4);
    bool outro = bar >= bars - 1;
    // The notes stop 4 ticks early, leaving a small gap before the next chord.
    for (int key : {chordRoot, third, chordRoot + 7}) track.Note(start, kBar - 4, 1, key, outro ? 50 : 60);
    int bass = chordRoot - 12;
    track.Note(start, kTicks * 2 - 8, 2, bass, 80);
    track.Note(start + kTicks * 2, kTicks * 2 - 8, 2, rng.Chance(0.5) ? bass + 7 : bass, 70);
    // From the third bar on, broken chords in eighths in every other four-bar section.
    if (bar >= 2 && !outro && (bar / 4) % 2 == 1) {
      // Two octaves of the chord, going up and back: a major chord on 48 gives 60, 64, 67, 64, 72,
      // 67, 64, 67.
      const int pattern[8] = {chordRoot + 12, third + 12,     chordRoot + 19, third + 12,
                              chordRoot + 24, chordRoot + 19, third + 12,     chordRoot + 19};
      for (int i = 0; i < 8; ++i) {
        track.Note(start + static_cast<std::uint32_t>(i * kTicks / 2), kTicks / 2 - 4, 3, pattern[i],
                   42 + (i % 2 ? 0 : 8));
      }
    }
    if (band.percussion && bar >= 2 && !outro) {
      track.Note(start, kTicks / 2, kPercussionChannel, kBassDrum, 52);
      track.Note(start + kTicks * 2, kTicks / 2, kPercussionChannel, kBassDrum, 40);
      for (int i = 0; i < 8; ++i) {
        track.Note(start + static_cast<std::uint32_t>(i * kTicks / 2), kTicks / 4, kPercussionChannel, kShaker,
                   i % 2 ? 26 : 36);
      }
      if (bar % 4 == 3) track.Note(start + kTicks * 3, kTicks / 2, kPercussionChannel, kTambourine, 40);
    }
  }
  // Melody: the phrases in the form A A B A, repeated, after two bars of accompaniment.
  std::uint32_t tick = 2 * kBar;
  std::uint32_t end = static_cast<std::uint32_t>((bars - 1) * kBar);
  for (int round = 0; tick < end; ++round) {
    const Phrase& phrase = *form[round % 4];
    // Only whether `lift` is zero matters below: rounds 4 to 7 raise the melody by two pentatonic
    // steps, not by 5.
    int lift = (round / 4) % 2 ? 5 : 0;  // the second time round sits higher
    for (const auto& [index, length] : phrase.notes) {
      // Notes do not cross bar lines and `end` is one, so the melody stops just where the closing
      // bar begins.
      if (tick >= end) break;
      if (index >= 0) {
        int velocity = 70 + rng.Range(0, 20);
        track.Note(tick, static_cast<std::uint32_t>(length) - 6, 0,
                   PentatonicKey(root, std::min(index + (lift ? 2 : 0), 14)), velocity);
      }
      tick += static_cast<std::uint32_t>(length);
    }
  }
  // A closing chord on the tonic.
  std::uint32_t last = static_cast<std::uint32_t>((bars - 1) * kBar);
  track.Note(last, kBar, 0, root + 12, 80);
  return track.File();
}

}  // namespace art
