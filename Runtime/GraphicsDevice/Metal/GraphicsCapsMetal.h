#pragma once
#include <cstdint>

#include "Kits/Metal/Metal.h"

struct GraphicsCaps;

// The sample counts of multisampled targets as a mask of bits 1 << n: the device's answer for 2, 4
// and 8, or 2 and 4 (0x14) from a device that does not answer.
uint32_t MetalSampleCountMask(const mtl::MTLDevice& device);
// A quarter of the physical memory rounded up to a power of two, in megabytes.
float MetalVideoMemoryMB(int physicalMemoryMB);
// Logs "Initializing Metal device caps: <name>" and writes what the Metal device reports; the
// record's other members keep their values.
void InitMetalGraphicsCaps(GraphicsCaps& caps, const mtl::MTLDevice& device);
