#pragma once
// The multimedia services the game calls: wave effects played from a WAV image in memory, and
// MIDI music through a sequencer-like device that posts a completion notice to a window when a
// tune has played to its end.
//
// Effects: one plays at a time; a new effect cuts the one before. Music: a file is opened as a
// device (an id > 0), played with a window to notify, stopped and closed; a closed device is gone
// and its file must be opened again before it can play. When a tune ends by itself the window
// gets MM_MCINOTIFY with wParam MCI_NOTIFY_SUCCESSFUL and lParam the device id. Stopping or
// closing a device posts nothing.
//
// Every call may come from any thread. When no sound device can be opened everything plays
// silently (tunes end at once) and one line says so on the debug output.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace plat {

class AudioBackend;

using MciDeviceId = std::uint32_t;
using MciError = std::uint32_t;

constexpr std::uint32_t MM_MCINOTIFY = 0x3B9;
constexpr std::uintptr_t MCI_NOTIFY_SUCCESSFUL = 1;

constexpr MciError MCIERR_BASE = 256;
constexpr MciError MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;
constexpr MciError MCIERR_DEVICE_OPEN = MCIERR_BASE + 9;
constexpr MciError MCIERR_CANNOT_LOAD_DRIVER = MCIERR_BASE + 10;
constexpr MciError MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
constexpr MciError MCIERR_INVALID_FILE = MCIERR_BASE + 40;

// Delivers a completion notice to a window. The window layer installs one that posts the message
// to the window's queue; `window` is the value given to MciPlay. Called on the audio thread.
using MciNotifyPoster =
    std::function<void(void* window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)>;
void SetMciNotifyPoster(MciNotifyPoster poster);

// Plays a whole WAV file image asynchronously (the data is copied). No default sound stands in
// for a missing one: answers false, playing nothing, when the data is no playable WAV.
bool PlayWaveFromMemory(const void* wave, std::size_t size);

// Opens a MIDI file as a sequencer device. MCIERR_DEVICE_OPEN when that file is open already
// (the device is left as it is), MCIERR_FILE_NOT_FOUND, or MCIERR_INVALID_FILE.
MciError MciOpenSequencer(const char* path, MciDeviceId* device);
// Plays the device from its start; `notifyWindow` (may be null) gets the completion notice.
MciError MciPlay(MciDeviceId device, void* notifyWindow);
MciError MciStop(MciDeviceId device);
MciError MciClose(MciDeviceId device);

// Replaces the backend for the whole process (tests); null restores the default, which plays
// through the sound device. Devices open on the previous backend are forgotten.
void SetAudioBackend(AudioBackend* backend);

}  // namespace plat
