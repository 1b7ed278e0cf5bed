#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"

class TovraGeoStream;

// One probe of a probe set ("pos" files): four 32-bit values.
struct alignas(16) ProbeSetPosition
{
    uint32_t values[4];
};
static_assert(sizeof(ProbeSetPosition) == 16, "a stored probe record is 16 bytes");

// The probes of a probe set; their number is the probe set's probe count. Stored as a signed 32-bit
// count, then the records, little-endian.
struct ProbeSetPositions
{
    dynamic_array<ProbeSetPosition> positions{kMemDynamicArray};

    int GetProbeCount() const { return int(positions.size()); }
};

// Null (with nothing allocated) for a short file, a negative count or more records than the file
// holds. The holder comes from the GI kit's allocator.
ProbeSetPositions* LoadProbeSetPositions(TovraGeoStream& stream);
// Null-safe.
void ReleaseProbeSetPositions(ProbeSetPositions* positions);
