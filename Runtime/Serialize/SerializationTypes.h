#pragma once
#include <cstdint>

// Fixed-width names the serialized type names are spelled after ("SInt64", "UInt8", ...).
typedef int8_t SInt8;
typedef uint8_t UInt8;
typedef int16_t SInt16;
typedef uint16_t UInt16;
typedef int32_t SInt32;
typedef uint32_t UInt32;
typedef int64_t SInt64;
typedef uint64_t UInt64;
