/*
 * Converts between host integers and big-endian bytes by shifting, so the result does not depend
 * on the host's byte order. Fixed-point numbers pass through the 32-bit functions as signed
 * values.
 */
#include "net/WireCodec.h"

std::uint32_t GetBE32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

std::uint16_t GetBE16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// The cast to signed comes before the scaling: the bytes FF FF FF 9C give -100 and so -1.0.
double GetFixed(const std::uint8_t* p) { return static_cast<std::int32_t>(GetBE32(p)) * 0.01; }

std::uint32_t GetBE32At(const std::uint8_t* buffer, int offset) { return GetBE32(buffer + offset); }
std::uint16_t GetBE16At(const std::uint8_t* buffer, int offset) { return GetBE16(buffer + offset); }
double GetFixedAt(const std::uint8_t* buffer, int offset) { return GetFixed(buffer + offset); }

void PutBE32At(std::uint32_t value, std::uint8_t* buffer, int offset) {
  buffer[offset] = static_cast<std::uint8_t>(value >> 24);
  buffer[offset + 1] = static_cast<std::uint8_t>(value >> 16);
  buffer[offset + 2] = static_cast<std::uint8_t>(value >> 8);
  buffer[offset + 3] = static_cast<std::uint8_t>(value);
}

void PutBE16At(std::uint16_t value, std::uint8_t* buffer, int offset) {
  buffer[offset] = static_cast<std::uint8_t>(value >> 8);
  buffer[offset + 1] = static_cast<std::uint8_t>(value);
}

std::int32_t FixedFromValue(float value) {
  // 1.23 becomes about 123.5, which the cast cuts to 123. Without the added half, a float just
  // below its decimal value would lose a hundredth.
  double scaled = (static_cast<double>(value) + 0.005) * 100.0;
  // Converting a double outside the int range is undefined, so both ends are clamped first.
  if (scaled >= 2147483647.0) return INT32_MAX;
  if (scaled <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(scaled);
}

void PutFixedAt(float value, std::uint8_t* buffer, int offset) {
  PutBE32At(static_cast<std::uint32_t>(FixedFromValue(value)), buffer, offset);
}
