#include "Runtime/Rendering/Renderers/Skinning.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Math/VectorKernels.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Meshes/BlendShapeData.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
const float kBlendShapeEpsilon = 1e-4f;

size_t RecordBytes()
{
    return (sizeof(SkinMeshInfo) + 63) & ~size_t(63);
}

void WaitForBoneJob(SkinMeshInfo& info)
{
    if (!info.boneJobFence.IsEmpty()) WaitForJobGroup(info.boneJobFence);
}

// The weighted sum of the vertex's bone matrices.
template <int Bones> void BlendBoneMatrices(const Matrix4x4f* bones, const void* influence, Matrix4x4f& out)
{
    if constexpr (Bones == 1)
    {
        out = bones[*static_cast<const int32_t*>(influence)];
    }
    else
    {
        using Influence = std::conditional_t<Bones == 2, SkinInfluence2, SkinInfluence4>;
        const auto& record = *static_cast<const Influence*>(influence);
        for (int e = 0; e < 16; ++e)
        {
            float sum = 0;
            for (int b = 0; b < Bones; ++b)
                sum += record.weight[b] * bones[record.boneIndex[b]].m_Data[e];
            out.m_Data[e] = sum;
        }
    }
}

void TransformPoint(const Matrix4x4f& m, const float* in, float* out)
{
    const float x = in[0], y = in[1], z = in[2];
    out[0] = m.m_Data[0] * x + m.m_Data[4] * y + m.m_Data[8] * z + m.m_Data[12];
    out[1] = m.m_Data[1] * x + m.m_Data[5] * y + m.m_Data[9] * z + m.m_Data[13];
    out[2] = m.m_Data[2] * x + m.m_Data[6] * y + m.m_Data[10] * z + m.m_Data[14];
}

void TransformDirection(const Matrix4x4f& m, const float* in, float* out)
{
    const float x = in[0], y = in[1], z = in[2];
    out[0] = m.m_Data[0] * x + m.m_Data[4] * y + m.m_Data[8] * z;
    out[1] = m.m_Data[1] * x + m.m_Data[5] * y + m.m_Data[9] * z;
    out[2] = m.m_Data[2] * x + m.m_Data[6] * y + m.m_Data[10] * z;
}

size_t InfluenceSize(int bones)
{
    return bones == 4 ? sizeof(SkinInfluence4) : bones == 2 ? sizeof(SkinInfluence2) : sizeof(int32_t);
}

// Layout 0 positions only, 1 normals, 2 normals and tangents. The bytes a layout does not deform
// are carried over from the source.
template <int Bones, int Layout>
void SkinOneVertex(const SkinMeshInfo& info, const uint8_t* source, const void* influence, uint8_t* output)
{
    Matrix4x4f m;
    BlendBoneMatrices<Bones>(info.boneMatrices, influence, m);
    if (output != source) std::memcpy(output, source, size_t(std::min(info.sourceStride, info.outputStride)));
    float position[3];
    std::memcpy(position, source, sizeof(position));
    float result[3];
    TransformPoint(m, position, result);
    std::memcpy(output, result, sizeof(result));
    if constexpr (Layout >= 1)
    {
        float normal[3];
        std::memcpy(normal, source + info.normalOffset, sizeof(normal));
        TransformDirection(m, normal, result);
        std::memcpy(output + info.normalOffset, result, sizeof(result));
    }
    if constexpr (Layout == 2)
    {
        float tangent[4];
        std::memcpy(tangent, source + info.tangentOffset, sizeof(tangent));
        TransformDirection(m, tangent, result);
        std::memcpy(output + info.tangentOffset, result, sizeof(result));
        std::memcpy(output + info.tangentOffset + 12, &tangent[3], sizeof(float));
    }
}

template <int Bones, int Layout> void SkinGeneric(const SkinMeshInfo& info)
{
    const int count = info.vertexCount;
    if (count <= 0) return;
    const auto* source = static_cast<const uint8_t*>(info.sourceVertices);
    auto* output = static_cast<uint8_t*>(info.output);
    const auto* influences = static_cast<const uint8_t*>(info.influences);
    const size_t influenceSize = InfluenceSize(Bones);
    for (int v = 0; v < count - 1; ++v)
        SkinOneVertex<Bones, Layout>(info, source + size_t(v) * info.sourceStride, influences + v * influenceSize,
                                     output + size_t(v) * info.outputStride);
    // The last vertex goes through stack copies: no read or write past either end.
    alignas(16) uint8_t in[64] = {};
    alignas(16) uint8_t out[64] = {};
    const size_t inBytes = std::min<size_t>(size_t(info.sourceStride), sizeof(in));
    const size_t outBytes = std::min<size_t>(size_t(info.outputStride), sizeof(out));
    std::memcpy(in, source + size_t(count - 1) * info.sourceStride, inBytes);
    SkinOneVertex<Bones, Layout>(info, in, influences + size_t(count - 1) * influenceSize, out);
    std::memcpy(output + size_t(count - 1) * info.outputStride, out, outBytes);
}

template <int Bones> void SkinGenericByLayout(const SkinMeshInfo& info)
{
    if (!info.hasNormals)
        SkinGeneric<Bones, 0>(info);
    else if (info.hasTangents)
        SkinGeneric<Bones, 2>(info);
    else
        SkinGeneric<Bones, 1>(info);
}
} // namespace

int ClampBonesPerVertex(int quality)
{
    if (quality <= 1) return 1;
    if (quality <= 2) return 2;
    return 4;
}

SkinMeshInfo* SkinMeshInfo::Create(int boneCount, int blendShapeCount)
{
    boneCount = std::max(boneCount, 0);
    blendShapeCount = std::max(blendShapeCount, 0);
    const size_t matrixBytes = sizeof(Matrix4x4f) * size_t(std::max(boneCount, boneCount + blendShapeCount == 0 ? 1 : 0));
    const size_t bytes = RecordBytes() + matrixBytes + sizeof(float) * size_t(blendShapeCount);
    void* block = TOVRA_MALLOC_ALIGNED(kMemTempJobAlloc, bytes, 64);
    if (block == nullptr) return nullptr;
    std::memset(block, 0, bytes);
    auto* info = new (block) SkinMeshInfo();
    info->boneCount = boneCount;
    info->blendShapeCount = blendShapeCount;
    info->boneMatrices = reinterpret_cast<Matrix4x4f*>(static_cast<uint8_t*>(block) + RecordBytes());
    info->blendShapeWeights = reinterpret_cast<float*>(static_cast<uint8_t*>(block) + RecordBytes() + matrixBytes);
    info->freeAfterJob = true;
    return info;
}

void SkinMeshInfo::Release(SkinMeshInfo* info)
{
    if (info == nullptr) return;
    WaitForBoneJob(*info);
    if (info->sharedMeshData != nullptr) info->sharedMeshData->Release();
    info->~SkinMeshInfo();
    TOVRA_FREE(kMemTempJobAlloc, info);
}

void ApplyBlendShapeFrame(int frame, const BlendShapeData& data, float weight, const SkinMeshInfo& info,
                          uint8_t* destination)
{
    if (!(weight > kBlendShapeEpsilon)) return;
    weight = std::min(weight, 1.0f);
    if (frame < 0 || size_t(frame) >= data.shapes.size()) return;
    const MeshBlendShape& shape = data.shapes[size_t(frame)];
    const size_t end = std::min<size_t>(size_t(shape.firstVertex) + shape.vertexCount, data.vertices.size());
    const bool normals = info.hasNormals && shape.hasNormals;
    const bool tangents = normals && info.hasTangents && shape.hasTangents;
    for (size_t i = shape.firstVertex; i < end; ++i)
    {
        const BlendShapeVertex& delta = data.vertices[i];
        // Mesh data is validated against the vertex count at load; a stray index is still skipped.
        if (int64_t(delta.index) >= info.vertexCount) continue;
        uint8_t* vertex = destination + size_t(delta.index) * size_t(info.sourceStride);
        auto add = [&](uint8_t* at, const Vector3f& d) {
            float v[3];
            std::memcpy(v, at, sizeof(v));
            v[0] += d.x * weight;
            v[1] += d.y * weight;
            v[2] += d.z * weight;
            std::memcpy(at, v, sizeof(v));
        };
        add(vertex, delta.vertex);
        if (normals) add(vertex + info.normalOffset, delta.normal);
        if (tangents) add(vertex + info.tangentOffset, delta.tangent);
    }
}

void ApplyBlendShapes(const SkinMeshInfo& info, uint8_t* destination)
{
    std::memcpy(destination, info.sourceVertices, size_t(info.sourceStride) * size_t(info.vertexCount));
    const BlendShapeData* data = info.blendShapeData;
    if (data == nullptr) return;
    const float* fw = data->fullWeights.data();
    const int frameTotal = int(data->fullWeights.size());
    const int channels = std::min<int>(info.blendShapeCount, int(data->channels.size()));
    for (int i = 0; i < channels; ++i)
    {
        const float w = info.blendShapeWeights[i];
        if (!(w > kBlendShapeEpsilon)) continue;
        const MeshBlendShapeChannel& channel = data->channels[size_t(i)];
        const int f = channel.frameIndex, c = channel.frameCount;
        if (c <= 0 || f < 0 || f + c > frameTotal) continue;
        if (w < fw[f] || c == 1)
        {
            // A zero or negative full weight would divide into an infinity or NaN: the frame applies whole.
            ApplyBlendShapeFrame(f, *data, fw[f] > 0 ? w / fw[f] : 1.0f, info, destination);
            continue;
        }
        int k = c - 1;
        for (int j = 1; j <= c - 1; ++j)
            if (fw[f + j] >= w)
            {
                k = j;
                break;
            }
        const float span = fw[f + k] - fw[f + k - 1];
        // Repeated (or falling) full weights leave no span to interpolate over: the later frame wins.
        const float t = span > 0 ? (w - fw[f + k - 1]) / span : 1.0f;
        ApplyBlendShapeFrame(f + k - 1, *data, 1.0f - t, info, destination);
        ApplyBlendShapeFrame(f + k, *data, t, info, destination);
    }
}

bool SkinMeshOptimized(const SkinMeshInfo& info)
{
    if (info.hasTangents && !info.hasNormals) return false;
    const int layout = !info.hasNormals ? 0 : info.hasTangents ? 2 : 1;
    static const SkinVerticesKernel kKernels[3][3] = {
        {&SkinVertices1P, &SkinVertices1PN, &SkinVertices1PNT},
        {&SkinVertices2P, &SkinVertices2PN, &SkinVertices2PNT},
        {&SkinVertices4P, &SkinVertices4PN, &SkinVertices4PNT},
    };
    int row;
    switch (info.bonesPerVertex)
    {
    case 1: row = 0; break;
    case 2: row = 1; break;
    case 4: row = 2; break;
    default: return false; // no kernel: the portable path must write the output
    }
    // The kernels assume the dense layouts; any other stride goes the portable way.
    static const int kStrides[3] = {12, 24, 40};
    if (info.sourceStride != kStrides[layout] || info.outputStride != kStrides[layout]) return false;
    const auto* begin = static_cast<const uint8_t*>(info.sourceVertices);
    const uint8_t* end = begin + size_t(info.vertexCount) * size_t(info.sourceStride);
    kKernels[row][layout](info.boneMatrices, begin, end, info.influences, info.output);
    return true;
}

void SkinMeshGeneric(const SkinMeshInfo& info)
{
    switch (info.bonesPerVertex)
    {
    case 1: SkinGenericByLayout<1>(info); break;
    case 2: SkinGenericByLayout<2>(info); break;
    case 4: SkinGenericByLayout<4>(info); break;
    default: break;
    }
}

void DeformSkinnedMesh(SkinMeshInfo& info)
{
    WaitForBoneJob(info);
    if (info.output == nullptr || info.sourceVertices == nullptr || info.vertexCount <= 0) return;
    const size_t bytes = size_t(info.sourceStride) * size_t(info.vertexCount);
    if (info.boneCount == 0 && info.blendShapeCount == 0)
    {
        std::memcpy(info.output, info.sourceVertices, bytes);
        if (info.hasRootScale)
        {
            auto* out = static_cast<uint8_t*>(info.output);
            for (int v = 0; v < info.vertexCount; ++v)
            {
                float p[3], r[3];
                std::memcpy(p, out + size_t(v) * info.outputStride, sizeof(p));
                TransformPoint(info.boneMatrices[0], p, r);
                std::memcpy(out + size_t(v) * info.outputStride, r, sizeof(r));
            }
        }
        return;
    }
    if (info.blendShapeCount > 0)
    {
        auto* copy = static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
        if (copy == nullptr) return;
        ApplyBlendShapes(info, copy);
        if (info.boneCount > 0)
        {
            SkinMeshInfo fromCopy = info;
            fromCopy.sourceVertices = copy;
            if (!SkinMeshOptimized(fromCopy)) SkinMeshGeneric(fromCopy);
        }
        else
        {
            std::memcpy(info.output, copy, bytes);
        }
        TOVRA_FREE(kMemTempAlloc, copy);
        return;
    }
    if (!SkinMeshOptimized(info)) SkinMeshGeneric(info);
}

void SkinJobMain(void* userData, uint32_t)
{
    auto* info = static_cast<SkinMeshInfo*>(userData);
    if (info->outputTarget.vertexWrite != nullptr) info->output = info->outputTarget.vertexWrite;
    DeformSkinnedMesh(*info);
    if (info->freeAfterJob) SkinMeshInfo::Release(info);
}
