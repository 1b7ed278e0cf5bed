#pragma once
#include <cstddef>
#include <cstdint>

// CRC-32 (ISO-HDLC, reflected polynomial 0xEDB88320) in three steps so that data arriving in pieces
// can be checked: Crc32Finalize(Crc32Update(Crc32Init(), bytes, n)).
uint32_t Crc32Init();
uint32_t Crc32Update(uint32_t crc, const void* bytes, size_t length);
uint32_t Crc32Finalize(uint32_t crc);
// The CRC-32 of a zero-terminated name, without its terminator: how names become identifiers.
uint32_t Crc32OfString(const char* text);
