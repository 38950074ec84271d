#pragma once
// Feeds arbitrary bytes to the transport's receive path. The input is a series of records
// [length: 2 bytes big-endian][datagram], each sent from the server's address to a fresh client
// transport on the in-memory network; a length that runs past the input takes the rest.
#include <cstddef>
#include <cstdint>

void FuzzReceivePath(const std::uint8_t* data, std::size_t size);
