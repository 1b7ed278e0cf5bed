#include "Runtime/Meshes/Mesh.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/VersionedHandlePool.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Support/TriangleStrips.h"

namespace
{
VersionedHandlePool* s_MeshHandles = nullptr;

// Bits 2 and 3 of the state flags go to the device as they are.
int UsageFlagsOf(uint8_t stateFlags)
{
    return (stateFlags >> 2) & 3;
}
} // namespace

void Mesh::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Mesh, NamedObject, &ProduceHelper<Mesh>, false);
}

void Mesh::InitializeClass()
{
    if (s_MeshHandles == nullptr)
        s_MeshHandles = NewObjectWithLabel<VersionedHandlePool>(kMemVertexData, kMemVertexData);
}

void Mesh::CleanupClass()
{
    DeleteObjectWithLabel(s_MeshHandles, kMemVertexData);
    s_MeshHandles = nullptr;
}

void MeshUserNode::RemoveFromList()
{
    if (mesh == nullptr)
        return;
    previous->next = next;
    next->previous = previous;
    previous = next = nullptr;
    mesh = nullptr;
}

Mesh::Mesh(MemoryLabel label)
    : NamedObject(label), m_SharedData(NewObjectWithLabel<SharedMeshData>(kMemVertexData, label)),
      m_RenderingData(NewObjectWithLabel<SharedMeshRenderingData>(kMemVertexData))
{
    m_SharedData->m_SubMeshes.push_back(SubMesh());
    m_Users.previous = m_Users.next = &m_Users;
}

Mesh::~Mesh()
{
    ReleaseCollisionMeshes();
    // Clean-up normally released both blocks; an object destroyed without it still frees them.
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    if (m_RenderingData != nullptr)
        m_RenderingData->Release();
}

void Mesh::UnshareMeshData()
{
    m_DrawableSubMesh.store(0, std::memory_order_relaxed);
    if (m_SharedData->GetRefCount() == 1)
        return;
    SharedMeshData* copy = NewObjectWithLabel<SharedMeshData>(kMemVertexData, *m_SharedData, GetAllocationLabel());
    m_SharedData->Release();
    m_SharedData = copy;
}

SharedMeshData& Mesh::GetWritableMeshData()
{
    UnshareMeshData();
    return *m_SharedData;
}

SharedMeshData* Mesh::AcquireSharedMeshData() const
{
    m_SharedData->AddRef();
    return m_SharedData;
}

SharedMeshRenderingData* Mesh::AcquireSharedMeshRenderingData() const
{
    m_RenderingData->AddRef();
    return m_RenderingData;
}

void Mesh::GetStreamsLayout(uint32_t streams[kMaxVertexStreams]) const
{
    if (!m_SharedData->m_Skin.empty())
    {
        std::memcpy(streams, kSkinnedStreamMasks, sizeof(kSkinnedStreamMasks));
        return;
    }
    m_SharedData->m_VertexData.GetStreamMasks(streams);
    streams[0] = kShaderChannelsAll & ~(streams[1] | streams[2] | streams[3]);
}

void Mesh::ResizeVertices(uint32_t vertexCount, ShaderChannelMask channels, ShaderChannelMask extraChannels,
                          const uint16_t formats[kShaderChannelCount], const uint32_t streams[kMaxVertexStreams])
{
    const ShaderChannelMask current = GetAvailableChannels();
    if (vertexCount == GetVertexCount() && extraChannels == 0 && channels == current)
        return;
    UnshareMeshData();
    if ((current & (1u << kShaderChannelColor)) && (extraChannels & (1u << kShaderChannelColor)) &&
        VertexFormatOf(formats[kShaderChannelColor]) != kChannelFormatColor)
        UnswizzleVertexColors(true);
    m_SharedData->m_VertexData.Resize(vertexCount, extraChannels | (channels & ~current), current & ~channels,
                                      streams, formats);
    if (!m_SharedData->m_Skin.empty())
        m_SharedData->m_Skin.resize_initialized(vertexCount, BoneInfluence());
    m_StateFlags |= kVerticesDirty;
}

void Mesh::ResizeVertices(uint32_t vertexCount, ShaderChannelMask channels)
{
    uint32_t streams[kMaxVertexStreams];
    GetStreamsLayout(streams);
    ResizeVertices(vertexCount, channels, 0, kDefaultVertexFormats, streams);
}

void Mesh::ResizeVertices(uint32_t vertexCount, ShaderChannelMask channels, ShaderChannelMask extraChannels)
{
    uint32_t streams[kMaxVertexStreams];
    GetStreamsLayout(streams);
    ResizeVertices(vertexCount, channels, extraChannels, kDefaultVertexFormats, streams);
}

void Mesh::SetChannelFormat(ShaderChannel channel, uint8_t format, uint8_t dimension)
{
    const ChannelInfo& info = GetVertexData().GetChannel(channel);
    if (info.format == format && info.dimension == dimension)
        return;
    uint16_t formats[kShaderChannelCount];
    uint32_t streams[kMaxVertexStreams];
    GetVertexData().GetFormats(formats);
    GetStreamsLayout(streams);
    formats[channel] = MakeVertexFormat(format, dimension);
    ResizeVertices(GetVertexCount(), GetAvailableChannels() | (1u << channel), 1u << channel, formats, streams);
}

void Mesh::SetChannelsDirty(ShaderChannelMask channels, bool indicesChanged)
{
    if (channels != 0)
        m_StateFlags |= kVerticesDirty;
    if (indicesChanged)
        m_StateFlags |= kIndicesDirty;
    if ((channels & (1u << kShaderChannelVertex)) || indicesChanged)
    {
        m_CachedBonesAABB.clear_dealloc();
        if (m_ConvexCollisionMesh != nullptr || m_TriangleCollisionMesh != nullptr)
            m_CollisionDirty = true;
    }
    SendMessageToUsers(kDidModifyMesh);
}

void Mesh::SetIndexData(const uint16_t* indices, uint32_t count)
{
    UnshareMeshData();
    m_SharedData->m_IndexBuffer.assign(reinterpret_cast<const uint8_t*>(indices),
                                       reinterpret_cast<const uint8_t*>(indices + count));
    SetChannelsDirty(0, true);
}

void Mesh::SetSubMeshes(const SubMesh* subMeshes, uint32_t count)
{
    UnshareMeshData();
    m_SharedData->m_SubMeshes.assign(subMeshes, subMeshes + count);
    SetChannelsDirty(0, true);
}

const uint16_t* Mesh::GetSubMeshIndexData(uint32_t index) const
{
    const dynamic_array<uint8_t>& buffer = m_SharedData->m_IndexBuffer;
    if (index >= GetSubMeshCount() || buffer.empty() || GetSubMesh(index).firstByte >= buffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(buffer.data() + GetSubMesh(index).firstByte);
}

uint32_t Mesh::GetPrimitiveCount() const
{
    uint32_t total = 0;
    for (const SubMesh& subMesh : m_SharedData->m_SubMeshes)
    {
        const uint32_t n = subMesh.indexCount;
        switch (subMesh.topology)
        {
        case kMeshTopologyTriangles: total += n / 3; break;
        case kMeshTopologyTriangleStrip: total += n > 2 ? n - 2 : 0; break;
        case kMeshTopologyQuads: total += n / 4 * 2; break;
        case kMeshTopologyLines: total += n / 2; break;
        case kMeshTopologyLineStrip: total += n > 1 ? n - 1 : 0; break;
        case kMeshTopologyPoints: total += n; break;
        default: break;
        }
    }
    return total;
}

SubMesh GetSubMeshDrawForm(const SubMesh& source, bool tessellationActive)
{
    SubMesh subMesh = source;
    const bool useTriangles = tessellationActive ? subMesh.topology == kMeshTopologyTriangleStrip
                                                 : subMesh.topology == kMeshTopologyQuads;
    if (useTriangles)
    {
        subMesh.topology = kMeshTopologyTriangles;
        subMesh.firstByte = subMesh.triangleFormFirstByte;
        subMesh.indexCount = subMesh.triangleFormIndexCount;
    }
    return subMesh;
}

SubMesh Mesh::GetSubMeshForDrawing(uint32_t index, bool tessellationActive) const
{
    return GetSubMeshDrawForm(GetSubMesh(index), tessellationActive);
}

bool Mesh::IsSubMeshDrawable(uint32_t index) const
{
    if (index >= GetSubMeshCount()) return false;
    if (m_DrawableSubMesh.load(std::memory_order_relaxed) == index + 1) return true;
    if (CheckSubMeshRange(*m_SharedData, GetSubMesh(index)) != nullptr) return false;
    m_DrawableSubMesh.store(index + 1, std::memory_order_relaxed);
    return true;
}

void Mesh::SendMessageToUsers(const MessageIdentifier& message)
{
    if (!HasMessageHandlerRegistry() || message.messageID < 0)
        return;
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    MessageData data;
    if (&message == &kDidModifyMeshDelete)
        data.SetObject(this, kClassID);
    for (MeshUserNode* node = m_Users.next; node != &m_Users;)
    {
        MeshUserNode* next = node->next; // a user may leave the list while it handles the message
        const int classID = node->user->GetRegisteredClassID();
        if (registry.HasMessage(classID, message.messageID))
            registry.GetForwarder(classID)->Dispatch(node->user, message.messageID, data);
        node = next;
    }
}

void Mesh::AddUser(MeshUserNode& node, Object& user)
{
    node.RemoveFromList();
    node.user = &user;
    node.mesh = this;
    node.previous = m_Users.previous;
    node.next = &m_Users;
    m_Users.previous->next = &node;
    m_Users.previous = &node;
}

size_t Mesh::GetUserCount() const
{
    size_t count = 0;
    for (const MeshUserNode* node = m_Users.next; node != &m_Users; node = node->next)
        ++count;
    return count;
}

void Mesh::AddListener(MeshListener& listener)
{
    m_Listeners.push_back(&listener);
}

void Mesh::RemoveListener(MeshListener& listener)
{
    MeshListener** found = std::find(m_Listeners.begin(), m_Listeners.end(), &listener);
    if (found != m_Listeners.end())
        m_Listeners.erase(found);
}

void Mesh::SetLocalAABB(const AABB& bounds)
{
    m_LocalAABB = bounds;
    for (MeshListener* listener : m_Listeners)
        listener->OnMeshBoundsChanged(*this);
    SendMessageToUsers(kDidModifyMeshBounds);
}

void Mesh::SetUsageHintDynamic(bool dynamic)
{
    m_StateFlags = dynamic ? uint8_t(m_StateFlags | kUsageHintDynamic) : uint8_t(m_StateFlags & ~kUsageHintDynamic);
}

void Mesh::ClearSkinCache()
{
    m_MaxBoneIndex = -1;
    m_CachedBonesAABB.clear_dealloc();
    if (m_SharedData->GetRefCount() == 1)
    {
        m_SharedData->m_Skin2.clear_dealloc();
        m_SharedData->m_Skin1.clear_dealloc();
    }
    ReleaseGPUSkinBuffers();
}

void Mesh::ReleaseGPUSkinBuffers()
{
    for (GfxBuffer*& buffer : m_GPUSkinBuffers)
    {
        if (buffer != nullptr && HasGfxDevice())
            GetGfxDevice().DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

void Mesh::MakeRenderingDataExclusive()
{
    if (m_RenderingData->GetRefCount() == 1)
        return;
    // Pending draws keep reading the old buffers until their holders release them, so the fresh
    // block gets buffers of its own and everything is uploaded into them.
    SharedMeshRenderingData* fresh = NewObjectWithLabel<SharedMeshRenderingData>(kMemVertexData);
    fresh->m_VertexFormat = m_RenderingData->m_VertexFormat;
    m_RenderingData->Release();
    m_RenderingData = fresh;
    m_StateFlags |= kVerticesDirty | kIndicesDirty;
}

void Mesh::UploadVertices()
{
    GfxDevice& device = GetGfxDevice();
    const VertexData& vertices = m_SharedData->m_VertexData;
    ReleaseGPUSkinBuffers();
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = vertices.GetStream(s);
        if (stream.channelMask == 0 || vertices.GetVertexCount() == 0 || vertices.GetDataPtr() == nullptr)
        {
            m_RenderingData->ReleaseVertexBuffer(s);
            continue;
        }
        VertexBuffer* buffer = m_RenderingData->CreateVertexBuffer(s);
        if (buffer == nullptr)
            continue;
        device.UpdateBuffer(buffer, UsageFlagsOf(m_StateFlags), 0, size_t(vertices.GetVertexCount()) * stream.stride,
                            vertices.GetDataPtr() + stream.offset, 0);
        device.SetBufferName(buffer, GetName());
        m_RenderingData->m_VertexStreams[s].stride = stream.stride;
    }
    m_RenderingData->m_VertexFormat = GetMeshVertexFormatManager().GetFormat(vertices.GetChannelLayout());
}

void Mesh::UploadIndices()
{
    SharedMeshData& data = *m_SharedData;
    if (data.m_IndexBuffer.size() < 2)
    {
        m_RenderingData->ReleaseIndexBuffer();
        return;
    }
    IndexBuffer* buffer = m_RenderingData->CreateIndexBuffer();
    if (buffer == nullptr)
        return;

    bool hasTriangleForms = false;
    for (const SubMesh& subMesh : data.m_SubMeshes)
        hasTriangleForms |= subMesh.topology == kMeshTopologyTriangleStrip || subMesh.topology == kMeshTopologyQuads;

    GfxDevice& device = GetGfxDevice();
    if (!hasTriangleForms)
    {
        device.UpdateBuffer(buffer, UsageFlagsOf(m_StateFlags), 0, data.m_IndexBuffer.size() & ~size_t(1),
                            data.m_IndexBuffer.data(), 1);
        device.SetBufferName(buffer, GetName());
        return;
    }

    // The triangle forms are appended behind the stored indices; the sub-mesh records where.
    // Their reading is checked first, so damaged ranges convert nothing.
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    const uint32_t storedCount = uint32_t(data.m_IndexBuffer.size() / 2);
    indices.resize_uninitialized(storedCount);
    std::memcpy(indices.data(), data.m_IndexBuffer.data(), size_t(storedCount) * 2);
    for (SubMesh& subMesh : data.m_SubMeshes)
    {
        if (subMesh.topology != kMeshTopologyTriangleStrip && subMesh.topology != kMeshTopologyQuads)
            continue;
        subMesh.triangleFormFirstByte = uint32_t(indices.size() * 2);
        subMesh.triangleFormIndexCount = 0;
        if (const char* problem = CheckSubMeshRange(data, subMesh))
        {
            ErrorStringWithInstanceID(problem, GetInstanceID());
            continue;
        }
        const uint16_t* source = reinterpret_cast<const uint16_t*>(data.m_IndexBuffer.data() + subMesh.firstByte);
        const uint32_t n = subMesh.indexCount;
        const size_t start = indices.size();
        if (subMesh.topology == kMeshTopologyTriangleStrip)
        {
            const int triangles = CountTrianglesInStrip(source, int(n));
            indices.resize_uninitialized(start + size_t(triangles) * 3, dynamic_array<uint16_t>::kGrowDouble);
            StripToTriangleList(source, int(n), indices.data() + start);
        }
        else
        {
            for (uint32_t q = 0; q + 4 <= n; q += 4)
            {
                const uint16_t a = source[q], b = source[q + 1], c = source[q + 2], d = source[q + 3];
                for (uint16_t index : {a, b, c, a, c, d})
                    indices.push_back(index);
            }
        }
        subMesh.triangleFormIndexCount = uint32_t(indices.size() - start);
    }
    device.UpdateBuffer(buffer, UsageFlagsOf(m_StateFlags), 0, indices.size() * 2, indices.data(), 0);
    device.SetBufferName(buffer, GetName());
}

void Mesh::CreateMesh()
{
    if ((m_StateFlags & (kVerticesDirty | kIndicesDirty)) == 0 || !HasGfxDevice())
        return;
    // Upload records the triangle forms in the sub-meshes, which needs the data to itself.
    UnshareMeshData();
    SharedMeshData* handedOver = AcquireSharedMeshData();
    MakeRenderingDataExclusive();
    if (m_StateFlags & kVerticesDirty)
        UploadVertices();
    if (m_StateFlags & kIndicesDirty)
        UploadIndices();
    GetGfxDevice().ReleaseSharedMeshData(handedOver);
    m_StateFlags &= uint8_t(~(kVerticesDirty | kIndicesDirty));
    ReleaseGPUSkinBuffers();
}

bool Mesh::GetMeshBuffers(MeshBuffers& out, ShaderChannelMask shaderChannels, Mesh* additionalStreamsMesh, int mode)
{
    if ((m_IsReadable || m_KeepVertices) && (m_StateFlags & (kVerticesDirty | kIndicesDirty)))
        CreateMesh();
    if (m_RenderingData->m_VertexFormat == nullptr || GetVertexCount() == 0)
    {
        out.Clear();
        return false;
    }
    if (mode != 1)
    {
        out.indexBuffer = m_RenderingData->m_IndexBuffer;
        out.vertexStreamCount = 0;
    }
    out.vertexDecl = nullptr;
    ShaderChannelMask available = GetAvailableChannels();
    for (const VertexStreamSource& stream : m_RenderingData->m_VertexStreams)
        if (stream.buffer != nullptr)
            out.AddStream(stream.buffer, stream.stride);
    MeshVertexFormat* secondFormat = nullptr;
    if (additionalStreamsMesh != nullptr)
    {
        additionalStreamsMesh->CreateMesh();
        for (const VertexStreamSource& stream : additionalStreamsMesh->m_RenderingData->m_VertexStreams)
            if (stream.buffer != nullptr)
                out.AddStream(stream.buffer, stream.stride);
        available |= additionalStreamsMesh->GetAvailableChannels();
        secondFormat = additionalStreamsMesh->m_RenderingData->m_VertexFormat;
    }
    if (mode == 0)
    {
        AddDefaultStreams(GetGfxDevice(), out, GetVertexCount(), shaderChannels, available);
        out.vertexDecl = m_RenderingData->m_VertexFormat->GetVertexDeclaration(shaderChannels, secondFormat);
    }
    return out.indexBuffer != nullptr || out.vertexStreamCount > 0;
}

void Mesh::FixVertexFormatsForDevice()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const VertexData& vertices = GetVertexData();
    uint16_t formats[kShaderChannelCount];
    vertices.GetFormats(formats);
    ShaderChannelMask changed = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!vertices.HasChannel(ShaderChannel(c)))
            continue;
        const uint8_t format = vertices.GetChannel(c).format;
        const bool readable = (caps.vertexChannelFormatMask >> format) & 1;
        if ((format == kChannelFormatFloat16 || format == kChannelFormatSNorm8) && !readable)
        {
            const uint8_t dimension = c == kShaderChannelNormal ? 3 : vertices.GetChannel(c).dimension;
            formats[c] = MakeVertexFormat(kChannelFormatFloat, dimension);
            changed |= 1u << c;
        }
    }
    if (changed != 0)
    {
        uint32_t streams[kMaxVertexStreams];
        GetStreamsLayout(streams);
        UnshareMeshData();
        m_SharedData->m_VertexData.Resize(GetVertexCount(), changed, 0, streams, formats);
        m_StateFlags |= kVerticesDirty;
    }
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    ClearSkinCache();

    FixVertexFormatsForDevice();
    SwizzleVertexColorsIfNeeded(true);

    if (m_StateFlags & (kVerticesDirty | kIndicesDirty))
        CreateMesh();

    if (m_IsReadable || !m_SharedData->m_Skin.empty())
        return;
    UnshareMeshData();
    if (!m_KeepVertices)
        m_SharedData->m_VertexData.FreeData();
    if (!m_KeepIndices)
        m_SharedData->m_IndexBuffer.clear_dealloc();
}

void Mesh::SwizzleVertexColorsIfNeeded(bool convert)
{
    if (GetVertexData().GetChannel(kShaderChannelColor).format != kChannelFormatColor)
        return;
    // Device order and storage order are the same here: only the flag follows the device.
    (void)convert;
    m_StateFlags = uint8_t(m_StateFlags & ~kColorsInDeviceOrder);
}

void Mesh::UnswizzleVertexColors(bool)
{
    m_StateFlags = uint8_t(m_StateFlags & ~kColorsInDeviceOrder);
}

void Mesh::AwakeAfterLoad(int mode)
{
    NamedObject::AwakeAfterLoad(mode);
    UploadMeshData(!m_IsReadable);
    if (m_HandleSlot == 0 && s_MeshHandles != nullptr)
        m_HandleSlot = s_MeshHandles->Allocate();
}

void Mesh::AwakeAfterLoadThreaded()
{
    if (m_MeshUsageFlags == kMeshUsageTriangleCollision)
        GetTriangleCollisionMesh();
    else if (m_MeshUsageFlags == kMeshUsageConvexCollision)
        GetConvexCollisionMesh();
}

void* Mesh::GetTriangleCollisionMesh()
{
    // Shapes still holding the old kit mesh keep it until they are rebuilt.
    if (m_CollisionDirty)
        ReleaseCollisionMeshes();
    if (m_TriangleCollisionMesh == nullptr)
        if (IPhysics* physics = GetPhysicsModule())
            m_TriangleCollisionMesh = physics->CreateCollisionMesh(*this, false, Matrix4x4f(), 0);
    return m_TriangleCollisionMesh;
}

void* Mesh::GetConvexCollisionMesh()
{
    if (m_CollisionDirty)
        ReleaseCollisionMeshes();
    if (m_ConvexCollisionMesh == nullptr)
        if (IPhysics* physics = GetPhysicsModule())
            m_ConvexCollisionMesh = physics->CreateCollisionMesh(*this, true, Matrix4x4f(), 0);
    return m_ConvexCollisionMesh;
}

void Mesh::ReleaseCollisionMeshes()
{
    IPhysics* physics = GetPhysicsModule();
    if (physics != nullptr && m_ConvexCollisionMesh != nullptr)
        physics->ReleaseConvexMesh(m_ConvexCollisionMesh);
    if (physics != nullptr && m_TriangleCollisionMesh != nullptr)
        physics->ReleaseTriangleMesh(m_TriangleCollisionMesh);
    m_ConvexCollisionMesh = nullptr;
    m_TriangleCollisionMesh = nullptr;
    m_CollisionDirty = false;
}

Mesh* Mesh::CreateInstance(Mesh* current, Object& owner)
{
    if (current != nullptr && current->m_OwnerInstanceID == owner.GetInstanceID())
        return current;
    if (!IsApplicationPlaying())
        ErrorString("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. "
                    "Please use MeshFilter.sharedMesh instead.");
    Mesh* instance = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(instance);
    if (current != nullptr && current->GetVertexData().GetDataPtr() != nullptr)
    {
        // The copy shares the data block until either side changes it.
        instance->m_SharedData->Release();
        instance->m_SharedData = current->AcquireSharedMeshData();
        instance->m_LocalAABB = current->m_LocalAABB;
        instance->m_IsReadable = current->m_IsReadable;
        instance->m_KeepVertices = current->m_KeepVertices;
        instance->m_KeepIndices = current->m_KeepIndices;
        instance->m_MeshUsageFlags = current->m_MeshUsageFlags;
        instance->SetName((std::string(current->GetName()) + " Instance").c_str());
    }
    else
    {
        instance->SetName(owner.GetName());
    }
    instance->m_OwnerInstanceID = owner.GetInstanceID();
    instance->AwakeAfterLoad(4);
    return instance;
}

void Mesh::CleanupBeforeDestroy()
{
    SendMessageToUsers(kDidModifyMeshDelete);
    while (m_Users.next != &m_Users)
        m_Users.next->RemoveFromList();
    for (MeshListener* listener : m_Listeners)
        listener->OnMeshDeleted(*this);
    m_Listeners.clear();
    ReleaseCollisionMeshes();
    ReleaseGPUSkinBuffers();
    m_StateFlags |= kVerticesDirty | kIndicesDirty;
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    m_SharedData = nullptr;
    if (m_RenderingData != nullptr)
        m_RenderingData->Release();
    m_RenderingData = nullptr;
    if (m_HandleSlot != 0 && s_MeshHandles != nullptr)
        s_MeshHandles->Free(m_HandleSlot);
    m_HandleSlot = 0;
    NamedObject::CleanupBeforeDestroy();
}

VertexChannelPointer GetMeshChannelIterator(const Mesh& mesh, ShaderChannel channel, uint8_t format,
                                            uint8_t minDimension)
{
    const ChannelInfo& info = mesh.GetVertexData().GetChannel(channel);
    if (info.format != format || info.dimension < minDimension)
        return {nullptr, 0};
    return GetVertexChannelIterator(mesh.GetVertexData(), channel, 0);
}
