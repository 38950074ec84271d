#pragma once
// The game's tunes: generated from a seed as Standard MIDI Files (format 0, one track) for a
// General MIDI synthesiser.
#include <string>
#include <vector>

#include "assets/art/Encode.h"
#include "assets/art/Sounds.h"

namespace art {

struct TuneSpec {
  const char* name;  // file base name in Sound/
  int seconds;       // length aimed at
  std::uint32_t seed;
};

const std::vector<TuneSpec>& Tunes();

// Composes a tune; the same spec gives the same bytes.
Bytes ComposeTune(const TuneSpec& tune);

// One track of timed MIDI events, written as a format-0 file.
class MidiTrack {
 public:
  explicit MidiTrack(int ticksPerQuarter) : m_division(ticksPerQuarter) {}
  void Tempo(std::uint32_t tick, int bpm);
  void Program(std::uint32_t tick, int channel, int program);
  void Controller(std::uint32_t tick, int channel, int controller, int value);
  void Note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity);
  Bytes File() const;

 private:
  struct Event {
    std::uint32_t tick;
    int order;  // note-offs before note-ons at the same tick
    Bytes data;
  };
  void Add(std::uint32_t tick, int order, Bytes data);

  int m_division;
  std::vector<Event> m_events;
};

}  // namespace art
