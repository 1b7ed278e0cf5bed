// The mesh shapes: particles start on a mesh's vertices, edges or triangles, from an asset, from
// what a mesh renderer shows, or from a skinned renderer in its current pose.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Rendering/Renderers/Skinning.h"
#include "Runtime/Support/TriangleStrips.h"

namespace
{
const float kNoNormal[3] = {0.0f, 0.0f, 0.0f};
const ColorRGBA32 kOpaqueWhite(255, 255, 255, 255);

Vector3f ReadVector3(const uint8_t* base, uint32_t stride, uint32_t v)
{
    Vector3f out;
    std::memcpy(&out, base + size_t(stride) * v, sizeof out);
    return out;
}

// w0·M[i0] + … over the vertex's influences.
void AddWeightedMatrix(Matrix4x4f& sum, float weight, const Matrix4x4f& m)
{
    for (int k = 0; k < 16; ++k)
        sum.m_Data[k] += weight * m.m_Data[k];
}

bool BlendBoneMatrices(const SkinMeshInfo& skin, uint32_t v, Matrix4x4f& blended)
{
    const Matrix4x4f* bones = skin.boneMatrices;
    switch (skin.bonesPerVertex)
    {
        case 4:
        {
            const BoneInfluence& w = static_cast<const BoneInfluence*>(skin.influences)[v];
            std::memset(blended.m_Data, 0, sizeof blended.m_Data);
            for (int k = 0; k < 4; ++k)
                AddWeightedMatrix(blended, w.weight[k], bones[w.boneIndex[k]]);
            return true;
        }
        case 2:
        {
            const BoneInfluence2& w = static_cast<const BoneInfluence2*>(skin.influences)[v];
            std::memset(blended.m_Data, 0, sizeof blended.m_Data);
            AddWeightedMatrix(blended, w.weight[0], bones[w.boneIndex[0]]);
            AddWeightedMatrix(blended, w.weight[1], bones[w.boneIndex[1]]);
            return true;
        }
        case 1:
            blended = bones[static_cast<const int32_t*>(skin.influences)[v]];
            return true;
        default:
            return false;
    }
}

float TriangleArea(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2)
{
    return 0.5f * Magnitude(Cross(p1 - p0, p2 - p0));
}

// The sub-mesh's material colour on the renderer the shape names, or white.
ColorRGBA32 MaterialColor(const Renderer* renderer, uint32_t subMesh)
{
    if (renderer == nullptr || int(subMesh) >= renderer->GetMaterialCount())
        return kOpaqueWhite;
    Material* material = renderer->GetMaterialPPtr(int(subMesh)).Resolve();
    if (material == nullptr)
        return kOpaqueWhite;
    static const ShaderPropertyID color = ShaderPropertyID::GetID("_Color");
    static const ShaderPropertyID tintColor = ShaderPropertyID::GetID("_TintColor");
    if (material->HasProperty(color))
        return ColorRGBA32(material->GetColor(color));
    if (material->HasProperty(tintColor))
        return ColorRGBA32(material->GetColor(tintColor));
    return kOpaqueWhite;
}

uint8_t Tint(uint8_t channel, uint8_t by)
{
    return uint8_t((uint32_t(channel) * (uint32_t(by) + 1)) >> 8);
}
} // namespace

ShapeVertexChannels ShapeVertexChannels::Of(const VertexData& vertices, bool withColors)
{
    ShapeVertexChannels out;
    out.vertexCount = vertices.GetVertexCount();
    const StrideIterator<Vector3f> positions = vertices.MakeChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    const StrideIterator<Vector3f> normals = vertices.MakeChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    const StrideIterator<ColorRGBA32> colors = vertices.MakeChannelIterator<ColorRGBA32>(kShaderChannelColor, kChannelFormatColor, 4);
    if (positions.GetPointer() != nullptr)
    {
        out.positions = reinterpret_cast<const uint8_t*>(positions.GetPointer());
        out.positionStride = positions.GetStride();
    }
    out.normals = reinterpret_cast<const uint8_t*>(kNoNormal);
    if (normals.GetPointer() != nullptr)
    {
        out.normals = reinterpret_cast<const uint8_t*>(normals.GetPointer());
        out.normalStride = normals.GetStride();
    }
    out.colors = reinterpret_cast<const uint8_t*>(&kOpaqueWhite);
    if (withColors && colors.GetPointer() != nullptr)
    {
        out.colors = reinterpret_cast<const uint8_t*>(colors.GetPointer());
        out.colorStride = colors.GetStride();
    }
    return out;
}

ShapeModule::~ShapeModule()
{
    meshUserLink.RemoveFromList();
    ReleaseMeshData();
}

void ShapeModule::AwakeFromLoad(Object& system, const ParticleSystemReadOnlyState& rs)
{
    meshUserLink.RemoveFromList();
    owner = &system;
    ResolveMesh();
    Seed(rs);
}

void ShapeModule::ResolveMesh()
{
    meshUserLink.RemoveFromList();
    mesh = nullptr;
    meshBounds = AABB::zero;
    if (type == ShapeMeshRenderer)
    {
        if (MeshRenderer* renderer = m_MeshRenderer.Resolve())
        {
            mesh = renderer->GetCachedMesh();
            renderer->GetLocalAABB(meshBounds);
        }
    }
    else if (type == ShapeSkinnedMeshRenderer)
    {
        if (SkinnedMeshRenderer* renderer = m_SkinnedMeshRenderer.Resolve())
        {
            mesh = renderer->GetMesh();
            renderer->GetLocalAABB(meshBounds);
        }
    }
    else if ((mesh = m_Mesh.Resolve()) != nullptr)
        meshBounds = mesh->GetLocalAABB();
    if (mesh != nullptr)
    {
        if (owner != nullptr)
            mesh->AddUser(meshUserLink, *owner);
        const int32_t last = std::max(int32_t(mesh->GetSubMeshCount()) - 1, 0);
        m_MeshMaterialIndex = std::clamp(m_MeshMaterialIndex, 0, last);
    }
    BuildTriangleTable();
}

void ShapeModule::DropMesh()
{
    mesh = nullptr;
    triangles.clear();
    totalArea = 0.0f;
}

void ShapeModule::BuildTriangleTable()
{
    triangles.clear();
    totalArea = 0.0f;
    tableVertexCount = 0;
    if (mesh == nullptr)
        return;
    const SharedMeshData& data = mesh->GetSharedMeshData();
    const uint32_t subMeshCount = mesh->GetSubMeshCount();
    const uint32_t first = m_UseMeshMaterialIndex ? uint32_t(m_MeshMaterialIndex) : 0;
    const uint32_t end = m_UseMeshMaterialIndex ? std::min(first + 1, subMeshCount) : subMeshCount;

    size_t count = 0;
    for (uint32_t i = first; i < end; ++i)
    {
        const SubMesh& subMesh = mesh->GetSubMesh(i);
        if (subMesh.topology != kMeshTopologyTriangles && subMesh.topology != kMeshTopologyTriangleStrip)
        {
            DropMesh();
            return;
        }
        if (subMesh.indexCount == 0)
            continue;
        if (const char* fault = CheckSubMeshRange(data, subMesh))
        {
            // Kept as the resolved mesh so that the error is not repeated every frame; a change
            // of the mesh builds the table again.
            ErrorString(FormatString("Particle system shape: mesh '%s' cannot emit: %s", mesh->GetName(), fault));
            triangles.clear();
            return;
        }
        const uint16_t* indices = mesh->GetSubMeshIndexData(i);
        count += subMesh.topology == kMeshTopologyTriangles ? subMesh.indexCount / 3
                                                            : size_t(CountTrianglesInStrip(indices, int(subMesh.indexCount)));
    }
    const ShapeVertexChannels channels = ShapeVertexChannels::Of(data.m_VertexData, false);
    if (count > 0 && channels.positions == nullptr)
    {
        ErrorString(FormatString("Particle system shape: mesh '%s' cannot emit: it has no float positions", mesh->GetName()));
        return;
    }

    triangles.resize_uninitialized(count);
    const Renderer* renderer = nullptr;
    if (m_UseMeshColors && type == ShapeMeshRenderer)
        renderer = m_MeshRenderer.Resolve();
    else if (m_UseMeshColors && type == ShapeSkinnedMeshRenderer)
        renderer = m_SkinnedMeshRenderer.Resolve();
    dynamic_array<uint16_t> list(kMemTempAlloc);
    size_t next = 0;
    for (uint32_t i = first; i < end; ++i)
    {
        const SubMesh& subMesh = mesh->GetSubMesh(i);
        if (subMesh.indexCount == 0)
            continue;
        const uint16_t* indices = mesh->GetSubMeshIndexData(i);
        size_t listCount = subMesh.indexCount / 3 * 3;
        if (subMesh.topology == kMeshTopologyTriangleStrip)
        {
            listCount = size_t(CountTrianglesInStrip(indices, int(subMesh.indexCount))) * 3;
            list.resize_uninitialized(listCount);
            StripToTriangleList(indices, int(subMesh.indexCount), list.data());
            indices = list.data();
        }
        const ColorRGBA32 color = MaterialColor(renderer, i);
        for (size_t t = 0; t < listCount; t += 3)
        {
            ShapeTriangle& record = triangles[next++];
            record.color = color;
            record.index0 = indices[t];
            record.index1 = indices[t + 1];
            record.index2 = indices[t + 2];
            record.area = TriangleArea(ReadVector3(channels.positions, channels.positionStride, record.index0),
                                       ReadVector3(channels.positions, channels.positionStride, record.index1),
                                       ReadVector3(channels.positions, channels.positionStride, record.index2));
            totalArea += record.area;
        }
    }
    std::stable_sort(triangles.begin(), triangles.end(),
                     [](const ShapeTriangle& a, const ShapeTriangle& b) { return a.area > b.area; });
    tableVertexCount = channels.vertexCount;
}

void ShapeModule::PrepareMeshData(const Matrix4x4f& worldToLocal)
{
    if (!(type == ShapeMesh || type == ShapeMeshRenderer || type == ShapeSkinnedMeshRenderer) || meshData != nullptr)
        return;
    SkinnedMeshRenderer* skinned = type == ShapeSkinnedMeshRenderer ? m_SkinnedMeshRenderer.Resolve() : nullptr;
    if ((type == ShapeMeshRenderer && m_MeshRenderer.Resolve() == nullptr) ||
        (type == ShapeSkinnedMeshRenderer && skinned == nullptr))
        mesh = nullptr;
    if (mesh == nullptr)
        ResolveMesh();
    if (mesh == nullptr || triangles.empty())
        return;
    meshData = mesh->AcquireSharedMeshData();
    // The table must index the vertices the job reads.
    if (meshData->GetVertexCount() != tableVertexCount)
    {
        BuildTriangleTable();
        if (triangles.empty())
        {
            ReleaseMeshData();
            return;
        }
    }
    if (skinned == nullptr)
        return;
    skinSnapshot = skinned->PrepareShapeSkin(worldToLocal);
    const int bindPoses = int(mesh->GetBindPose().size());
    if (skinSnapshot == nullptr && bindPoses > 0 && !mesh->GetSkin().empty() && !mesh->ValidateBoneIndices(bindPoses))
    {
        // The renderer logged the fault once; the mesh emits nothing until it changes.
        ReleaseMeshData();
        triangles.clear();
        totalArea = 0.0f;
        return;
    }
    if (skinSnapshot != nullptr && uint32_t(skinSnapshot->vertexCount) != meshData->GetVertexCount())
    {
        SkinMeshInfo::Release(skinSnapshot);
        skinSnapshot = nullptr;
    }
}

void ShapeModule::ReleaseMeshData()
{
    if (meshData != nullptr)
        meshData->Release();
    meshData = nullptr;
    SkinMeshInfo::Release(skinSnapshot);
    skinSnapshot = nullptr;
}

void ShapeModule::OnMeshDeleted()
{
    mesh = nullptr;
}

ShapeSurfaceSample ShapeModule::FetchVertex(const ShapeVertexChannels& channels, uint32_t v) const
{
    ShapeSurfaceSample s;
    s.position = ReadVector3(channels.positions, channels.positionStride, v);
    s.normal = ReadVector3(channels.normals, channels.normalStride, v);
    std::memcpy(&s.color, channels.colors + size_t(channels.colorStride) * v, sizeof s.color);
    Matrix4x4f blended;
    if (skinSnapshot != nullptr && BlendBoneMatrices(*skinSnapshot, v, blended))
    {
        s.position = blended.MultiplyPoint3(s.position);
        s.normal = blended.MultiplyVector3(s.normal);
    }
    return s;
}

ShapeSurfaceSample ShapeModule::SampleVertex(const ShapeVertexChannels& channels)
{
    const uint64_t k = random.NextUInt();
    const uint64_t j = k % (3 * uint64_t(triangles.size()));
    const ShapeTriangle& record = triangles[size_t(j / 3)];
    const uint16_t corner[3] = {record.index0, record.index1, record.index2};
    ShapeSurfaceSample s = FetchVertex(channels, corner[j % 3]);
    if (channels.colorStride == 0)
        s.color = record.color;
    s.position += s.normal * m_MeshNormalOffset;
    return s;
}

ShapeSurfaceSample ShapeModule::SampleTriangle(const ShapeVertexChannels& channels, bool onEdge)
{
    const float target = totalArea * (1.0f - random.NextFloat());
    size_t chosen = 0;
    float sum = 0.0f;
    for (size_t r = 0; r < triangles.size(); ++r)
    {
        sum += triangles[r].area;
        if (sum >= target)
        {
            chosen = r;
            break;
        }
    }
    const ShapeTriangle& record = triangles[chosen];
    const ShapeSurfaceSample s0 = FetchVertex(channels, record.index0);
    const ShapeSurfaceSample s1 = FetchVertex(channels, record.index1);
    const ShapeSurfaceSample s2 = FetchVertex(channels, record.index2);

    float a = random.NextFloat();
    float b = random.NextFloat();
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    float c = 1.0f - a - b;
    if (onEdge)
    {
        // On edge 1-2 or edge 0-2, never on edge 0-1.
        if ((random.NextUInt() & 1) == 0)
        {
            b += a * 0.5f;
            c += a * 0.5f;
            a = 0.0f;
        }
        else
        {
            a += b * 0.5f;
            c += b * 0.5f;
            b = 0.0f;
        }
    }
    ShapeSurfaceSample s;
    s.position = a * s0.position + b * s1.position + c * s2.position;
    s.normal = a * s0.normal + b * s1.normal + c * s2.normal;
    if (channels.colorStride == 0)
        s.color = record.color;
    else
    {
        const auto blend = [&](uint8_t x0, uint8_t x1, uint8_t x2) {
            return a * (float(x0) / 255.0f) + b * (float(x1) / 255.0f) + c * (float(x2) / 255.0f);
        };
        s.color = ColorRGBA32(ColorRGBAf(blend(s0.color.r, s1.color.r, s2.color.r),
                                         blend(s0.color.g, s1.color.g, s2.color.g),
                                         blend(s0.color.b, s1.color.b, s2.color.b),
                                         blend(s0.color.a, s1.color.a, s2.color.a)));
    }
    s.position += s.normal * m_MeshNormalOffset;
    return s;
}

void ShapeModule::StartOnMesh(const ParticleSystemState& st, ParticleSystemParticles& ps, const Matrix4x4f& emitMatrix,
                              size_t from)
{
    if (meshData == nullptr || triangles.empty())
        return;
    const ShapeVertexChannels channels = ShapeVertexChannels::Of(meshData->m_VertexData, m_UseMeshColors);
    if (channels.positions == nullptr)
        return;
    const size_t count = ps.GetParticleCount();
    for (size_t i = from; i < count; ++i)
    {
        ShapeSurfaceSample s;
        switch (placementMode)
        {
            case PlacementVertex: s = SampleVertex(channels); break;
            case PlacementEdge: s = SampleTriangle(channels, true); break;
            case PlacementTriangle: s = SampleTriangle(channels, false); break;
            default: continue;
        }
        ApplySample(emitMatrix, st.shapeScale, ps, i, s.position, s.normal, randomDirection, true);
        ColorRGBA32& color = ps.color[i];
        color = ColorRGBA32(Tint(color.r, s.color.r), Tint(color.g, s.color.g), Tint(color.b, s.color.b),
                            Tint(color.a, s.color.a));
    }
}
