#include "Runtime/Meshes/BatchVertexTransform.h"

#include <bit>
#include <cstring>

#include "Runtime/Core/dynamic_array.h"

#include "Runtime/Math/VectorKernels.h"

namespace
{
// The kernels read the normal right after the position and the copied bytes at the source's
// stride; anything else, and every appended channel, goes through the general loop.
bool FitsKernel(const TransformVerticesRequest& r)
{
    if (r.flags != 0 || r.copyBytes > kTransformVertexStreamMaxExtraBytes) return false;
    if (r.copyBytes >= 4 && r.copyStride != r.sourceStride) return false;
    if (r.tangentOffset >= 0 && r.normalOffset < 0) return false;
    return r.normalOffset < 0 || r.normalOffset == 12;
}

void NormalMatrix(const Matrix4x4f& m, bool inverseTranspose, float out[9])
{
    // out is column-major 3x3.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out[3 * c + r] = m.Get(r, c);
    if (!inverseTranspose) return;
    const float* a = out;
    // Cofactors divided by the determinant are the inverse transpose.
    float cof[9];
    auto at = [a](int r, int c) { return a[3 * c + r]; };
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
        {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[3 * c + r] = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
        }
    const float det = at(0, 0) * cof[0] + at(0, 1) * cof[3] + at(0, 2) * cof[6];
    const float inv = det != 0.0f ? 1.0f / det : 0.0f;
    for (int i = 0; i < 9; ++i)
        out[i] = cof[i] * inv;
}

inline void Put(uint8_t*& out, const float* values, int count)
{
    std::memcpy(out, values, sizeof(float) * size_t(count));
    out += sizeof(float) * size_t(count);
}

inline void Rotate(const float n[9], const float* d, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = n[r] * d[0] + n[3 + r] * d[1] + n[6 + r] * d[2];
}
} // namespace

uint8_t* TransformVerticesForBatching(const TransformVerticesRequest& r)
{
    uint8_t* out = static_cast<uint8_t*>(r.destination);
    if (r.vertexCount == 0 || r.source == nullptr) return out;
    const uint8_t* source = static_cast<const uint8_t*>(r.source);
    const uint32_t copyBytes = r.copyBytes & ~3u;
    const bool hasNormal = r.normalOffset >= 0;
    const bool hasTangent = r.tangentOffset >= 0;

    if (FitsKernel(r))
    {
        const int group = hasTangent ? 2 : hasNormal ? 1 : 0;
        const TransformVertexStreamKernel kernel = GetTransformVertexStreamKernel(group, copyBytes);
        kernel(source, source + size_t(r.vertexCount) * r.sourceStride, r.copySource, r.matrix, out,
               r.sourceStride, hasTangent ? source + r.tangentOffset : nullptr);
        const size_t perVertex = 12 + (group >= 1 ? 12 : 0) + copyBytes + (group == 2 ? 16 : 0);
        return out + perVertex * r.vertexCount;
    }

    float normalMatrix[9];
    NormalMatrix(r.matrix, (r.flags & kTransformNormalsInverseTranspose) != 0, normalMatrix);
    const float* m = r.matrix.m_Data;
    const uint8_t* copy = static_cast<const uint8_t*>(r.copySource);
    const float white = [] {
        const uint32_t bits = 0xFFFFFFFFu;
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }();
    for (uint32_t i = 0; i < r.vertexCount; ++i, source += r.sourceStride)
    {
        float in[4], result[4];
        std::memcpy(in, source, 12);
        for (int row = 0; row < 3; ++row)
            result[row] = m[12 + row] + m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2];
        Put(out, result, 3);

        if (hasNormal)
        {
            std::memcpy(in, source + r.normalOffset, 12);
            Rotate(normalMatrix, in, result);
            Put(out, result, 3);
        }
        else if (r.flags & kTransformAppendNormal)
        {
            Put(out, normalMatrix + 6, 3);
        }
        if (r.flags & kTransformAppendColor)
        {
            std::memcpy(out, &white, 4);
            out += 4;
        }
        if (r.flags & kTransformAppendTexCoord)
        {
            const float zero[2] = {0.0f, 0.0f};
            Put(out, zero, 2);
        }
        if (copyBytes > 0 && copy != nullptr)
        {
            std::memcpy(out, copy, copyBytes);
            out += copyBytes;
            copy += r.copyStride;
        }
        if (hasTangent)
        {
            std::memcpy(in, source + r.tangentOffset, 16);
            Rotate(normalMatrix, in, result);
            result[3] = in[3];
            Put(out, result, 4);
        }
        else if (r.flags & kTransformAppendTangent)
        {
            const float tangent[4] = {m[0], m[1], m[2], 1.0f};
            Put(out, tangent, 4);
        }
    }
    return out;
}

namespace
{
constexpr ShaderChannelMask kMiddleChannels = (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0) |
                                              (1u << kShaderChannelTexCoord1) | (1u << kShaderChannelTexCoord2) |
                                              (1u << kShaderChannelTexCoord3);
// 300 vertices of every channel: what a dynamic batch takes from one mesh.
constexpr size_t kStackStagingBytes = 300 * (12 + 12 + 4 + 4 * 8 + 16);

// Whether the mask's channels sit in the position's stream as the batch layout places them:
// position first, the middle channels in one block of the same order and spacing.
bool SourceMatchesLayout(const VertexData& vertices, ShaderChannelMask mask, const uint8_t offsets[])
{
    const int stream = vertices.GetChannel(kShaderChannelVertex).stream;
    if (vertices.GetChannel(kShaderChannelVertex).offset != 0) return false;
    int firstMiddle = -1;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((mask & (1u << c)) == 0) continue;
        const ChannelInfo& info = vertices.GetChannel(c);
        if (info.stream != stream) return false;
        if (((1u << c) & kMiddleChannels) == 0) continue;
        if (firstMiddle < 0) firstMiddle = c;
        if (int(info.offset) - int(vertices.GetChannel(firstMiddle).offset) != int(offsets[c]) - int(offsets[firstMiddle]))
            return false;
    }
    return true;
}
} // namespace

bool CanTransformVertexDataForBatching(const VertexData& vertices, ShaderChannelMask mask)
{
    if ((mask & (1u << kShaderChannelVertex)) == 0 || vertices.GetDataPtr() == nullptr) return false;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((mask & (1u << c)) == 0) continue;
        const ChannelInfo& info = vertices.GetChannel(c);
        if (!vertices.HasChannel(ShaderChannel(c)) || info.format != VertexFormatOf(kDefaultVertexFormats[c]) ||
            info.dimension != VertexDimensionOf(kDefaultVertexFormats[c]))
            return false;
    }
    return true;
}

bool TransformVertexDataForBatching(const Matrix4x4f& matrix, const VertexData& vertices, uint32_t firstVertex,
                                    uint32_t vertexCount, ShaderChannelMask mask, size_t stride, void* out,
                                    uint32_t transformType)
{
    uint8_t offsets[kShaderChannelCount] = {};
    const uint32_t layoutStride = ComputeVertexStride(mask, kDefaultVertexFormats, offsets);
    if (layoutStride != stride || !CanTransformVertexDataForBatching(vertices, mask) ||
        uint64_t(firstVertex) + vertexCount > vertices.GetVertexCount())
        return false;
    if (vertexCount == 0) return true;

    const bool hasNormal = (mask & (1u << kShaderChannelNormal)) != 0;
    const bool hasTangent = (mask & (1u << kShaderChannelTangent)) != 0;
    const ShaderChannelMask middle = mask & kMiddleChannels;
    const int firstMiddle = middle != 0 ? std::countr_zero(middle) : -1;

    // The matrix is taken as it is initialised: a default one is an identity, built by a call, for
    // every mesh of a batch.
    TransformVerticesRequest request{.destination = out, .matrix = matrix, .vertexCount = vertexCount};
    request.copyBytes = layoutStride - 12 - (hasNormal ? 12 : 0) - (hasTangent ? 16 : 0);
    if ((transformType & kNonUniformScale) != 0) request.flags |= kTransformNormalsInverseTranspose;

    uint8_t stack[kStackStagingBytes];
    dynamic_array<uint8_t> heap(kMemTempAlloc);
    if (SourceMatchesLayout(vertices, mask, offsets))
    {
        const VertexChannelPointer position = GetVertexChannelIterator(vertices, kShaderChannelVertex, firstVertex);
        request.source = position.pointer;
        request.sourceStride = position.stride;
        auto relative = [&](int channel) {
            return int32_t(vertices.GetChannel(channel).offset);
        };
        request.normalOffset = hasNormal ? relative(kShaderChannelNormal) : -1;
        request.tangentOffset = hasTangent ? relative(kShaderChannelTangent) : -1;
        if (firstMiddle >= 0) request.copySource = position.pointer + relative(firstMiddle);
        request.copyStride = position.stride;
    }
    else
    {
        // Gathered into the batch layout first, so one request covers any source layout.
        const size_t bytes = size_t(vertexCount) * layoutStride;
        uint8_t* staging = stack;
        if (bytes > sizeof(stack))
        {
            heap.resize_uninitialized(bytes);
            staging = heap.data();
        }
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((mask & (1u << c)) == 0) continue;
            const VertexChannelPointer source = GetVertexChannelIterator(vertices, c, firstVertex);
            const uint32_t size = vertices.GetChannel(c).GetElementSize();
            for (uint32_t v = 0; v < vertexCount; ++v)
                std::memcpy(staging + size_t(v) * layoutStride + offsets[c], source.pointer + size_t(v) * source.stride,
                            size);
        }
        request.source = staging;
        request.sourceStride = layoutStride;
        request.normalOffset = hasNormal ? offsets[kShaderChannelNormal] : -1;
        request.tangentOffset = hasTangent ? offsets[kShaderChannelTangent] : -1;
        if (firstMiddle >= 0) request.copySource = staging + offsets[firstMiddle];
        request.copyStride = layoutStride;
    }
    TransformVerticesForBatching(request);
    return true;
}
