#pragma once
#include <cstdint>

// 32-bit FNV-1a over the bytes taken as signed characters, followed by a final avalanche. Input
// axis and button names are looked up by it, so the values must not change between runs.
uint32_t HashStringFNVMixed(const char* text);
