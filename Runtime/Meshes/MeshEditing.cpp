#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Support/TriangleStrips.h"

namespace
{
const ShaderChannelMask kPositionMask = 1u << kShaderChannelVertex;

void LogOutOfBounds(const char* what)
{
    ErrorString(FormatString("Mesh.%s is out of bounds. The supplied array needs to be the same size as the "
                             "Mesh.vertices array.",
                             what));
}

// Copies count elements from a plain array into the mesh channel, converting to its format.
void CopyIntoChannel(VertexData& vertices, ShaderChannel channel, const void* values, uint32_t count, uint8_t format,
                     uint8_t dimension)
{
    if (count == 0 || vertices.GetDataPtr() == nullptr)
        return;
    SingleChannelVertexView view(const_cast<void*>(values), count, channel, format, dimension);
    VertexData::CopyChannels(count, 1u << channel, view.GetView(), vertices.GetView());
}

bool CopyOutOfChannel(const VertexData& vertices, ShaderChannel channel, void* out, uint8_t format, uint8_t dimension)
{
    if (!vertices.HasChannel(channel) || vertices.GetDataPtr() == nullptr)
        return false;
    const uint32_t count = vertices.GetVertexCount();
    if (count == 0)
        return true;
    SingleChannelVertexView view(out, count, channel, format, dimension);
    VertexData::CopyChannels(count, 1u << channel, vertices.GetView(), view.GetView());
    return true;
}

AABB ToAABB(const MinMaxAABB& box)
{
    return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}
} // namespace

void Mesh::NotifyBoundsChanged()
{
    for (MeshListener* listener : m_Listeners)
        listener->OnMeshBoundsChanged(*this);
    SendMessageToUsers(kDidModifyMeshBounds);
}

bool Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    if (count >= 65536)
    {
        // The text names the old limit; the check is the 16-bit one.
        ErrorStringWithInstanceID("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.",
                                  GetInstanceID());
        return false;
    }
    const uint32_t oldCount = GetVertexCount();
    if (count < oldCount)
    {
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_SharedData->m_IndexBuffer.data());
        for (uint32_t i = 0; i < m_SharedData->GetIndexCount(); ++i)
            if (indices[i] >= count)
            {
                ErrorStringWithInstanceID("Mesh.vertices is too small. The supplied vertex array has less vertices "
                                          "than are referenced by the triangles array.",
                                          GetInstanceID());
                return false;
            }
    }
    UnshareMeshData();
    const ShaderChannelMask channels = GetAvailableChannels();
    if (count != oldCount || !(channels & kPositionMask))
    {
        ResizeVertices(count, channels | kPositionMask);
        const ShaderChannelMask others = channels & ~kPositionMask;
        if (count > oldCount && oldCount > 0 && others != 0)
            m_SharedData->m_VertexData.FillVertices(oldCount, count - oldCount, others);
    }
    CopyIntoChannel(m_SharedData->m_VertexData, kShaderChannelVertex, positions,
                    std::min(GetVertexCount(), count), kChannelFormatFloat, 3);
    SetChannelsDirty(kPositionMask, false);
    if (count != oldCount)
    {
        RecalculateBounds();
        NotifyBoundsChanged();
    }
    return true;
}

namespace
{
struct DirectionChannel
{
    ShaderChannel channel;
    const char* name;
    uint8_t dimension;
};
} // namespace

static void SetDirectionChannel(Mesh& mesh, const DirectionChannel& target, const void* values, uint32_t count)
{
    mesh.UnshareMeshData();
    const ShaderChannelMask bit = 1u << target.channel;
    if (values != nullptr && count != 0)
    {
        if (count != mesh.GetVertexCount())
        {
            LogOutOfBounds(target.name);
            return;
        }
        if (!(mesh.GetAvailableChannels() & bit))
            mesh.ResizeVertices(mesh.GetVertexCount(), mesh.GetAvailableChannels() | bit);
        CopyIntoChannel(mesh.GetWritableMeshData().m_VertexData, target.channel, values, count, kChannelFormatFloat,
                        target.dimension);
    }
    else if (mesh.GetAvailableChannels() & bit)
    {
        mesh.ResizeVertices(mesh.GetVertexCount(), mesh.GetAvailableChannels() & ~bit);
    }
}

void Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    SetDirectionChannel(*this, {kShaderChannelNormal, "normals", 3}, normals, count);
    m_StateFlags |= kVerticesDirty;
    SendMessageToUsers(kDidModifyMesh);
}

void Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    SetDirectionChannel(*this, {kShaderChannelTangent, "tangents", 4}, tangents, count);
    m_StateFlags |= kVerticesDirty;
    SendMessageToUsers(kDidModifyMesh);
}

void Mesh::SetUv(int set, const float* values, int dimension, uint32_t count)
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    static const char* const kNames[4] = {"uv", "uv2", "uv3", "uv4"};
    const ShaderChannel channel = ShaderChannel(kShaderChannelTexCoord0 + set);
    UnshareMeshData();
    if (values != nullptr && count != 0)
    {
        if (count != GetVertexCount())
        {
            LogOutOfBounds(kNames[set]);
            return;
        }
        SetChannelFormat(channel, kChannelFormatFloat, uint8_t(dimension));
        CopyIntoChannel(m_SharedData->m_VertexData, channel, values, count, kChannelFormatFloat, uint8_t(dimension));
    }
    else if (GetAvailableChannels() & (1u << channel))
    {
        ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~(1u << channel));
    }
    SetChannelsDirty(1u << channel, false);
}

void Mesh::SetColorChannel(const void* colors, uint32_t count, uint8_t format)
{
    UnshareMeshData();
    const ShaderChannelMask bit = 1u << kShaderChannelColor;
    if (colors == nullptr || count == 0)
    {
        if (GetAvailableChannels() & bit)
            ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~bit);
        m_StateFlags = uint8_t((m_StateFlags | kVerticesDirty) & ~kColorsInDeviceOrder);
        SendMessageToUsers(kDidModifyMesh);
        return;
    }
    if (count != GetVertexCount())
    {
        LogOutOfBounds("colors");
        return;
    }
    SetChannelFormat(kShaderChannelColor, format, 4);
    // Devices here read colours in storage order: a plain copy, and the order flag stays clear.
    m_StateFlags = uint8_t(m_StateFlags & ~kColorsInDeviceOrder);
    CopyIntoChannel(m_SharedData->m_VertexData, kShaderChannelColor, colors, count, format, 4);
    m_StateFlags |= kVerticesDirty;
    SendMessageToUsers(kDidModifyMesh);
}

void Mesh::SetColors(const ColorRGBA32* colors, uint32_t count)
{
    SetColorChannel(colors, count, kChannelFormatColor);
}

void Mesh::SetColorsFloat(const ColorRGBAf* colors, uint32_t count)
{
    SetColorChannel(colors, count, kChannelFormatFloat);
}

bool Mesh::GetVertices(Vector3f* out) const
{
    return CopyOutOfChannel(GetVertexData(), kShaderChannelVertex, out, kChannelFormatFloat, 3);
}

bool Mesh::GetUv(int set, float* out, int dimension) const
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return false;
    return CopyOutOfChannel(GetVertexData(), ShaderChannel(kShaderChannelTexCoord0 + set), out, kChannelFormatFloat,
                            uint8_t(dimension));
}

bool Mesh::GetColors(ColorRGBA32* out) const
{
    return CopyOutOfChannel(GetVertexData(), kShaderChannelColor, out, kChannelFormatColor, 4);
}

bool Mesh::GetColorsFloat(ColorRGBAf* out) const
{
    return CopyOutOfChannel(GetVertexData(), kShaderChannelColor, out, kChannelFormatFloat, 4);
}

bool Mesh::SetIndices(const void* indices, uint32_t count, uint32_t subMeshIndex, int topology, int options)
{
    UnshareMeshData();
    const bool reserveOnly = (options & kIndicesReserveOnly) != 0;
    if (indices == nullptr && count != 0 && !reserveOnly)
    {
        ErrorStringWithInstanceID("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (subMeshIndex >= GetSubMeshCount())
    {
        ErrorStringWithInstanceID("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    if (topology == kMeshTopologyTriangles && count % 3 != 0)
    {
        ErrorStringWithInstanceID(
            "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
            GetInstanceID());
        return false;
    }
    const bool sixteenBit = (options & kIndices16Bit) != 0;
    auto indexAt = [&](uint32_t i) -> uint32_t
    {
        return sixteenBit ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
    };
    const uint32_t vertexCount = GetVertexCount();
    if (!reserveOnly)
        for (uint32_t i = 0; i < count; ++i)
            if (indexAt(i) >= vertexCount)
            {
                ErrorStringWithInstanceID(FormatString("Failed setting triangles. Some indices are referencing out "
                                                       "of bounds vertices. IndexCount: %d, VertexCount: %d",
                                                       int(count), int(vertexCount)),
                                          GetInstanceID());
                return false;
            }

    SharedMeshData& data = *m_SharedData;
    SubMesh& subMesh = data.m_SubMeshes[subMeshIndex];
    dynamic_array<uint8_t>& buffer = data.m_IndexBuffer;
    const size_t oldStart = std::min<size_t>(subMesh.firstByte, buffer.size());
    const size_t oldEnd = std::min<size_t>(oldStart + size_t(subMesh.indexCount) * 2, buffer.size());
    const size_t newBytes = size_t(count) * 2;
    dynamic_array<uint8_t> rebuilt(kMemTempAlloc);
    rebuilt.reserve(buffer.size() - (oldEnd - oldStart) + newBytes);
    rebuilt.insert(rebuilt.end(), buffer.begin(), buffer.begin() + long(oldStart));
    rebuilt.resize_initialized(oldStart + newBytes, 0);
    rebuilt.insert(rebuilt.end(), buffer.begin() + long(oldEnd), buffer.end());
    buffer.assign(rebuilt.begin(), rebuilt.end());
    subMesh.firstByte = uint32_t(oldStart);
    subMesh.indexCount = count;
    subMesh.topology = topology;
    uint32_t next = uint32_t(oldStart + newBytes);
    for (uint32_t s = subMeshIndex + 1; s < GetSubMeshCount(); ++s)
    {
        data.m_SubMeshes[s].firstByte = next;
        next += data.m_SubMeshes[s].indexCount * 2;
    }
    uint16_t* stored = reinterpret_cast<uint16_t*>(buffer.data() + oldStart);
    if (!reserveOnly)
        for (uint32_t i = 0; i < count; ++i)
            stored[i] = uint16_t(indexAt(i));

    if (options & kIndicesWholeMeshRange)
    {
        SubMesh& first = data.m_SubMeshes[0];
        first.firstVertex = 0;
        first.vertexCount = vertexCount;
        first.localAABB = m_LocalAABB;
    }
    else
    {
        uint32_t low = count ? 0xFFFFFFFFu : 0, high = 0;
        for (uint32_t i = 0; i < count; ++i)
        {
            low = std::min<uint32_t>(low, stored[i]);
            high = std::max<uint32_t>(high, stored[i]);
        }
        subMesh.firstVertex = low;
        subMesh.vertexCount = count ? high - low + 1 : 0;
        if (!(options & kIndicesKeepBounds))
        {
            StrideIterator<Vector3f> position =
                GetVertexData().MakeChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
            MinMaxAABB box = MinMaxAABB();
            if (position.GetPointer() != nullptr)
                for (uint32_t i = 0; i < count; ++i)
                    box.Encapsulate(*GetVertexData().MakeChannelIterator<Vector3f>(kShaderChannelVertex,
                                                                                  kChannelFormatFloat, 3, stored[i]));
            subMesh.localAABB = count && position.GetPointer() != nullptr ? ToAABB(box) : AABB::zero;
            NotifyBoundsChanged();
        }
    }
    if ((options & kIndicesDirtyCollision) && (m_ConvexCollisionMesh != nullptr || m_TriangleCollisionMesh != nullptr))
        m_CollisionDirty = true;
    SetChannelsDirty(0, true);
    return true;
}

void Mesh::SetSubMeshCount(uint32_t count, bool recalculateBounds)
{
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    if (count == 0)
    {
        data.m_IndexBuffer.clear();
        data.m_SubMeshes.clear();
        return;
    }
    if (count < GetSubMeshCount())
    {
        data.m_IndexBuffer.resize_uninitialized(
            std::min<size_t>(data.m_SubMeshes[count].firstByte, data.m_IndexBuffer.size()));
        data.m_SubMeshes.resize(count);
        return;
    }
    while (GetSubMeshCount() < count)
    {
        SubMesh added;
        added.firstByte = uint32_t(data.m_IndexBuffer.size());
        data.m_SubMeshes.push_back(added);
    }
    if (recalculateBounds)
    {
        RecalculateBounds();
        NotifyBoundsChanged();
    }
}

void Mesh::GetTriangles(dynamic_array<int32_t>& out, int subMesh) const
{
    out.clear();
    const uint32_t first = subMesh < 0 ? 0 : uint32_t(subMesh);
    const uint32_t end = subMesh < 0 ? GetSubMeshCount() : first + 1;
    for (uint32_t s = first; s < end; ++s)
    {
        if (s >= GetSubMeshCount())
        {
            ErrorStringWithInstanceID("Failed getting triangles. Submesh index is out of bounds.", GetInstanceID());
            continue;
        }
        const SubMesh& sm = GetSubMesh(s);
        if (sm.topology == kMeshTopologyLines || sm.topology == kMeshTopologyLineStrip ||
            sm.topology == kMeshTopologyPoints)
        {
            ErrorStringWithInstanceID("Failed getting triangles. Submesh topology is lines or points.",
                                      GetInstanceID());
            continue;
        }
        if (CheckSubMeshRange(*m_SharedData, sm) != nullptr && sm.indexCount != 0)
            continue;
        const uint16_t* indices = GetSubMeshIndexData(s);
        const uint32_t n = sm.indexCount;
        if (indices == nullptr || n == 0)
            continue;
        if (sm.topology == kMeshTopologyTriangleStrip)
        {
            dynamic_array<uint32_t> triangles(kMemTempAlloc);
            AppendStripAsTriangles(indices, int(n), triangles);
            for (uint32_t index : triangles)
                out.push_back(int32_t(index));
        }
        else if (sm.topology == kMeshTopologyQuads)
        {
            for (uint32_t q = 0; q + 4 <= n; q += 4)
                for (int corner : {0, 1, 2, 0, 2, 3})
                    out.push_back(indices[q + corner]);
        }
        else
        {
            for (uint32_t i = 0; i < n; ++i)
                out.push_back(indices[i]);
        }
    }
}

void Mesh::GetIndices(dynamic_array<int32_t>& out, uint32_t subMesh) const
{
    out.clear();
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringWithInstanceID("Failed getting indices. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const uint16_t* indices = GetSubMeshIndexData(subMesh);
    const SubMesh& sm = GetSubMesh(subMesh);
    if (indices == nullptr || CheckSubMeshRange(*m_SharedData, sm) != nullptr)
        return;
    for (uint32_t i = 0; i < sm.indexCount; ++i)
        out.push_back(indices[i]);
}

void Mesh::Clear(bool keepVertexLayout)
{
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    const ShaderChannelMask oldChannels = GetAvailableChannels();
    data.m_SubMeshes.clear();
    data.m_SubMeshes.push_back(SubMesh());
    data.m_Shapes.Clear();
    data.m_IndexBuffer.clear();
    if (GetVertexCount() != 0)
    {
        if (keepVertexLayout)
        {
            uint16_t formats[kShaderChannelCount];
            uint32_t streams[kMaxVertexStreams];
            data.m_VertexData.GetFormats(formats);
            data.m_VertexData.GetStreamMasks(streams);
            data.m_VertexData.Resize(0, 0, 0, streams, formats);
        }
        else
        {
            VertexData empty;
            data.m_VertexData.Swap(empty);
            m_StateFlags |= kVerticesDirty;
        }
    }
    data.m_Skin.clear();
    m_StateFlags = uint8_t(m_StateFlags & ~kColorsInDeviceOrder);
    ClearSkinCache();
    SetChannelsDirty(oldChannels, true);
}

void Mesh::RecalculateBounds()
{
    UnshareMeshData();
    const SharedMeshData& data = *m_SharedData;
    const VertexData& vertices = data.m_VertexData;
    StrideIterator<Vector3f> position =
        vertices.MakeChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    const uint32_t n = position.GetPointer() != nullptr ? vertices.GetVertexCount() : 0;
    auto positionOf = [&](uint32_t v)
    { return *vertices.MakeChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3, v); };

    MinMaxAABB box = MinMaxAABB();
    for (uint32_t v = 0; v < n; ++v)
        box.Encapsulate(positionOf(v));
    for (const BlendShapeVertex& shapeVertex : data.m_Shapes.vertices)
        if (shapeVertex.index < n)
            box.Encapsulate(positionOf(shapeVertex.index) + shapeVertex.vertex);
    m_LocalAABB = n > 0 ? ToAABB(box) : AABB::zero;

    for (SubMesh& subMesh : m_SharedData->m_SubMeshes)
    {
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(data.m_IndexBuffer.data() + subMesh.firstByte);
        if (subMesh.indexCount == 0 || n == 0 || CheckSubMeshRange(data, subMesh) != nullptr)
        {
            subMesh.localAABB = AABB::zero;
            continue;
        }
        MinMaxAABB subBox = MinMaxAABB();
        for (uint32_t i = 0; i < subMesh.indexCount; ++i)
            subBox.Encapsulate(positionOf(indices[i]));
        subMesh.localAABB = ToAABB(subBox);
    }
}

void Mesh::RecalculateNormals()
{
    const uint32_t n = GetVertexCount();
    if (n != 0)
    {
        const ShaderChannelMask needed = kPositionMask | (1u << kShaderChannelNormal);
        if ((GetAvailableChannels() & needed) != needed)
            ResizeVertices(n, GetAvailableChannels() | needed);
        UnshareMeshData();
        dynamic_array<int32_t> triangles(kMemTempAlloc);
        GetTriangles(triangles);
        dynamic_array<Vector3f> positions(n, kMemTempAlloc);
        GetVertices(positions.data());
        dynamic_array<Vector3f> normals(kMemTempAlloc);
        normals.resize_initialized(n, Vector3f(0, 0, 0));
        for (size_t t = 0; t + 3 <= triangles.size(); t += 3)
        {
            const int32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
            const Vector3f face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
            normals[a] += face;
            normals[b] += face;
            normals[c] += face;
        }
        for (Vector3f& normal : normals)
        {
            const float length = Magnitude(normal);
            normal = length > 0 ? normal / length : Vector3f(0, 0, 0);
        }
        CopyIntoChannel(m_SharedData->m_VertexData, kShaderChannelNormal, normals.data(), n, kChannelFormatFloat, 3);
    }
    m_StateFlags |= kVerticesDirty;
    SendMessageToUsers(kDidModifyMesh);
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    UnshareMeshData();
    const VertexData& from = source.GetVertexData();
    SharedMeshData& data = *m_SharedData;
    if (&source.GetSharedMeshData() != m_SharedData)
    {
        uint16_t formats[kShaderChannelCount];
        uint32_t streams[kMaxVertexStreams];
        from.GetFormats(formats);
        from.GetStreamMasks(streams);
        VertexData fresh;
        fresh.Resize(from.GetVertexCount(), from.GetChannelMask(), 0, streams, formats);
        data.m_VertexData.Swap(fresh);
        if (from.GetDataPtr() != nullptr && data.m_VertexData.GetDataPtr() != nullptr)
            std::memcpy(data.m_VertexData.GetDataPtr(), from.GetDataPtr(),
                        std::min(from.GetDataSize(), data.m_VertexData.GetDataSize()));
        data.m_IndexBuffer = source.GetSharedMeshData().m_IndexBuffer;
        data.m_SubMeshes = source.GetSharedMeshData().m_SubMeshes;
        data.m_Skin = source.GetSharedMeshData().m_Skin;
    }

    const VertexData& vertices = data.m_VertexData;
    const uint32_t n = vertices.GetVertexCount();
    Matrix3x3f normalMatrix = Matrix3x3f::FromMatrix4x4(matrix);
    normalMatrix.InvertTranspose();
    const Matrix3x3f directionMatrix = Matrix3x3f::FromMatrix4x4(matrix);
    auto normalized = [](const Vector3f& v)
    {
        const float length = Magnitude(v);
        return length > 0.00001f ? v / length : Vector3f(0, 0, 0);
    };
    StrideIterator<Vector3f> position =
        vertices.MakeChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    for (uint32_t v = 0; v < n && position.GetPointer() != nullptr; ++v, ++position)
        *position = matrix.MultiplyPoint3(*position);
    StrideIterator<Vector3f> normal =
        vertices.MakeChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    for (uint32_t v = 0; v < n && normal.GetPointer() != nullptr; ++v, ++normal)
        *normal = normalized(normalMatrix.MultiplyVector3(*normal));
    StrideIterator<Vector3f> tangent =
        vertices.MakeChannelIterator<Vector3f>(kShaderChannelTangent, kChannelFormatFloat, 4);
    for (uint32_t v = 0; v < n && tangent.GetPointer() != nullptr; ++v, ++tangent)
        *tangent = normalized(directionMatrix.MultiplyVector3(*tangent));

    m_StateFlags = uint8_t((m_StateFlags & ~kColorsInDeviceOrder) | (source.m_StateFlags & kColorsInDeviceOrder));
    m_LocalAABB = source.m_LocalAABB;
    m_CollisionDirty = true;
    SetChannelsDirty(from.GetChannelMask(), true);
    ClearSkinCache();
}
