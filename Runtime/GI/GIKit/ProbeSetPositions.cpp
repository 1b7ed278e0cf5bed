#include "Runtime/GI/GIKit/ProbeSetPositions.h"

#include <bit>

#include "Kits/GIKit/Memory.h"
#include "Runtime/GI/GIKit/TovraGeoStream.h"

static_assert(std::endian::native == std::endian::little, "pos files are little-endian");

ProbeSetPositions* LoadProbeSetPositions(TovraGeoStream& stream)
{
    int32_t count = 0;
    if (stream.Read(&count, sizeof(count), 1) != 1 || count < 0) return nullptr;
    if (uint64_t(count) > stream.GetBytesLeft() / sizeof(ProbeSetPosition)) return nullptr;

    ProbeSetPositions* positions = gikit::New<ProbeSetPositions>("ProbeSetPositions");
    if (positions == nullptr) return nullptr;
    positions->positions.resize_uninitialized(size_t(count));
    if (count > 0 && stream.Read(positions->positions.data(), sizeof(ProbeSetPosition), size_t(count)) != size_t(count))
    {
        ReleaseProbeSetPositions(positions);
        return nullptr;
    }
    return positions;
}

void ReleaseProbeSetPositions(ProbeSetPositions* positions)
{
    gikit::Delete(positions, "ProbeSetPositions");
}
