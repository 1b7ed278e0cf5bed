#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Mesh.h"

const MeshCompressionBits kMeshCompressionBits[4] = {
    {-1, -1, -1, -1},
    {20, 8, 16, 8},
    {16, 8, 10, 6},
    {10, 6, 8, 4},
};

namespace
{
const char kCorruptCompressedMesh[] = "Corrupt compressed mesh";
// More vertices than any 16-bit indexed mesh can use; bounds what a damaged count may allocate.
const uint32_t kMaxCompressedVertices = 1u << 24;

// The channel's values as dimension floats per vertex (empty without the channel).
dynamic_array<float> ChannelAsFloats(const VertexData& vertices, ShaderChannel channel, uint8_t dimension)
{
    dynamic_array<float> out(kMemTempAlloc);
    if (!vertices.HasChannel(channel) || vertices.GetDataPtr() == nullptr || vertices.GetVertexCount() == 0)
        return out;
    const uint32_t n = vertices.GetVertexCount();
    out.resize_initialized(size_t(n) * dimension, 0.0f);
    SingleChannelVertexView view(out.data(), n, channel, kChannelFormatFloat, dimension);
    VertexData::CopyChannels(n, 1u << channel, vertices.GetView(), view.GetView());
    return out;
}

void PackDirections(const dynamic_array<float>& values, int components, uint32_t n, int bits,
                    PackedFloatBitVector& xyOut, PackedIntBitVector& signsOut)
{
    dynamic_array<float> xy(size_t(n) * 2, kMemTempAlloc);
    dynamic_array<uint32_t> signs(kMemTempAlloc);
    for (uint32_t v = 0; v < n; ++v)
    {
        const float* value = values.data() + size_t(v) * components;
        xy[2 * v] = value[0];
        xy[2 * v + 1] = value[1];
        signs.push_back(value[2] > 0 ? 1 : 0);
        if (components == 4)
            signs.push_back(value[3] > 0 ? 1 : 0);
    }
    xyOut.PackFloats(xy.data(), 2, 8, n, bits, false);
    signsOut.PackInts(signs.data(), uint32_t(signs.size()));
}

void PackSkin(const dynamic_array<BoneInfluence>& skin, CompressedMesh& compressed)
{
    dynamic_array<uint32_t> weights(kMemTempAlloc);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    for (const BoneInfluence& influence : skin)
    {
        int used = 1;
        for (int k = 0; k < 4; ++k)
            if (influence.weight[k] != 0)
                used = k + 1;
        uint32_t sum = 0;
        int written = 0;
        while (written < used && sum < 31 && written < 3)
        {
            const uint32_t q = uint32_t(influence.weight[written] * 31);
            weights.push_back(q);
            indices.push_back(uint32_t(influence.boneIndex[written]));
            sum += q;
            ++written;
        }
        if (used == 4 && sum <= 30)
            indices.push_back(uint32_t(influence.boneIndex[3]));
        else if (used < 4 && sum <= 30)
            weights.back() += 31 - sum;
    }
    compressed.m_Weights.PackInts(weights.data(), uint32_t(weights.size()));
    compressed.m_BoneIndices.PackInts(indices.data(), uint32_t(indices.size()));
}

// The texture channels the stored form describes: dimension per channel, 0 when absent.
void TexCoordDimensions(const CompressedMesh& compressed, uint32_t n, uint8_t dimensions[4])
{
    for (int i = 0; i < 4; ++i)
        dimensions[i] = 0;
    if (compressed.m_UVInfo != 0)
    {
        for (int i = 0; i < 4; ++i)
        {
            const uint32_t info = (compressed.m_UVInfo >> (4 * i)) & 0xF;
            if (info & 4)
                dimensions[i] = uint8_t((info & 3) + 1);
        }
        return;
    }
    // Data written before the field: channel 0, and channel 1 when there are two sets.
    if (compressed.m_UV.m_NumItems != 0)
        dimensions[0] = 2;
    if (n != 0 && compressed.m_UV.m_NumItems == 4 * n)
        dimensions[1] = 2;
}

// Walks the packed weights as decompression does; false when the walk would leave the vertices
// or the bone indices.
bool SkinWalkFits(const dynamic_array<uint32_t>& weights, uint32_t boneIndexCount, uint32_t n)
{
    uint32_t vertex = 0, slot = 0, sum = 0, bone = 0;
    for (uint32_t q : weights)
    {
        if (vertex >= n || bone >= boneIndexCount)
            return false;
        ++bone;
        sum += q;
        if (sum < 31)
        {
            if (slot == 2)
            {
                if (bone >= boneIndexCount)
                    return false;
                ++bone;
                ++vertex, slot = 0, sum = 0;
            }
            else
            {
                ++slot;
            }
        }
        else
        {
            ++vertex, slot = 0, sum = 0;
        }
    }
    return true;
}

void UnpackDirections(const PackedFloatBitVector& xyPacked, const PackedIntBitVector& signsPacked, uint32_t n,
                      uint8_t* target, uint32_t stride, bool tangent)
{
    dynamic_array<float> xy(size_t(n) * 2, kMemTempAlloc);
    dynamic_array<uint32_t> signs(signsPacked.m_NumItems, kMemTempAlloc);
    xyPacked.UnpackFloats(xy.data(), 2, 8, 0, int(n));
    signsPacked.UnpackInts(signs.data());
    const uint32_t signsPerVertex = tangent ? 2 : 1;
    for (uint32_t v = 0; v < n; ++v)
    {
        float x = xy[2 * v], y = xy[2 * v + 1];
        const float zz = 1.0f - x * x - y * y;
        float z = 0;
        if (zz >= 0)
        {
            z = std::sqrt(zz);
        }
        else
        {
            const float length = std::sqrt(x * x + y * y);
            x /= length;
            y /= length;
        }
        if (signs[v * signsPerVertex] == 0)
            z = -z;
        float* out = reinterpret_cast<float*>(target + size_t(v) * stride);
        out[0] = x;
        out[1] = y;
        out[2] = z;
        if (tangent)
            out[3] = signs[v * 2 + 1] != 0 ? 1.0f : -1.0f;
    }
}
} // namespace

void CompressMesh(CompressedMesh& compressed, const Mesh& mesh, const MeshCompressionBits& bits)
{
    compressed = CompressedMesh();
    const SharedMeshData& data = mesh.GetSharedMeshData();
    const VertexData& vertices = data.m_VertexData;
    const uint32_t n = vertices.GetVertexCount();

    const dynamic_array<float> positions = ChannelAsFloats(vertices, kShaderChannelVertex, 3);
    if (!positions.empty())
        compressed.m_Vertices.PackFloats(positions.data(), 3, 12, n, bits.positions, false);

    compressed.m_Triangles.PackInts(reinterpret_cast<const uint16_t*>(data.m_IndexBuffer.data()),
                                    uint32_t(data.m_IndexBuffer.size() / 2));

    dynamic_array<float> uvs(kMemTempAlloc);
    for (int i = 0; i < 4; ++i)
    {
        const ShaderChannel channel = ShaderChannel(kShaderChannelTexCoord0 + i);
        const uint8_t dimension = vertices.HasChannel(channel) ? vertices.GetChannel(channel).dimension : 0;
        if (dimension == 0)
            continue;
        compressed.m_UVInfo |= ((uint32_t(dimension) - 1) | 4u) << (4 * i);
        const dynamic_array<float> values = ChannelAsFloats(vertices, channel, dimension);
        uvs.insert(uvs.end(), values.begin(), values.end());
    }
    if (!uvs.empty())
        compressed.m_UV.PackFloats(uvs.data(), int(uvs.size()), 0, 1, bits.uvs, true);

    const dynamic_array<float> normals = ChannelAsFloats(vertices, kShaderChannelNormal, 3);
    if (!normals.empty())
        PackDirections(normals, 3, n, bits.normals, compressed.m_Normals, compressed.m_NormalSigns);
    const dynamic_array<float> tangents = ChannelAsFloats(vertices, kShaderChannelTangent, 4);
    if (!tangents.empty())
        PackDirections(tangents, 4, n, bits.normals, compressed.m_Tangents, compressed.m_TangentSigns);

    const dynamic_array<float> colors = ChannelAsFloats(vertices, kShaderChannelColor, 4);
    if (!colors.empty())
        compressed.m_FloatColors.PackFloats(colors.data(), 4, 16, n, bits.colors, false);

    if (!data.m_Skin.empty())
        PackSkin(data.m_Skin, compressed);
}

bool DecompressMesh(const CompressedMesh& compressed, Mesh& mesh)
{
    // Everything is checked before the mesh is touched.
    const uint32_t n = compressed.m_Vertices.m_NumItems / 3;
    bool valid = compressed.m_Vertices.m_NumItems % 3 == 0 && n <= kMaxCompressedVertices;
    if (compressed.m_Normals.m_NumItems != 0)
        valid &= compressed.m_Normals.m_NumItems == 2 * n && compressed.m_NormalSigns.m_NumItems == n;
    if (compressed.m_Tangents.m_NumItems != 0)
        valid &= compressed.m_Tangents.m_NumItems == 2 * n && compressed.m_TangentSigns.m_NumItems == 2 * n;
    if (compressed.m_FloatColors.m_NumItems != 0)
        valid &= compressed.m_FloatColors.m_NumItems == 4 * n;
    for (const PackedFloatBitVector* vector : {&compressed.m_Vertices, &compressed.m_UV, &compressed.m_Normals,
                                               &compressed.m_Tangents, &compressed.m_FloatColors})
        valid &= vector->IsDataComplete();
    for (const PackedIntBitVector* vector : {&compressed.m_Weights, &compressed.m_NormalSigns,
                                             &compressed.m_TangentSigns, &compressed.m_BoneIndices,
                                             &compressed.m_Triangles})
        valid &= vector->IsDataComplete();

    uint8_t uvDimensions[4];
    TexCoordDimensions(compressed, n, uvDimensions);
    uint64_t uvItems = 0;
    for (uint8_t dimension : uvDimensions)
        uvItems += uint64_t(n) * dimension;
    valid &= uvItems == compressed.m_UV.m_NumItems;

    dynamic_array<uint16_t> indices(kMemTempAlloc);
    dynamic_array<uint32_t> weights(kMemTempAlloc);
    if (valid)
    {
        indices.resize_uninitialized(compressed.m_Triangles.m_NumItems);
        compressed.m_Triangles.UnpackInts(indices.data());
        for (uint16_t index : indices)
            valid &= index < n;
        weights.resize_uninitialized(compressed.m_Weights.m_NumItems);
        compressed.m_Weights.UnpackInts(weights.data());
        valid &= SkinWalkFits(weights, compressed.m_BoneIndices.m_NumItems, n);
    }
    if (!valid)
    {
        ErrorString(kCorruptCompressedMesh);
        return false;
    }

    SharedMeshData& data = mesh.GetWritableMeshData();
    data.m_IndexBuffer.resize_uninitialized(indices.size() * 2);
    if (!indices.empty())
        std::memcpy(data.m_IndexBuffer.data(), indices.data(), indices.size() * 2);

    uint16_t formats[kShaderChannelCount];
    std::memcpy(formats, kDefaultVertexFormats, sizeof(formats));
    ShaderChannelMask channels = 0;
    if (compressed.m_Vertices.m_NumItems != 0)
        channels |= 1u << kShaderChannelVertex;
    if (compressed.m_Normals.m_NumItems != 0)
        channels |= 1u << kShaderChannelNormal;
    for (int i = 0; i < 4; ++i)
        if (uvDimensions[i] != 0)
        {
            channels |= 1u << (kShaderChannelTexCoord0 + i);
            formats[kShaderChannelTexCoord0 + i] = MakeVertexFormat(kChannelFormatFloat, uvDimensions[i]);
        }
    if (compressed.m_Tangents.m_NumItems != 0)
        channels |= 1u << kShaderChannelTangent;
    const PackedFloatBitVector& colors = compressed.m_FloatColors;
    const bool floatColors = colors.m_Start < 0 || colors.m_Start + colors.m_Range > 1;
    if (colors.m_NumItems != 0)
    {
        channels |= 1u << kShaderChannelColor;
        if (floatColors)
            formats[kShaderChannelColor] = MakeVertexFormat(kChannelFormatFloat, 4);
    }

    const bool skinned = compressed.m_Weights.m_NumItems != 0 || !data.m_Shapes.channels.empty();
    data.m_Skin.clear();
    mesh.ResizeVertices(n, channels, channels, formats, skinned ? kSkinnedStreamMasks : kSingleStreamMasks);
    mesh.UnswizzleVertexColors(false);

    const VertexData& vertices = mesh.GetVertexData();
    uint8_t* block = vertices.GetDataPtr();
    auto target = [&](int channel) { return block + vertices.GetChannelOffset(channel); };
    if (n != 0 && block != nullptr)
    {
        compressed.m_Vertices.UnpackFloats(reinterpret_cast<float*>(target(kShaderChannelVertex)), 3,
                                           int(vertices.GetChannelStride(kShaderChannelVertex)), 0, -1);
        uint32_t firstItem = 0;
        for (int i = 0; i < 4; ++i)
        {
            if (uvDimensions[i] == 0)
                continue;
            const int channel = kShaderChannelTexCoord0 + i;
            compressed.m_UV.UnpackFloats(reinterpret_cast<float*>(target(channel)), uvDimensions[i],
                                         int(vertices.GetChannelStride(channel)), firstItem, int(n));
            firstItem += n * uvDimensions[i];
        }
        if (compressed.m_Normals.m_NumItems != 0)
            UnpackDirections(compressed.m_Normals, compressed.m_NormalSigns, n, target(kShaderChannelNormal),
                             vertices.GetChannelStride(kShaderChannelNormal), false);
        if (compressed.m_Tangents.m_NumItems != 0)
            UnpackDirections(compressed.m_Tangents, compressed.m_TangentSigns, n, target(kShaderChannelTangent),
                             vertices.GetChannelStride(kShaderChannelTangent), true);
        if (colors.m_NumItems != 0)
        {
            const uint32_t stride = vertices.GetChannelStride(kShaderChannelColor);
            if (floatColors)
            {
                colors.UnpackFloats(reinterpret_cast<float*>(target(kShaderChannelColor)), 4, int(stride), 0, int(n));
            }
            else
            {
                dynamic_array<float> values(size_t(n) * 4, kMemTempAlloc);
                colors.UnpackFloats(values.data(), 4, 16, 0, int(n));
                for (uint32_t v = 0; v < n; ++v)
                    for (int c = 0; c < 4; ++c)
                    {
                        const float u = values[4 * v + c];
                        target(kShaderChannelColor)[size_t(v) * stride + c] =
                            u <= 0 ? 0 : u > 1 ? 255 : uint8_t(u * 255 + 0.5f);
                    }
                mesh.SwizzleVertexColorsIfNeeded(true);
            }
        }
    }

    if (!weights.empty())
    {
        dynamic_array<uint32_t> bones(compressed.m_BoneIndices.m_NumItems, kMemTempAlloc);
        compressed.m_BoneIndices.UnpackInts(bones.data());
        data.m_Skin.resize_initialized(n, BoneInfluence());
        uint32_t vertex = 0, slot = 0, sum = 0, bone = 0;
        for (uint32_t q : weights)
        {
            BoneInfluence& influence = data.m_Skin[vertex];
            influence.weight[slot] = float(q) / 31.0f;
            influence.boneIndex[slot] = int32_t(bones[bone++]);
            sum += q;
            if (sum < 31)
            {
                if (slot == 2)
                {
                    influence.weight[3] = float(31 - sum) / 31.0f;
                    influence.boneIndex[3] = int32_t(bones[bone++]);
                    ++vertex, slot = 0, sum = 0;
                }
                else
                {
                    ++slot;
                }
            }
            else
            {
                for (uint32_t rest = slot + 1; rest < 4; ++rest)
                {
                    influence.weight[rest] = 0;
                    influence.boneIndex[rest] = 0;
                }
                ++vertex, slot = 0, sum = 0;
            }
        }
    }
    mesh.SetChannelsDirty(channels, true);
    return true;
}
