#pragma once
#include <cstddef>
#include <cstdint>

// Lenient UTF-8 to UTF-16. Every character becomes exactly one unit: characters above U+FFFF,
// encoded surrogates and code points above U+10FFFF become U+FFFD, so out needs room for byteCount
// units. A sequence that is not well formed (bad continuation byte, over-long form, a stray
// continuation byte, lead bytes 0xC0, 0xC1 or 0xF5 and up) gives false and a count of 0; a
// sequence cut off by the end of the input ends the conversion without it.
bool Utf8ToUtf16(const char* utf8, size_t byteCount, uint16_t* out, int* outCount);
