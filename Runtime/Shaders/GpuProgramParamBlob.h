#pragma once
#include <cstdint>

class GpuProgramParamSet;

// The parameter blob stored beside every compiled GPU program: little-endian 32-bit words from a
// 4-byte aligned start, strings as a byte count, the bytes and padding to 4. Outside data: every
// count and length is checked against what remains.
enum
{
    kGpuProgramParamBlobMagic = 0x0C02C8A6
};

// The blob's program kind; 0 when fewer than 8 bytes remain or the magic is wrong.
uint32_t GetProgramKindFromBlob(const uint8_t* blob, const uint8_t* end);
// A new parameter set built from the blob (delete it with DestroyGpuProgramParamSet), or null when
// the blob is damaged or cut short anywhere.
GpuProgramParamSet* ParseGpuProgramParamSet(const uint8_t* blob, const uint8_t* end);
void DestroyGpuProgramParamSet(GpuProgramParamSet* set);
