#pragma once
#include <cstdint>

#include "Kits/GIKit/DataReader.h"
#include "Kits/GIKit/GeoStream.h"
#include "Kits/GIKit/GeoTypes.h"

// The precomputed kinds of a system and of a probe set, read from the host's streams. Each reader
// gives the object or null (with a logged reason); a failed read leaves nothing allocated.
namespace gikit
{
// A system's input geometry: one position and one normal per cluster.
struct InputWorkspace
{
    GeoGuid id;
    int32_t clusterCount = 0;
    const float* positions = nullptr; // x, y, z per cluster
    const float* normals = nullptr;   // unit x, y, z per cluster (zero stays zero)
    DataBlock blocks[5];
};

// Which cluster and which instance each texel of the system's albedo image belongs to (-1: none).
struct TexelMaterial
{
    int32_t cluster;
    int32_t instance;
};

// The cluster albedo workspace material data.
struct ClusterAlbedoData
{
    GeoGuid id;
    int32_t width = 0, height = 0, clusterCount = 0, instanceCount = 0;
    const TexelMaterial* texels = nullptr; // width x height, row after row
    const GeoGuid* instances = nullptr;    // instanceCount renderer-instance identifiers
    DataBlock blocks[3];
};

// The radiosity system core: the system's identifier, output size and output texel-to-cluster map.
struct RadiosityCore
{
    GeoGuid id;
    int32_t outputWidth = 0, outputHeight = 0, clusterCount = 0;
    uint32_t flags = 0;
    const int32_t* texelClusters = nullptr; // outputWidth x outputHeight, -1 for a texel of no cluster
    DataBlock blocks[4];
};

// The radiosity probe-set core.
struct ProbeSetCore
{
    GeoGuid id;
    int32_t probeCount = 0;
    DataBlock blocks[6];
};

// The precomputed visibility data: the system it belongs to and its cluster count.
struct VisibilityData
{
    GeoGuid id;
    int32_t clusterCount = 0;
    DataBlock blocks[1];
};

InputWorkspace* LoadInputWorkspace(IGeoStream& stream);
ClusterAlbedoData* LoadClusterAlbedoData(IGeoStream& stream);
RadiosityCore* LoadRadiosityCore(IGeoStream& stream);
ProbeSetCore* LoadProbeSetCore(IGeoStream& stream);
// A signed 32-bit length, then an envelope of that many bytes.
VisibilityData* LoadVisibilityData(IGeoStream& stream);

// Each frees the object with its data blocks; null-safe.
void Release(InputWorkspace* object);
void Release(ClusterAlbedoData* object);
void Release(RadiosityCore* object);
void Release(ProbeSetCore* object);
void Release(VisibilityData* object);

// The output size at a level: level 1 is the output itself, each further level halves it (at least
// 1). False for a null core or a level below 1.
bool GetTextureSize(const RadiosityCore* core, int level, int& width, int& height);
} // namespace gikit
