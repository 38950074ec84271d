#pragma once
// Big-endian integers and fixed-point numbers (value x 100 as a signed 32-bit integer) at an
// offset in a request buffer. These trust their caller's offsets; code that reads what came
// from the network reads through CWireReader instead.
#include <cstdint>

std::uint32_t GetBE32At(const std::uint8_t* buffer, int offset);
std::uint16_t GetBE16At(const std::uint8_t* buffer, int offset);
double GetFixedAt(const std::uint8_t* buffer, int offset);
std::uint32_t GetBE32(const std::uint8_t* p);
std::uint16_t GetBE16(const std::uint8_t* p);
double GetFixed(const std::uint8_t* p);

void PutBE32At(std::uint32_t value, std::uint8_t* buffer, int offset);
void PutBE16At(std::uint16_t value, std::uint8_t* buffer, int offset);
// Writes trunc((value + 0.005) x 100).
void PutFixedAt(float value, std::uint8_t* buffer, int offset);
// The integer that PutFixedAt writes for `value`.
std::int32_t FixedFromValue(float value);
