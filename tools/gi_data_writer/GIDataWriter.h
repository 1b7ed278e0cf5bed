#pragma once
// Writes the GI kit's precomputed data (Kits/GIKit/README.md gives the records) from plain
// descriptions of a system or a probe set.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Kits/GIKit/DataFormat.h"
#include "Kits/GIKit/GeoTypes.h"

namespace GIDataWriter
{
typedef std::vector<uint8_t> Bytes;

inline void PutU16(Bytes& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

inline void PutU32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

inline void PutI32(Bytes& out, int32_t value)
{
    PutU32(out, uint32_t(value));
}

inline void PutFloat(Bytes& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PutU32(out, bits);
}

inline void PutGuid(Bytes& out, const gikit::GeoGuid& id)
{
    PutU32(out, id.A);
    PutU32(out, id.B);
    PutU32(out, id.C);
    PutU32(out, id.D);
}

struct Block
{
    uint16_t type;
    Bytes bytes;
};

// Magic, version, the fixed part, every block framed, the end frame.
inline Bytes Envelope(uint32_t version, const Bytes& fixed, const std::vector<Block>& blocks)
{
    Bytes out;
    PutU32(out, gikit::kDataMagic);
    PutU32(out, version);
    out.insert(out.end(), fixed.begin(), fixed.end());
    for (const Block& block : blocks)
    {
        PutU16(out, block.type);
        PutU16(out, 0);
        PutI32(out, int32_t(block.bytes.size()));
        out.insert(out.end(), block.bytes.begin(), block.bytes.end());
    }
    PutU16(out, gikit::kEndBlockType);
    PutU16(out, 0);
    PutI32(out, 0);
    return out;
}

// The fixed part: the identifier, then `words`, then zeros up to `size` bytes.
inline Bytes Fixed(const gikit::GeoGuid& id, const std::vector<uint32_t>& words, size_t size)
{
    Bytes out;
    PutGuid(out, id);
    for (uint32_t word : words)
        PutU32(out, word);
    out.resize(size, 0);
    return out;
}

// Skipped blocks are written with a few bytes, so a reader that does not step over them fails.
inline Bytes Filler()
{
    return Bytes(16, 0xA5);
}

struct Cluster
{
    float position[3];
    float normal[3];
};

// A system: its clusters and, per output texel (which is also the albedo image's texel), its
// cluster and the renderer instance it shows (-1: none).
struct SystemDescription
{
    gikit::GeoGuid id;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t flags = 0;
    std::vector<Cluster> clusters;
    std::vector<int32_t> texelClusters;
    std::vector<int32_t> texelInstances;
    std::vector<gikit::GeoGuid> instances;
};

inline Bytes InputWorkspaceFile(const SystemDescription& system)
{
    Bytes header, positions, normals;
    PutI32(header, int32_t(system.clusters.size()));
    PutI32(header, 0);
    for (const Cluster& cluster : system.clusters)
        for (int k = 0; k < 3; ++k)
        {
            PutFloat(positions, cluster.position[k]);
            PutFloat(normals, cluster.normal[k]);
        }
    return Envelope(gikit::kInputWorkspaceVersion, Fixed(system.id, {}, gikit::kInputWorkspaceFixedSize),
                    {{gikit::kInputWorkspaceClusterHeader, header},
                     {gikit::kInputWorkspaceClusterPositions, positions},
                     {gikit::kInputWorkspaceClusterNormals, normals},
                     {gikit::kInputWorkspaceReserved4, {}},
                     {gikit::kInputWorkspaceReserved5, {}}});
}

inline Bytes RadiosityCoreFile(const SystemDescription& system)
{
    Bytes map;
    for (int32_t cluster : system.texelClusters)
        PutI32(map, cluster);
    const std::vector<uint32_t> words = {uint32_t(system.width), uint32_t(system.height),
                                         uint32_t(system.clusters.size()), system.flags};
    return Envelope(gikit::kRadiosityCoreVersion, Fixed(system.id, words, gikit::kRadiosityCoreFixedSize),
                    {{gikit::kRadiosityCoreTexelClusters, map},
                     {gikit::kRadiosityCoreReserved2, Filler()},
                     {gikit::kRadiosityCoreReserved3, {}},
                     {gikit::kRadiosityCoreReserved4, Filler()}});
}

inline Bytes ClusterAlbedoFile(const SystemDescription& system)
{
    Bytes texels, instances;
    PutI32(texels, system.width);
    PutI32(texels, system.height);
    PutI32(texels, int32_t(system.clusters.size()));
    PutI32(texels, int32_t(system.instances.size()));
    for (size_t t = 0; t < system.texelClusters.size(); ++t)
    {
        PutI32(texels, system.texelClusters[t]);
        PutI32(texels, t < system.texelInstances.size() ? system.texelInstances[t] : -1);
    }
    for (const gikit::GeoGuid& instance : system.instances)
        PutGuid(instances, instance);
    return Envelope(gikit::kClusterAlbedoDataVersion,
                    Fixed(system.id, {}, gikit::kClusterAlbedoDataFixedSize),
                    {{gikit::kClusterAlbedoReserved, Filler()},
                     {gikit::kClusterAlbedoTexelMaterials, texels},
                     {gikit::kClusterAlbedoInstances, instances}});
}

// The length word, then the envelope.
inline Bytes VisibilityFile(const SystemDescription& system)
{
    const Bytes envelope =
        Envelope(gikit::kVisibilityDataVersion,
                 Fixed(system.id, {uint32_t(system.clusters.size())}, gikit::kVisibilityDataFixedSize),
                 {{gikit::kVisibilityReserved, {}}});
    Bytes out;
    out.reserve(4 + envelope.size());
    PutI32(out, int32_t(envelope.size()));
    out.insert(out.end(), envelope.begin(), envelope.end());
    return out;
}

inline Bytes ProbeSetCoreFile(const gikit::GeoGuid& id, int32_t probeCount)
{
    return Envelope(gikit::kProbeSetCoreVersion,
                    Fixed(id, {uint32_t(probeCount)}, gikit::kProbeSetCoreFixedSize),
                    {{gikit::kProbeSetCoreReserved1, {}},
                     {gikit::kProbeSetCoreReserved2, Filler()},
                     {gikit::kProbeSetCoreReserved3, {}},
                     {gikit::kProbeSetCoreReserved4, {}},
                     {gikit::kProbeSetCoreReserved5, {}},
                     {gikit::kProbeSetCoreReserved6, {}}});
}

// `pixels`: width x height x 4 bytes.
inline Bytes RGBXTextureFile(int32_t width, int32_t height, const Bytes& pixels)
{
    Bytes fixed;
    PutI32(fixed, width);
    PutI32(fixed, height);
    return Envelope(gikit::kRGBXTextureVersion, fixed, {{gikit::kRGBXTexturePixels, pixels}});
}
} // namespace GIDataWriter
