#include "Runtime/Physics/CollisionMeshData.h"

#include <cmath>
#include <string>

#include "Kits/PhysicsKit/PxCooking.h"
#include "Kits/PhysicsKit/PxMeshes.h"
#include "Kits/PhysicsKit/PxPhysics.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Support/TriangleStrips.h"
#include "Runtime/Support/VertexWelding.h"

namespace
{
const uint32_t kMaxCollisionVertices = 65536;
const physkit::PxU16 kHullVertexLimit = 256;

const char* TopologyName(int topology)
{
    static const char* const kNames[] = {"kPrimitiveTriangles", "kPrimitiveTriangleStrip", "kPrimitiveQuads",
                                         "kPrimitiveLines",     "kPrimitiveLineStrip",     "kPrimitivePoints"};
    return topology >= 0 && topology <= kMeshTopologyPoints ? kNames[topology] : "Unknown type";
}

// Where the mesh stands, for messages: its owner's scene path, then its names.
std::string MeshContext(Mesh& mesh)
{
    return FormatSceneHierarchyPath(FindInstanceIDInMap(mesh.GetOwnerInstanceID())) + MeshNameContext(mesh);
}

void LogMeshError(Mesh& mesh, const std::string& message)
{
    ErrorStringWithInstanceID(message + " " + MeshContext(mesh), mesh.GetInstanceID());
}

// Appends the sub-mesh's triangles; false, with the message, for what has none.
bool AppendSubMeshTriangles(Mesh& mesh, uint32_t subMesh, uint32_t vertexCount, dynamic_array<uint16_t>& indices)
{
    const SubMesh& range = mesh.GetSubMesh(subMesh);
    const uint16_t* data = mesh.GetSubMeshIndexData(subMesh);
    if (data == nullptr || range.indexCount == 0)
    {
        LogMeshError(mesh, FormatString("Failed getting triangles. Submesh %u has no indices.", subMesh));
        return false;
    }
    // A stored range may reach past the buffer that holds its indices.
    if (uint64_t(range.firstByte) + uint64_t(range.indexCount) * 2 > mesh.GetSharedMeshData().m_IndexBuffer.size())
    {
        LogMeshError(mesh, FormatString("Failed getting triangles. Submesh %u reaches past the mesh's indices.", subMesh));
        return false;
    }
    const size_t first = indices.size();
    if (range.topology == kMeshTopologyTriangles)
    {
        indices.insert(indices.end(), data, data + (range.indexCount / 3) * 3);
    }
    else if (range.topology == kMeshTopologyTriangleStrip)
    {
        const int count = CountTrianglesInStrip(data, int(range.indexCount));
        indices.resize_uninitialized(first + size_t(count) * 3);
        StripToTriangleList(data, int(range.indexCount), indices.data() + first);
    }
    else
    {
        std::string message = FormatString(
            "Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". Please use either "
            "\"%s\" or \"%s\".",
            subMesh, TopologyName(range.topology), "kPrimitiveTriangles", "kPrimitiveTriangleStrip");
        if (range.topology == kMeshTopologyQuads)
            message += " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings.";
        LogMeshError(mesh, message);
        return false;
    }
    // Stored meshes may name vertices they do not have; the kit would be handed garbage.
    for (size_t i = first; i < indices.size(); ++i)
    {
        if (indices[i] >= vertexCount)
        {
            LogMeshError(mesh, FormatString("Failed getting triangles. Submesh %u names vertex %u of %u.", subMesh,
                                            unsigned(indices[i]), vertexCount));
            return false;
        }
    }
    return true;
}

physkit::PxBoundedData Bounded(const void* data, uint32_t stride, size_t count)
{
    physkit::PxBoundedData bounded;
    bounded.data = data;
    bounded.stride = stride;
    bounded.count = physkit::PxU32(count);
    return bounded;
}

void* CreateKitMesh(bool convex, physkit::PxInputStream& stream)
{
    physkit::PxPhysics* physics = PhysicsManager::GetKitPhysics();
    if (physics == nullptr)
        return nullptr;
    if (convex)
        return physics->createConvexMesh(stream);
    return physics->createTriangleMesh(stream);
}
} // namespace

std::string MeshNameContext(const Mesh& mesh)
{
    // The player keeps no asset paths.
    return std::string(", Mesh asset path \"\" Mesh name \"") + mesh.GetName() + "\"";
}

bool ExtractCollisionData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices,
                          dynamic_array<uint16_t>& remap)
{
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0 || (mesh.GetAvailableChannels() & (1u << kShaderChannelVertex)) == 0)
        return false;
    if (!mesh.IsReadable())
    {
        LogMeshError(mesh, "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.");
        return false;
    }
    if (vertexCount > kMaxCollisionVertices)
    {
        LogMeshError(mesh, FormatString("Collision mesh has %u vertices; 16-bit indices name at most %u.", vertexCount,
                                        kMaxCollisionVertices));
        return false;
    }
    vertices.resize_uninitialized(vertexCount);
    mesh.GetVertices(vertices.data());
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        const Vector3f& v = vertices[i];
        if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))
            continue;
        WarningStringWithInstanceID(
            FormatString("Collision mesh vertex at index %i contains a non-finite value (%f, %f, %f). This might cause "
                         "a crash.",
                         int(i), double(v.x), double(v.y), double(v.z)) +
                " " + MeshContext(mesh),
            mesh.GetInstanceID());
        break;
    }
    indices.clear();
    for (uint32_t subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
        if (!AppendSubMeshTriangles(mesh, subMesh, vertexCount, indices))
            return false;
    // False only means nothing was welded: the indices were checked above.
    WeldVertices(vertices, indices, remap);
    return true;
}

bool CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, int transformFlags,
                       physkit::PxOutputStream& stream)
{
    physkit::PxCooking* cooking = PhysicsManager::GetKitCooking();
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    if (cooking == nullptr || !ExtractCollisionData(mesh, vertices, indices, remap))
        return false;
    if (transformFlags != 0)
        for (Vector3f& v : vertices)
            v = transform.MultiplyPoint3(v);
    if (convex)
    {
        physkit::PxConvexMeshDesc desc;
        desc.points = Bounded(vertices.data(), sizeof(Vector3f), vertices.size());
        desc.flags = physkit::PxConvexFlag::eCOMPUTE_CONVEX;
        desc.vertexLimit = kHullVertexLimit;
        return cooking->cookConvexMesh(desc, stream);
    }
    physkit::PxTriangleMeshDesc desc;
    desc.points = Bounded(vertices.data(), sizeof(Vector3f), vertices.size());
    desc.triangles = Bounded(indices.data(), 3 * sizeof(uint16_t), indices.size() / 3);
    desc.flags = physkit::PxMeshFlag::e16_BIT_INDICES;
    if ((transformFlags & kCollisionTransformMirrored) != 0)
        desc.flags |= physkit::PxMeshFlag::eFLIPNORMALS;
    desc.convexEdgeThreshold = 0.001f;
    return cooking->cookTriangleMesh(desc, stream);
}

void* CreateCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, int transformFlags)
{
    MemoryStream stream(nullptr, 0);
    if (!CookCollisionMesh(mesh, convex, transform, transformFlags, stream))
        return nullptr;
    return CreateKitMesh(convex, stream);
}

bool CookCollisionMeshToBuffer(Mesh& mesh, bool convex, int targetPlatform, dynamic_array<uint8_t>& bytes)
{
    physkit::PxCooking* cooking = PhysicsManager::GetKitCooking();
    bool cooked = false;
    if (cooking != nullptr)
    {
        const physkit::PxCookingParams remembered = cooking->getParams();
        physkit::PxCookingParams forTarget = remembered;
        if (targetPlatform == physkit::PxPlatform::ePC || targetPlatform == physkit::PxPlatform::eARM)
            forTarget.targetPlatform = physkit::PxPlatform::Enum(targetPlatform);
        cooking->setParams(forTarget);
        MemoryStream stream(nullptr, 0);
        cooked = CookCollisionMesh(mesh, convex, Matrix4x4f(), 0, stream);
        if (cooked)
            bytes.assign(stream.GetBuffer(), stream.GetBuffer() + stream.GetWritePosition());
        cooking->setParams(remembered);
    }
    if (!cooked)
        bytes.clear_dealloc();
    return cooked;
}

void* CreateMeshFromCookedData(bool convex, const void* bytes, size_t size)
{
    if (bytes == nullptr || size == 0 || size > UINT32_MAX)
        return nullptr;
    // The stream only reads the caller's bytes.
    MemoryStream stream(static_cast<uint8_t*>(const_cast<void*>(bytes)), uint32_t(size));
    return CreateKitMesh(convex, stream);
}
