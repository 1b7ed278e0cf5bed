#include "Runtime/Particles/MeshParticles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Particles/ParticleGeometryJob.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace
{
constexpr float kMinRotationAxisLength = 1e-5f;
constexpr int kTexcoordChannel0 = kShaderChannelTexCoord0;
const float kZeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
const ColorRGBA32 kWhite(255, 255, 255, 255);

struct ChannelRead
{
    const uint8_t* base;
    uint32_t stride;
};

// The channel in float xyz(w) or colour bytes, else the constant with stride 0.
ChannelRead ReadChannel(const VertexData& vertices, ShaderChannel channel, uint8_t format, uint8_t dimension,
                        const void* fallback)
{
    const StrideIterator<uint8_t> it = vertices.MakeChannelIterator<uint8_t>(channel, format, dimension);
    if (it.GetPointer() != nullptr)
        return {it.GetPointer(), it.GetStride()};
    return {static_cast<const uint8_t*>(fallback), 0};
}

uint8_t FloatTexcoordDimension(const VertexData& vertices, int set)
{
    const ChannelInfo& info = vertices.GetChannel(kTexcoordChannel0 + set);
    return vertices.HasChannel(ShaderChannel(kTexcoordChannel0 + set)) && info.format == kChannelFormatFloat
               ? std::min<uint8_t>(info.dimension, 4)
               : 0;
}

template <class T> T Read(const ChannelRead& c, uint32_t v)
{
    T out;
    std::memcpy(&out, c.base + size_t(c.stride) * v, sizeof out);
    return out;
}

template <class T> uint8_t* Write(uint8_t* out, const T& value)
{
    std::memcpy(out, &value, sizeof value);
    return out + sizeof value;
}

uint8_t Tint(uint8_t particle, uint8_t mesh)
{
    return uint8_t((uint32_t(particle) * (uint32_t(mesh) + 1)) >> 8);
}

template <bool Normals, bool Tangents, bool Sheet>
uint8_t* WriteVertices(const MeshParticleSource& mesh, const MeshParticleDrawInfo& info, ColorRGBA32 color,
                       const MeshParticleTransform& transform, const MeshSheetFrame* sheet, uint8_t* out)
{
    const VertexData& vertices = mesh.meshData->m_VertexData;
    const uint32_t count = vertices.GetVertexCount();
    const ChannelRead positions = ReadChannel(vertices, kShaderChannelVertex, kChannelFormatFloat, 3, kZeros);
    const ChannelRead normals = ReadChannel(vertices, kShaderChannelNormal, kChannelFormatFloat, 3, kZeros);
    const ChannelRead tangents = ReadChannel(vertices, kShaderChannelTangent, kChannelFormatFloat, 4, kZeros);
    const ChannelRead colors = ReadChannel(vertices, kShaderChannelColor, kChannelFormatColor, 4, &kWhite);
    ChannelRead uv[4];
    const int texcoords = std::min<int>(info.texcoordCount, 4);
    for (int l = 0; l < texcoords; ++l)
        uv[l] = mesh.texcoordDimensions[l] > 0
                    ? ReadChannel(vertices, ShaderChannel(kTexcoordChannel0 + l), kChannelFormatFloat,
                                  mesh.texcoordDimensions[l], kZeros)
                    : ChannelRead{reinterpret_cast<const uint8_t*>(kZeros), 0};
    const Matrix4x4f& scaled = transform.scaled;
    const Matrix4x4f& rotation = transform.rotation;
    for (uint32_t v = 0; v < count; ++v)
    {
        out = Write(out, scaled.MultiplyPoint3(Read<Vector3f>(positions, v) + transform.pivotOffset));
        if constexpr (Normals)
            out = Write(out, rotation.MultiplyVector3(Read<Vector3f>(normals, v)));
        const ColorRGBA32 c = Read<ColorRGBA32>(colors, v);
        out = Write(out, ColorRGBA32(Tint(color.r, c.r), Tint(color.g, c.g), Tint(color.b, c.b), Tint(color.a, c.a)));
        for (int l = 0; l < texcoords; ++l)
        {
            float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            const uint8_t dimension = mesh.texcoordDimensions[l];
            std::memcpy(value, uv[l].base + size_t(uv[l].stride) * v, sizeof(float) * dimension);
            if constexpr (Sheet)
            {
                value[0] = sheet->invTilesX * value[0] + sheet->offsetU;
                value[1] = sheet->invTilesY * value[1] + sheet->offsetV;
                if (dimension >= 3)
                    value[2] = sheet->blend;
            }
            const size_t bytes = sizeof(float) * info.layoutTexcoordDimensions[l];
            std::memcpy(out, value, bytes);
            out += bytes;
        }
        if constexpr (Tangents)
        {
            float t[4];
            std::memcpy(t, tangents.base + size_t(tangents.stride) * v, sizeof t);
            out = Write(out, rotation.MultiplyVector3(Vector3f(t[0], t[1], t[2])));
            out = Write(out, t[3]);
        }
    }
    return out;
}

// The mesh's vertices for the chunk walk; a mesh the setup did not take counts as none.
uint32_t MeshVertexCount(const MeshParticleDrawInfo& info, int m)
{
    return info.meshes[m].meshData != nullptr ? info.meshes[m].meshData->GetVertexCount() : 0;
}
} // namespace

int ChooseParticleMesh(uint32_t randomSeed, int meshCount)
{
    if (meshCount <= 1)
        return 0;
    XorShift128 random(randomSeed + kMeshChoiceRandomOffset);
    return MeshForDraw(random.NextFloat(), meshCount);
}

int MeshForDraw(float r, int meshCount)
{
    const float k = float(meshCount);
    for (int m = 0; m < meshCount; ++m)
        if (float(m) / k <= r && r <= float(m + 1) / k)
            return m;
    return std::max(meshCount - 1, 0);
}

void SetupMeshParticles(const ParticleSystemRenderer& renderer, MeshParticleDrawInfo& info,
                        const ParticleSystemParticles& ps)
{
    info = MeshParticleDrawInfo();
    uint16_t formats[kShaderChannelCount];
    std::memcpy(formats, kDefaultVertexFormats, sizeof formats);
    int k = 0;
    for (; k < MeshParticleDrawInfo::kMaxMeshes; ++k)
    {
        const Mesh* mesh = renderer.GetCachedMesh(k);
        // Indices that reach past the vertices would draw other particles' (or no) vertices.
        if (mesh == nullptr || mesh->GetVertexCount() == 0 || renderer.GetMeshIndexedVertices(k) > mesh->GetVertexCount())
            break;
        const VertexData& vertices = mesh->GetVertexData();
        if (vertices.MakeChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3).GetPointer() == nullptr)
            break;
        MeshParticleSource& source = info.meshes[k];
        source.meshData = mesh->AcquireSharedMeshData();
        const dynamic_array<uint16_t>& indices = renderer.GetMeshIndices(k);
        source.indexCount = uint32_t(indices.size());
        source.meshIndices = indices.data();
        for (int l = 0; l < 4; ++l)
        {
            source.texcoordDimensions[l] = FloatTexcoordDimension(vertices, l);
            if (source.texcoordDimensions[l] == 0)
                continue;
            const int channel = kTexcoordChannel0 + l;
            const uint8_t dimension = std::max(VertexDimensionOf(formats[channel]), source.texcoordDimensions[l]);
            formats[channel] = MakeVertexFormat(kChannelFormatFloat, dimension);
            info.texcoordCount = uint16_t(std::max(int(info.texcoordCount), l + 1));
        }
    }
    info.meshCount = uint16_t(k);
    for (int l = 0; l < 4; ++l)
        info.layoutTexcoordDimensions[l] = VertexDimensionOf(formats[kTexcoordChannel0 + l]);

    // Chunks of fewer than 32768 vertices, so that 16-bit indices reach every vertex from the
    // chunk's first one.
    const size_t n = ps.GetParticleCount();
    uint32_t vertexTotal = 0, indexTotal = 0, chunkStart = 0;
    int ends = 0;
    bool dropped = false;
    if (k > 0)
        for (size_t j = 0; j < n; ++j)
        {
            const int m = ChooseParticleMesh(ps.randomSeed[j], k);
            const uint32_t vertices = MeshVertexCount(info, m);
            if (vertexTotal > chunkStart && vertexTotal + vertices >= chunkStart + MeshParticleDrawInfo::kChunkVertexLimit)
            {
                info.chunkParticleEnd[ends] = uint32_t(j);
                info.chunkVertexEnd[ends] = vertexTotal;
                info.chunkIndexEnd[ends] = indexTotal;
                chunkStart = vertexTotal;
                if (++ends == MeshParticleDrawInfo::kMaxChunks)
                {
                    dropped = true;
                    break;
                }
            }
            vertexTotal += vertices;
            indexTotal += info.meshes[m].indexCount;
        }
    if (dropped)
        ErrorString("Mesh particle system has too many vertices - some particles will be ignored");
    else
    {
        info.chunkParticleEnd[ends] = uint32_t(n);
        info.chunkVertexEnd[ends] = vertexTotal;
        info.chunkIndexEnd[ends] = indexTotal;
        ++ends;
    }
    info.chunkCount = uint16_t(ends);

    if (k > 0)
    {
        const VertexData& first = renderer.GetCachedMesh(0)->GetVertexData();
        if (first.MakeChannelIterator<float>(kShaderChannelTangent, kChannelFormatFloat, 4).GetPointer() != nullptr)
            info.normalTangentMask = MeshParticleDrawInfo::kNormalsAndTangentsMask;
        else if (first.MakeChannelIterator<float>(kShaderChannelNormal, kChannelFormatFloat, 3).GetPointer() != nullptr)
            info.normalTangentMask = MeshParticleDrawInfo::kNormalsMask;
    }
    info.channelMask = info.normalTangentMask | ((8u << info.texcoordCount) - 8u) | 5u;
    VertexChannelLayout layout;
    info.vertexStride = uint16_t(BuildVertexChannelLayout(info.channelMask, formats, layout.channels));
    if (k > 0 && HasGfxDevice())
        if (MeshVertexFormatManager* manager = GetMeshVertexFormatManagerPtr())
            info.vertexDeclaration = manager->GetFormat(layout)->GetVertexDeclaration(info.channelMask);
}

void ReleaseMeshParticleSources(MeshParticleDrawInfo& info)
{
    for (MeshParticleSource& source : info.meshes)
    {
        if (source.meshData != nullptr)
            source.meshData->Release();
        source.meshData = nullptr;
    }
    info.meshCount = 0;
}

MeshParticleTransform ComputeMeshParticleTransform(const ParticleSystemParticles& ps, size_t j, float size,
                                                   const Vector3f& pivot, const Vector3f& emitterScale)
{
    Quaternionf q;
    if (ps.uses3DRotation)
        q = AxisAngleToQuaternion(Vector3f::yAxis, ps.rotationY[j]) *
            AxisAngleToQuaternion(Vector3f::xAxis, ps.rotationX[j]) *
            AxisAngleToQuaternion(Vector3f::zAxis, ps.rotation[j]);
    else
    {
        Vector3f axis = ps.usesAxisOfRotation ? ps.axisOfRotation[j] : Vector3f::zero;
        const float length = Magnitude(axis);
        axis = length > kMinRotationAxisLength ? axis / length : Vector3f::yAxis;
        q = AxisAngleToQuaternion(axis, ps.rotation[j]);
    }
    MeshParticleTransform out;
    out.rotation = Matrix4x4f::MakeTranslationRotation(Vector3f::zero, q);
    out.scaled = Matrix4x4f::MakeTranslationRotation(ps.position[j], q);
    const float scale[3] = {size * emitterScale.x, size * emitterScale.y, size * emitterScale.z};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out.scaled.Get(r, c) *= scale[c];
    out.pivotOffset = Vector3f(size * pivot.x, size * -pivot.z, size * pivot.y);
    return out;
}

MeshSheetFrame ComputeMeshSheetFrame(const ParticleRenderParams& params, float place)
{
    // A place of 1 or more (a random row drawn at exactly 1) wraps to the sheet's start.
    place = place < 1.0f ? place : place - std::floor(place);
    const float frame = std::max(place, 0.0f) * params.sheetFrameCount;
    const int tilesX = std::max<int>(params.sheetTilesX, 1);
    const int f = std::min(int(frame), std::max(int(params.sheetFrameCount) - 1, 0));
    const int row = f / tilesX;
    const int column = f - row * tilesX;
    MeshSheetFrame out;
    out.invTilesX = params.sheetInvTilesX;
    out.invTilesY = params.sheetInvTilesY;
    out.offsetU = params.sheetInvTilesX * float(column);
    out.offsetV = 1.0f - params.sheetInvTilesY - params.sheetInvTilesY * float(row);
    out.blend = frame - float(f);
    return out;
}

uint8_t* WriteMeshVerticesNTSheet(const MeshParticleSource& mesh, const MeshParticleDrawInfo& info, ColorRGBA32 color,
                                  const MeshParticleTransform& transform, const MeshSheetFrame& sheet, uint8_t* out)
{
    return WriteVertices<true, true, true>(mesh, info, color, transform, &sheet, out);
}

uint8_t* WriteMeshVerticesNSheet(const MeshParticleSource& mesh, const MeshParticleDrawInfo& info, ColorRGBA32 color,
                                 const MeshParticleTransform& transform, const MeshSheetFrame& sheet, uint8_t* out)
{
    return WriteVertices<true, false, true>(mesh, info, color, transform, &sheet, out);
}

uint8_t* WriteMeshVerticesSheet(const MeshParticleSource& mesh, const MeshParticleDrawInfo& info, ColorRGBA32 color,
                                const MeshParticleTransform& transform, const MeshSheetFrame& sheet, uint8_t* out)
{
    return WriteVertices<false, false, true>(mesh, info, color, transform, &sheet, out);
}

uint8_t* WriteMeshVerticesNT(const MeshParticleSource& mesh, const MeshParticleDrawInfo& info, ColorRGBA32 color,
                             const MeshParticleTransform& transform, uint8_t* out)
{
    return WriteVertices<true, true, false>(mesh, info, color, transform, nullptr, out);
}

uint8_t* WriteMeshVerticesN(const MeshParticleSource& mesh, const MeshParticleDrawInfo& info, ColorRGBA32 color,
                            const MeshParticleTransform& transform, uint8_t* out)
{
    return WriteVertices<true, false, false>(mesh, info, color, transform, nullptr, out);
}

uint8_t* WriteMeshVertices(const MeshParticleSource& mesh, const MeshParticleDrawInfo& info, ColorRGBA32 color,
                           const MeshParticleTransform& transform, uint8_t* out)
{
    return WriteVertices<false, false, false>(mesh, info, color, transform, nullptr, out);
}

void BuildMeshParticles(const ParticleRenderParams& params, const Vector3f& pivot, const ParticleSystemParticles& ps,
                        const ParticleRenderTemp& temp, MeshParticleDrawInfo& info, uint8_t* vertices,
                        uint32_t vertexCapacity, uint16_t* indices, uint32_t indexCapacity)
{
    const int k = info.meshCount;
    const size_t n = std::min(temp.count, ps.GetParticleCount());
    const bool sheet = (params.sheetTilesY & ParticleRenderParams::kSheetFramesBit) != 0 && temp.frames != nullptr;
    // The chunks as the job writes them: after the sort, two meshes of different sizes may split
    // the particles elsewhere than the setup's walk in the older order.
    uint32_t vertexTotal = 0, indexTotal = 0, base = 0;
    int ends = 0;
    size_t j = 0;
    for (; j < n && k > 0; ++j)
    {
        const int m = ChooseParticleMesh(ps.randomSeed[j], k);
        const MeshParticleSource& mesh = info.meshes[m];
        const uint32_t count = MeshVertexCount(info, m);
        if (base > 0 && base + count >= MeshParticleDrawInfo::kChunkVertexLimit)
        {
            if (ends == MeshParticleDrawInfo::kMaxChunks - 1)
                break;
            info.chunkParticleEnd[ends] = uint32_t(j);
            info.chunkVertexEnd[ends] = vertexTotal;
            info.chunkIndexEnd[ends] = indexTotal;
            ++ends;
            base = 0;
        }
        if (vertexTotal + count > vertexCapacity || indexTotal + mesh.indexCount > indexCapacity)
            break;

        const MeshParticleTransform transform =
            ComputeMeshParticleTransform(ps, j, temp.sizes[j], pivot, params.emitterScale);
        const ColorRGBA32 color = temp.colors[j];
        uint8_t* out = vertices + size_t(vertexTotal) * info.vertexStride;
        const MeshSheetFrame frame = sheet ? ComputeMeshSheetFrame(params, temp.frames[j]) : MeshSheetFrame{};
        switch (info.normalTangentMask)
        {
            case MeshParticleDrawInfo::kNormalsAndTangentsMask:
                sheet ? WriteMeshVerticesNTSheet(mesh, info, color, transform, frame, out)
                      : WriteMeshVerticesNT(mesh, info, color, transform, out);
                break;
            case MeshParticleDrawInfo::kNormalsMask:
                sheet ? WriteMeshVerticesNSheet(mesh, info, color, transform, frame, out)
                      : WriteMeshVerticesN(mesh, info, color, transform, out);
                break;
            case 0:
                sheet ? WriteMeshVerticesSheet(mesh, info, color, transform, frame, out)
                      : WriteMeshVertices(mesh, info, color, transform, out);
                break;
            default:
                ErrorString("Invalid normalTangentMask");
                std::memset(out, 0, size_t(count) * info.vertexStride);
                break;
        }
        uint16_t* index = indices + indexTotal;
        for (uint32_t t = 0; t < mesh.indexCount; ++t)
            index[t] = uint16_t(base + mesh.meshIndices[t]);
        base += count;
        vertexTotal += count;
        indexTotal += mesh.indexCount;
    }
    info.chunkParticleEnd[ends] = uint32_t(j);
    info.chunkVertexEnd[ends] = vertexTotal;
    info.chunkIndexEnd[ends] = indexTotal;
    info.chunkCount = uint16_t(ends + 1);
}
