#pragma once
#include <cstddef>
#include <cstdint>

// The stored form of the kit's precomputed data (README.md gives every record). Each object is an
// envelope: magic, version, the kind's fixed part, its framed blocks in order, an end frame.
// Everything is little-endian.
namespace gikit
{
constexpr uint32_t kDataMagic = 0xAD105174u;

constexpr uint32_t kInputWorkspaceVersion = 16;
constexpr uint32_t kClusterAlbedoDataVersion = 11;
constexpr uint32_t kRadiosityCoreVersion = 36;
constexpr uint32_t kProbeSetCoreVersion = 29;
constexpr uint32_t kVisibilityDataVersion = 7;
constexpr uint32_t kRGBXTextureVersion = 3;

// Bytes of each kind's fixed part; all but the texture's start with the object's identifier.
constexpr size_t kInputWorkspaceFixedSize = 16;
constexpr size_t kClusterAlbedoDataFixedSize = 16;
constexpr size_t kRadiosityCoreFixedSize = 48;
constexpr size_t kProbeSetCoreFixedSize = 128;
constexpr size_t kVisibilityDataFixedSize = 32;
constexpr size_t kRGBXTextureFixedSize = 8;

// Frame: 16-bit type, 16-bit value (0), signed 32-bit length, then that many bytes.
constexpr size_t kBlockFrameSize = 8;
// The frame after the last block: this type, value 0, length 0.
constexpr uint16_t kEndBlockType = 0xFFFF;

enum BlockType : uint16_t
{
    kInputWorkspaceClusterHeader = 0x0101,
    kInputWorkspaceClusterPositions = 0x0102,
    kInputWorkspaceClusterNormals = 0x0103,
    kInputWorkspaceReserved4 = 0x0104,
    kInputWorkspaceReserved5 = 0x0105,

    kClusterAlbedoReserved = 0x0201,
    kClusterAlbedoTexelMaterials = 0x0202,
    kClusterAlbedoInstances = 0x0203,

    kRadiosityCoreTexelClusters = 0x0301,
    kRadiosityCoreReserved2 = 0x0302,
    kRadiosityCoreReserved3 = 0x0303,
    kRadiosityCoreReserved4 = 0x0304,

    kProbeSetCoreReserved1 = 0x0401,
    kProbeSetCoreReserved2 = 0x0402,
    kProbeSetCoreReserved3 = 0x0403,
    kProbeSetCoreReserved4 = 0x0404,
    kProbeSetCoreReserved5 = 0x0405,
    kProbeSetCoreReserved6 = 0x0406,

    kVisibilityReserved = 0x0501,

    kRGBXTexturePixels = 0x0601,
};

constexpr int kInputWorkspaceBlockCount = 5;
constexpr int kClusterAlbedoDataBlockCount = 3;
constexpr int kRadiosityCoreBlockCount = 4;
constexpr int kProbeSetCoreBlockCount = 6;
constexpr int kVisibilityDataBlockCount = 1;

// Radiosity-core flag: the system also writes output 1 (its incident light).
constexpr uint32_t kRadiosityCoreSecondOutput = 1u;
} // namespace gikit
