#include "Runtime/Meshes/MeshCombiner.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Meshes/Mesh.h"

namespace
{
const uint32_t kMaxCombinedVertices = 65536;
const Vector4f kIdentityScaleOffset(1, 1, 0, 0);

bool IsIdentity(const Vector4f& scaleOffset)
{
    return scaleOffset.x == 1 && scaleOffset.y == 1 && scaleOffset.z == 0 && scaleOffset.w == 0;
}

ShaderChannelMask InstanceChannels(const CombineInstance& instance)
{
    ShaderChannelMask mask = instance.mesh->GetAvailableChannels();
    if (instance.vertexStreamsMesh != nullptr)
        mask |= instance.vertexStreamsMesh->GetAvailableChannels();
    return mask;
}

const Mesh& SourceOf(const CombineInstance& instance, ShaderChannel channel)
{
    const Mesh* streams = instance.vertexStreamsMesh;
    return streams != nullptr && streams->GetVertexData().HasChannel(channel) ? *streams : *instance.mesh;
}

// The channel's values as dimension floats per vertex.
dynamic_array<float> ReadFloats(const Mesh& mesh, ShaderChannel channel, uint8_t dimension)
{
    const VertexData& vertices = mesh.GetVertexData();
    const uint32_t n = vertices.GetVertexCount();
    dynamic_array<float> out(kMemTempAlloc);
    out.resize_initialized(size_t(n) * dimension, 0.0f);
    if (n == 0 || !vertices.HasChannel(channel) || vertices.GetDataPtr() == nullptr)
        return out;
    SingleChannelVertexView view(out.data(), n, channel, kChannelFormatFloat, dimension);
    VertexData::CopyChannels(n, 1u << channel, vertices.GetView(), view.GetView());
    return out;
}

void WriteChannel(VertexData& vertices, ShaderChannel channel, const void* values, uint8_t format, uint8_t dimension)
{
    const uint32_t n = vertices.GetVertexCount();
    if (n == 0 || vertices.GetDataPtr() == nullptr)
        return;
    SingleChannelVertexView view(const_cast<void*>(values), n, channel, format, dimension);
    VertexData::CopyChannels(n, 1u << channel, view.GetView(), vertices.GetView());
}

Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0, 0, 0);
}

float Determinant3x3(const Matrix4x4f& m)
{
    return m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
           m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
           m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
}

// Direction transforms of one instance: normals and tangents by the scale class of its matrix.
struct DirectionTransform
{
    Matrix3x3f normals;
    Matrix3x3f tangents;
    bool normalize = false;

    explicit DirectionTransform(const Matrix4x4f& transform)
    {
        const Matrix3x3f m = Matrix3x3f::FromMatrix4x4(transform);
        normals = tangents = m;
        switch (ClassifyMatrixScale(transform, 0.00001f))
        {
        case kNoScale: break;
        case kUniformScale:
        {
            const float length = Magnitude(Vector3f(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0)));
            for (int k = 0; k < 9; ++k)
            {
                normals[k] = m[k] / length;
                tangents[k] = m[k] / length;
            }
            break;
        }
        default:
            normals.InvertTranspose();
            normalize = true;
            break;
        }
    }
};
} // namespace

void CombineMeshes(const CombineInstance* instances, size_t count, Mesh& target, bool mergeSubMeshes,
                   bool useMatrices)
{
    if (!target.IsReadable())
    {
        TOVRA_LOG_AT(FormatString("Cannot combine into mesh that does not allow access: %s", target.GetName()),
                     kLogModeError, 0);
        return;
    }
    dynamic_array<const CombineInstance*> accepted(kMemTempAlloc);
    uint64_t total = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const CombineInstance& instance = instances[i];
        Mesh* mesh = instance.mesh;
        if (mesh == nullptr)
        {
            TOVRA_LOG_AT(FormatString("Combine mesh instance %zu is null.", i), kLogModeScriptingWarning, 0);
            continue;
        }
        if (mesh == &target)
        {
            TOVRA_LOG_AT(FormatString("Cannot combine into a mesh that is also in the CombineInstances input: %s",
                                      target.GetName()),
                         kLogModeError, 0);
            return;
        }
        if (instance.subMeshIndex < 0 || uint32_t(instance.subMeshIndex) >= mesh->GetSubMeshCount())
        {
            TOVRA_LOG_AT(FormatString("Submesh index %d is invalid for mesh %s.", instance.subMeshIndex,
                                      mesh->GetName()),
                         kLogModeScriptingWarning, 0);
            continue;
        }
        if (!mesh->IsReadable())
        {
            TOVRA_LOG_AT(FormatString("Cannot combine mesh that does not allow access: %s", mesh->GetName()),
                         kLogModeScriptingWarning, 0);
            continue;
        }
        if (mesh->GetVertexCount() == 0)
            continue;
        if (mesh->GetVertexData().GetDataPtr() == nullptr ||
            (instance.vertexStreamsMesh != nullptr &&
             instance.vertexStreamsMesh->GetVertexCount() != mesh->GetVertexCount()))
        {
            TOVRA_LOG_AT(FormatString("Cannot combine mesh: %s", mesh->GetName()), kLogModeScriptingWarning, 0);
            continue;
        }
        accepted.push_back(&instance);
        total += mesh->GetVertexCount();
    }
    // Indices are 16-bit: more vertices would wrap them onto the wrong vertices.
    if (total > kMaxCombinedVertices)
    {
        TOVRA_LOG_AT(FormatString("Cannot combine %llu vertices into mesh %s: a mesh holds at most 65536.",
                                  (unsigned long long)total, target.GetName()),
                     kLogModeError, target.GetInstanceID());
        return;
    }

    // Channel set and formats.
    ShaderChannelMask channels = 1u << kShaderChannelVertex;
    uint8_t texDimensions[4] = {2, 2, 2, 2};
    bool hasSkin = false;
    size_t bindPoseTotal = 0;
    for (const CombineInstance* instance : accepted)
    {
        ShaderChannelMask own = InstanceChannels(*instance);
        for (int k = 0; k < 4; ++k)
        {
            const ShaderChannel channel = ShaderChannel(kShaderChannelTexCoord0 + k);
            if (own & (1u << channel))
                texDimensions[k] =
                    std::max(texDimensions[k], SourceOf(*instance, channel).GetVertexData().GetChannel(channel).dimension);
        }
        const bool hasFirstSet = (own >> kShaderChannelTexCoord0) & 1;
        const uint8_t firstDimension =
            hasFirstSet ? SourceOf(*instance, kShaderChannelTexCoord0).GetVertexData().GetChannel(kShaderChannelTexCoord0).dimension
                        : 0;
        const std::pair<const Vector4f*, int> lightmaps[2] = {{&instance->lightmapScaleOffset, 1},
                                                              {&instance->realtimeLightmapScaleOffset, 2}};
        for (const auto& [scaleOffset, k] : lightmaps)
        {
            const ShaderChannel channel = ShaderChannel(kShaderChannelTexCoord0 + k);
            if (hasFirstSet && !(own & (1u << channel)) && !IsIdentity(*scaleOffset))
            {
                own |= 1u << channel;
                texDimensions[k] = std::max(texDimensions[k], firstDimension);
            }
        }
        channels |= own;
        const SharedMeshData& data = instance->mesh->GetSharedMeshData();
        hasSkin |= !data.m_Skin.empty() && !data.m_BindPose.empty();
        bindPoseTotal += data.m_BindPose.size();
    }
    for (int k = 1; k < 4; ++k)
        texDimensions[k] = std::max(texDimensions[k], texDimensions[k - 1]);
    uint16_t formats[kShaderChannelCount];
    std::memcpy(formats, kDefaultVertexFormats, sizeof(formats));
    for (int k = 0; k < 4; ++k)
        formats[kShaderChannelTexCoord0 + k] = MakeVertexFormat(kChannelFormatFloat, texDimensions[k]);

    const uint32_t n = uint32_t(total);
    target.Clear(false);
    target.ResizeVertices(n, channels, channels, formats, hasSkin ? kSkinnedStreamMasks : kSingleStreamMasks);
    target.UnswizzleVertexColors(false);
    SharedMeshData& out = target.GetWritableMeshData();
    if (hasSkin)
    {
        out.m_Skin.clear();
        out.m_Skin.resize_initialized(n, BoneInfluence());
        out.m_BindPose.clear();
        out.m_BindPose.reserve(bindPoseTotal);
    }
    dynamic_array<uint32_t> boneNameHashes(kMemTempAlloc);

    const bool hasNormals = (channels >> kShaderChannelNormal) & 1;
    const bool hasTangents = (channels >> kShaderChannelTangent) & 1;
    const bool hasColors = (channels >> kShaderChannelColor) & 1;
    dynamic_array<Vector3f> positions(n, kMemTempAlloc), normals(kMemTempAlloc);
    dynamic_array<Vector4f> tangents(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    dynamic_array<float> texCoords[4] = {dynamic_array<float>(kMemTempAlloc), dynamic_array<float>(kMemTempAlloc),
                                         dynamic_array<float>(kMemTempAlloc), dynamic_array<float>(kMemTempAlloc)};
    if (hasNormals)
        normals.resize_uninitialized(n);
    if (hasTangents)
        tangents.resize_uninitialized(n);
    if (hasColors)
        colors.resize_uninitialized(n);
    for (int k = 0; k < 4; ++k)
        if ((channels >> (kShaderChannelTexCoord0 + k)) & 1)
            texCoords[k].resize_initialized(size_t(n) * texDimensions[k], 0.0f);

    uint32_t offset = 0;
    for (const CombineInstance* instance : accepted)
    {
        const Mesh& mesh = *instance->mesh;
        const uint32_t vertexCount = mesh.GetVertexCount();
        const DirectionTransform directions(instance->transform);

        const dynamic_array<float> sourcePositions = ReadFloats(SourceOf(*instance, kShaderChannelVertex),
                                                                kShaderChannelVertex, 3);
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            const Vector3f p(sourcePositions[3 * v], sourcePositions[3 * v + 1], sourcePositions[3 * v + 2]);
            positions[offset + v] = useMatrices ? instance->transform.MultiplyPoint3(p) : p;
        }

        if (hasNormals)
        {
            const Mesh& source = SourceOf(*instance, kShaderChannelNormal);
            const bool present = source.GetVertexData().HasChannel(kShaderChannelNormal);
            const dynamic_array<float> values = ReadFloats(source, kShaderChannelNormal, 3);
            for (uint32_t v = 0; v < vertexCount; ++v)
            {
                Vector3f normal = present ? Vector3f(values[3 * v], values[3 * v + 1], values[3 * v + 2])
                                          : Vector3f(0, 1, 0);
                if (present && useMatrices)
                {
                    normal = directions.normals.MultiplyVector3(normal);
                    if (directions.normalize)
                        normal = NormalizedOrZero(normal);
                }
                normals[offset + v] = normal;
            }
        }
        if (hasTangents)
        {
            const Mesh& source = SourceOf(*instance, kShaderChannelTangent);
            const bool present = source.GetVertexData().HasChannel(kShaderChannelTangent);
            const dynamic_array<float> values = ReadFloats(source, kShaderChannelTangent, 4);
            for (uint32_t v = 0; v < vertexCount; ++v)
            {
                Vector4f tangent = present ? Vector4f(values[4 * v], values[4 * v + 1], values[4 * v + 2],
                                                      values[4 * v + 3])
                                           : Vector4f(1, 0, 0, 1);
                if (present && useMatrices)
                {
                    Vector3f xyz = directions.tangents.MultiplyVector3(Vector3f(tangent.x, tangent.y, tangent.z));
                    if (directions.normalize)
                        xyz = NormalizedOrZero(xyz);
                    tangent = Vector4f(xyz, tangent.w);
                }
                tangents[offset + v] = tangent;
            }
        }
        for (int k = 0; k < 4; ++k)
        {
            if (texCoords[k].empty())
                continue;
            const ShaderChannel targetChannel = ShaderChannel(kShaderChannelTexCoord0 + k);
            const Mesh& source = SourceOf(*instance, targetChannel);
            int j = k;
            while (j >= 0 && !source.GetVertexData().HasChannel(ShaderChannel(kShaderChannelTexCoord0 + j)))
                --j;
            const uint8_t dimension = texDimensions[k];
            float* destination = texCoords[k].data() + size_t(offset) * dimension;
            if (j < 0)
                continue; // already zero
            const ShaderChannel sourceChannel = ShaderChannel(kShaderChannelTexCoord0 + j);
            const uint8_t sourceDimension = source.GetVertexData().GetChannel(sourceChannel).dimension;
            const dynamic_array<float> values = ReadFloats(source, sourceChannel, sourceDimension);
            const uint8_t copied = std::min(sourceDimension, dimension);
            for (uint32_t v = 0; v < vertexCount; ++v)
                for (uint8_t c = 0; c < copied; ++c)
                    destination[size_t(v) * dimension + c] = values[size_t(v) * sourceDimension + c];
            const Vector4f* scaleOffset = k == 1   ? &instance->lightmapScaleOffset
                                          : k == 2 ? &instance->realtimeLightmapScaleOffset
                                                   : nullptr;
            if (scaleOffset != nullptr && dimension >= 2 && !IsIdentity(*scaleOffset))
                for (uint32_t v = 0; v < vertexCount; ++v)
                {
                    float* uv = destination + size_t(v) * dimension;
                    uv[0] = uv[0] * scaleOffset->x + scaleOffset->z;
                    uv[1] = uv[1] * scaleOffset->y + scaleOffset->w;
                }
        }
        if (hasColors)
        {
            const Mesh& source = SourceOf(*instance, kShaderChannelColor);
            if (!source.GetColors(colors.data() + offset))
                std::fill(colors.begin() + offset, colors.begin() + offset + vertexCount,
                          ColorRGBA32(255, 255, 255, 255));
        }
        if (hasSkin)
        {
            const SharedMeshData& data = mesh.GetSharedMeshData();
            const int32_t base = int32_t(out.m_BindPose.size());
            for (uint32_t v = 0; v < vertexCount && v < data.m_Skin.size(); ++v)
            {
                BoneInfluence influence = data.m_Skin[v];
                for (int32_t& bone : influence.boneIndex)
                    bone += base;
                out.m_Skin[offset + v] = influence;
            }
            for (const Matrix4x4f& pose : data.m_BindPose)
                out.m_BindPose.push_back(pose);
            const dynamic_array<uint32_t>& hashes = mesh.GetBoneNameHashes();
            for (size_t b = 0; b < data.m_BindPose.size(); ++b)
                boneNameHashes.push_back(hashes.size() == data.m_BindPose.size() ? hashes[b] : 0);
        }
        offset += vertexCount;
    }

    VertexData& vertices = out.m_VertexData;
    WriteChannel(vertices, kShaderChannelVertex, positions.data(), kChannelFormatFloat, 3);
    if (hasNormals)
        WriteChannel(vertices, kShaderChannelNormal, normals.data(), kChannelFormatFloat, 3);
    if (hasTangents)
        WriteChannel(vertices, kShaderChannelTangent, tangents.data(), kChannelFormatFloat, 4);
    for (int k = 0; k < 4; ++k)
        if (!texCoords[k].empty())
            WriteChannel(vertices, ShaderChannel(kShaderChannelTexCoord0 + k), texCoords[k].data(),
                         kChannelFormatFloat, texDimensions[k]);
    if (hasColors)
    {
        WriteChannel(vertices, kShaderChannelColor, colors.data(), kChannelFormatColor, 4);
        target.SwizzleVertexColorsIfNeeded(true);
    }
    if (hasSkin)
    {
        target.SetBoneNameHashes(boneNameHashes);
        target.SetRootBoneNameHash(accepted.empty() ? 0 : accepted[0]->mesh->GetRootBoneNameHash());
    }
    target.SetChannelsDirty(channels, false);

    // Indices: each source's triangle form raised by its vertex offset; mirrored sources reversed.
    dynamic_array<dynamic_array<uint16_t>> perInstance(kMemTempAlloc);
    offset = 0;
    for (const CombineInstance* instance : accepted)
    {
        dynamic_array<int32_t> triangles(kMemTempAlloc);
        instance->mesh->GetTriangles(triangles, instance->subMeshIndex);
        dynamic_array<uint16_t> indices(kMemTempAlloc);
        indices.reserve(triangles.size());
        for (int32_t index : triangles)
            indices.push_back(uint16_t(offset + uint32_t(index)));
        if (Determinant3x3(instance->transform) < 0)
            std::reverse(indices.begin(), indices.end());
        perInstance.push_back(indices);
        offset += instance->mesh->GetVertexCount();
    }
    if (mergeSubMeshes)
    {
        dynamic_array<uint16_t> all(kMemTempAlloc);
        for (const dynamic_array<uint16_t>& indices : perInstance)
            all.insert(all.end(), indices.begin(), indices.end());
        target.SetSubMeshCount(1, true);
        target.SetIndices(all.data(), uint32_t(all.size()), 0, kMeshTopologyTriangles, Mesh::kIndices16Bit);
    }
    else
    {
        target.SetSubMeshCount(uint32_t(perInstance.size()), true);
        for (uint32_t s = 0; s < perInstance.size(); ++s)
            target.SetIndices(perInstance[s].data(), uint32_t(perInstance[s].size()), s, kMeshTopologyTriangles,
                              Mesh::kIndices16Bit);
    }
    target.RecalculateBounds();
    target.NotifyBoundsChanged();
    target.FixVertexFormatsForDevice();
}
