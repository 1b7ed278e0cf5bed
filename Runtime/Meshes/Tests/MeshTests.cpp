#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/Meshes/MeshRenderData.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/Tests/MeshTestSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

typedef std::vector<uint16_t> Idx;

TEST_F(MeshFixture, FreshMeshHasOneEmptySubMeshZeroBoundsAndIsDirty)
{
    Mesh* mesh = NewMesh();
    ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 0u);
    EXPECT_EQ(mesh->GetLocalAABB().m_Extent, Vector3f(0, 0, 0));
    EXPECT_EQ(mesh->GetStateFlags(), Mesh::kVerticesDirty | Mesh::kIndicesDirty);
    EXPECT_EQ(mesh->GetPrimitiveCount(), 0u);
    EXPECT_EQ(mesh->GetSubMeshIndexData(0), nullptr);
    EXPECT_EQ(Object::FindClassRecord(43) != nullptr, true);
    EXPECT_STREQ(Object::GetClassNameForID(43), "Mesh");
}

TEST_F(MeshFixture, StripsAndQuadsUploadTheirTriangleFormsBehindTheStoredIndices)
{
    struct Case
    {
        const char* name;
        int topology;
        Idx indices;
        Idx triangles;
    };
    const Case cases[] = {
        {"strip", kMeshTopologyTriangleStrip, {0, 1, 2, 3, 4}, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
        {"strip with a degenerate start", kMeshTopologyTriangleStrip, {0, 0, 1, 2}, {1, 0, 2}},
        {"quads (a trailing partial quad is dropped)", kMeshTopologyQuads, {0, 1, 2, 3, 1, 2}, {0, 1, 2, 0, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Device.ClearCalls();
        Mesh* mesh = MakeMesh(5, c.indices, c.topology);
        mesh->CreateMesh();
        EXPECT_EQ(mesh->GetStateFlags() & 3, 0);

        Idx expected = c.indices;
        expected.insert(expected.end(), c.triangles.begin(), c.triangles.end());
        EXPECT_EQ(Indices(mesh->GetRenderingData().m_IndexBuffer), expected);
        const SubMesh& stored = mesh->GetSubMesh(0);
        EXPECT_EQ(stored.triangleFormFirstByte, c.indices.size() * 2);
        EXPECT_EQ(stored.triangleFormIndexCount, c.triangles.size());

        const bool quads = c.topology == kMeshTopologyQuads;
        const SubMesh drawn = mesh->GetSubMeshForDrawing(0, false);
        EXPECT_EQ(drawn.topology, quads ? kMeshTopologyTriangles : kMeshTopologyTriangleStrip);
        EXPECT_EQ(drawn.firstByte, quads ? stored.triangleFormFirstByte : 0u);
        const SubMesh tessellated = mesh->GetSubMeshForDrawing(0, true);
        EXPECT_EQ(tessellated.topology, quads ? kMeshTopologyQuads : kMeshTopologyTriangles);
        // The index upload's last argument is 0 exactly when triangle forms were appended.
        EXPECT_EQ(m_Device.CountCalls("UpdateBuffer 0 0 " + std::to_string(expected.size() * 2) + " 0"), 1u);
    }

    Mesh* plain = MakeMesh(3, {0, 1, 2});
    m_Device.ClearCalls();
    plain->CreateMesh();
    EXPECT_EQ(Indices(plain->GetRenderingData().m_IndexBuffer), (Idx{0, 1, 2}));
    EXPECT_EQ(m_Device.CountCalls("UpdateBuffer 0 0 6 1"), 1u);
}

TEST_F(MeshFixture, SubMeshRangesAndIndicesAreCheckedBeforeConversion)
{
    LogCapture log;
    Mesh* outOfVertices = MakeMesh(3, {0, 1, 2, 7}, kMeshTopologyTriangleStrip);
    EXPECT_FALSE(outOfVertices->IsSubMeshDrawable(0));
    outOfVertices->CreateMesh();
    EXPECT_EQ(outOfVertices->GetSubMesh(0).triangleFormIndexCount, 0u);
    EXPECT_EQ(log.Count("Sub-mesh index refers past the last vertex"), 1);

    Mesh* outOfBuffer = MakeMesh(4, {0, 1, 2, 3}, kMeshTopologyQuads);
    SubMesh tooLong = outOfBuffer->GetSubMesh(0);
    tooLong.indexCount = 8;
    outOfBuffer->SetSubMeshes(&tooLong, 1);
    EXPECT_FALSE(outOfBuffer->IsSubMeshDrawable(0));
    outOfBuffer->CreateMesh();
    EXPECT_EQ(outOfBuffer->GetSubMesh(0).triangleFormIndexCount, 0u);
    EXPECT_EQ(log.Count("Sub-mesh index range lies outside the index buffer"), 1);

    // A vertex range past the vertices (a damaged count) is refused too: the device draws it as stored.
    Mesh* vertexRange = MakeMesh(3, {0, 1, 2});
    SubMesh farVertices = vertexRange->GetSubMesh(0);
    farVertices.vertexCount = 0x7FFFFFFF;
    vertexRange->SetSubMeshes(&farVertices, 1);
    EXPECT_FALSE(vertexRange->IsSubMeshDrawable(0));
    farVertices.vertexCount = 3;
    farVertices.firstVertex = 1;
    vertexRange->SetSubMeshes(&farVertices, 1);
    EXPECT_FALSE(vertexRange->IsSubMeshDrawable(0));

    SubMesh outside;
    outside.firstByte = 100;
    outOfBuffer->SetSubMeshes(&outside, 1);
    EXPECT_EQ(outOfBuffer->GetSubMeshIndexData(0), nullptr);
    EXPECT_TRUE(MakeMesh(3, {0, 1, 2})->IsSubMeshDrawable(0));
}

TEST_F(MeshFixture, ChannelAccessNeedsTheExactFormat)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    const VertexChannelPointer position = GetMeshChannelIterator(*mesh, kShaderChannelVertex, kChannelFormatFloat, 3);
    ASSERT_NE(position.pointer, nullptr);
    EXPECT_EQ(position.stride, 12u);
    float second;
    std::memcpy(&second, position.pointer + position.stride, 4);
    EXPECT_EQ(second, 1.0f);
    const VertexChannelPointer wrongFormat = GetMeshChannelIterator(*mesh, kShaderChannelVertex, kChannelFormatColor, 3);
    EXPECT_EQ(wrongFormat.pointer, nullptr);
    EXPECT_EQ(wrongFormat.stride, 0u);
    EXPECT_EQ(GetMeshChannelIterator(*mesh, kShaderChannelVertex, kChannelFormatFloat, 4).pointer, nullptr);
}

TEST_F(MeshFixture, UploadIsLazyAndOnlyOfWhatIsDirty)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    MeshBuffers buffers;
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, 1u << kShaderChannelVertex));
    EXPECT_EQ(buffers.vertexStreamCount, 1);
    EXPECT_EQ(buffers.vertexStreams[0].stride, 12u);
    EXPECT_NE(buffers.vertexDecl, nullptr);
    EXPECT_EQ(Bytes(buffers.vertexStreams[0].buffer).size(), 36u);

    m_Device.ClearCalls();
    mesh->GetMeshBuffers(buffers, 1u << kShaderChannelVertex);
    EXPECT_TRUE(m_Device.GetCalls().empty()); // nothing dirty, nothing uploaded

    const uint16_t indices[3] = {2, 1, 0};
    mesh->SetIndexData(indices, 3);
    m_Device.ClearCalls();
    mesh->CreateMesh();
    ASSERT_EQ(m_Device.GetCalls(), std::vector<std::string>{"UpdateBuffer 0 0 6 1"}); // the index buffer only
}

TEST_F(MeshFixture, NonReadableMeshDropsItsCopyAndStillDraws)
{
    Mesh* mesh = MakeMesh(4, {0, 1, 2, 3}, kMeshTopologyQuads);
    mesh->UploadMeshData(true);
    EXPECT_FALSE(mesh->IsReadable());
    EXPECT_EQ(mesh->GetVertexData().GetDataPtr(), nullptr);
    EXPECT_TRUE(mesh->GetSharedMeshData().m_IndexBuffer.empty());
    EXPECT_EQ(mesh->GetVertexCount(), 4u);

    MeshBuffers buffers;
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, 1u << kShaderChannelVertex));
    EXPECT_NE(buffers.indexBuffer, nullptr);
    EXPECT_EQ(buffers.vertexStreamCount, 1);
    EXPECT_EQ(mesh->GetSubMeshForDrawing(0, false).indexCount, 6u);

    Mesh* keeper = MakeMesh(3, {0, 1, 2});
    keeper->SetKeepVertices(true);
    keeper->UploadMeshData(true);
    EXPECT_NE(keeper->GetVertexData().GetDataPtr(), nullptr);
    EXPECT_TRUE(keeper->GetSharedMeshData().m_IndexBuffer.empty());
}

TEST_F(MeshFixture, FormatFixUpWidensWhatTheDeviceCannotRead)
{
    GetGraphicsCaps().vertexChannelFormatMask = 1 << kChannelFormatColor; // no halves, no signed bytes
    Mesh* mesh = MakeMesh(2, {0, 1, 1});
    mesh->SetChannelFormat(kShaderChannelNormal, kChannelFormatSNorm8, 4);
    mesh->SetChannelFormat(kShaderChannelTexCoord0, kChannelFormatFloat16, 2);
    mesh->UploadMeshData(false);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kShaderChannelNormal).format, kChannelFormatFloat);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kShaderChannelNormal).dimension, 3);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kShaderChannelTexCoord0).format, kChannelFormatFloat);
    EXPECT_EQ(mesh->GetVertexData().GetStream(0).stride, 12 + 12 + 8);
}

TEST_F(MeshFixture, InstancePerOwnerSharesDataUntilEdited)
{
    Mesh* source = MakeMesh(3, {0, 1, 2});
    Mesh* owner = NewMesh("Owner");
    Mesh* instance = Mesh::CreateInstance(source, *owner);
    m_Meshes.push_back(instance);
    EXPECT_STREQ(instance->GetName(), "TestMesh Instance");
    EXPECT_EQ(instance->GetOwnerInstanceID(), owner->GetInstanceID());
    EXPECT_EQ(Mesh::CreateInstance(instance, *owner), instance);

    instance->ResizeVertices(5, 1u << kShaderChannelVertex);
    EXPECT_EQ(source->GetVertexCount(), 3u);
    EXPECT_EQ(instance->GetVertexCount(), 5u);
    EXPECT_NE(&source->GetSharedMeshData(), &instance->GetSharedMeshData());

    Mesh* empty = Mesh::CreateInstance(nullptr, *owner);
    m_Meshes.push_back(empty);
    EXPECT_STREQ(empty->GetName(), "Owner");
}

namespace
{
struct CountingListener : MeshListener
{
    int deleted = 0, bounds = 0;
    void OnMeshDeleted(Mesh&) override { ++deleted; }
    void OnMeshBoundsChanged(Mesh&) override { ++bounds; }
};
} // namespace

TEST_F(MeshFixture, CleanupTellsListenersDetachesUsersAndFreesDeviceBuffers)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    mesh->CreateMesh();
    EXPECT_EQ(m_Device.GetLiveBufferCount(), 2u);
    EXPECT_EQ(mesh->GetHandleSlot(), 0u);
    mesh->AwakeAfterLoad(0);
    EXPECT_NE(mesh->GetHandleSlot(), 0u);

    CountingListener listener;
    mesh->AddListener(listener);
    mesh->SetLocalAABB(AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)));
    EXPECT_EQ(listener.bounds, 1);

    Mesh* user = NewMesh("User");
    MeshUserNode node;
    mesh->AddUser(node, *user);
    EXPECT_EQ(mesh->GetUserCount(), 1u);

    MeshRenderData node2;
    node2.Init(*mesh, nullptr, 7, nullptr);
    m_Meshes.erase(std::find(m_Meshes.begin(), m_Meshes.end(), mesh));
    Object::DeleteObjectNow(mesh);
    EXPECT_EQ(listener.deleted, 1);
    EXPECT_FALSE(node.IsInList());
    // A render node still holds the buffers until its clean-up.
    EXPECT_EQ(m_Device.GetLiveBufferCount(), 2u);
    MeshBuffers buffers;
    EXPECT_TRUE(node2.GetMeshBuffers(1u << kShaderChannelVertex, buffers));
    node2.Cleanup();
    EXPECT_EQ(m_Device.GetLiveBufferCount(), 0u);
}

TEST_F(MeshFixture, UsersHearOfChangesBoundsAndDeletion)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    Mesh* user = NewMesh("User");
    Mesh* bystander = NewMesh("Bystander");
    (void)bystander;
    MeshUserNode node;
    mesh->AddUser(node, *user);
    ReceivedMeshMessages().clear();

    const uint16_t indices[3] = {2, 1, 0};
    mesh->SetIndexData(indices, 3);
    mesh->SetLocalAABB(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    const int meshID = mesh->GetInstanceID();
    m_Meshes.erase(std::find(m_Meshes.begin(), m_Meshes.end(), mesh));
    Object::DeleteObjectNow(mesh);
    const int id = user->GetInstanceID();
    EXPECT_EQ(ReceivedMeshMessages(), (std::vector<ReceivedMeshMessage>{{id, "OnDidModifyMesh", 0},
                                                                         {id, "OnDidModifyMeshBounds", 0},
                                                                         {id, "OnDidModifyMeshDelete", meshID}}));
}

TEST_F(MeshFixture, RenderingDataHeldByANodeIsNotChangedByTheNextUpload)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    mesh->CreateMesh();
    MeshRenderData node;
    node.Init(*mesh, nullptr, 1, nullptr);
    GfxBuffer* heldVertices = node.renderingData->m_VertexStreams[0].buffer;
    const std::vector<uint8_t> before = Bytes(heldVertices);

    float* pos = reinterpret_cast<float*>(mesh->GetWritableMeshData().m_VertexData.GetDataPtr());
    pos[0] = 42.0f;
    mesh->SetChannelsDirty(1u << kShaderChannelVertex, false);
    mesh->CreateMesh();
    EXPECT_EQ(Bytes(heldVertices), before);
    EXPECT_NE(mesh->GetRenderingData().m_VertexStreams[0].buffer, heldVertices);
    node.Cleanup();
}

TEST_F(MeshFixture, RenderDataWithoutVerticesYieldsNothing)
{
    Mesh* mesh = NewMesh();
    MeshRenderData node;
    node.Init(*mesh, nullptr, 1, nullptr);
    MeshBuffers buffers;
    buffers.vertexStreamCount = 3;
    EXPECT_FALSE(node.GetMeshBuffers(kShaderChannelsAll, buffers));
    EXPECT_EQ(buffers.vertexStreamCount, 0);
    EXPECT_EQ(buffers.vertexDecl, nullptr);
    node.Cleanup();
}

TEST_F(MeshFixture, DefaultStreamsAndAdditionalStreamsFollowTheMeshStreams)
{
    GetGraphicsCaps().requiredShaderChannels = (1u << kShaderChannelColor) | (1u << kShaderChannelNormal);
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    mesh->CreateMesh();

    MeshRenderData node;
    node.Init(*mesh, nullptr, 1, nullptr);
    MeshBuffers buffers;
    const ShaderChannelMask colorAndNormal = (1u << kShaderChannelColor) | (1u << kShaderChannelNormal) | 1u;
    ASSERT_TRUE(node.GetMeshBuffers(colorAndNormal, buffers));
    ASSERT_EQ(buffers.vertexStreamCount, 3);
    // Normal comes first in channel order, so its kind-1 stream is appended first.
    EXPECT_EQ(buffers.vertexStreams[1].buffer, m_Device.GetDefaultVertexBuffer(1, 3).buffer);
    EXPECT_EQ(buffers.vertexStreams[2].buffer, m_Device.GetDefaultVertexBuffer(0, 3).buffer);
    const VertexChannelLayout& layout = MeshTestDevice::GetDeclarationLayout(buffers.vertexDecl);
    EXPECT_EQ(layout.channels[kShaderChannelNormal].stream, 1);
    EXPECT_EQ(layout.channels[kShaderChannelNormal].offset, 0);
    EXPECT_EQ(layout.channels[kShaderChannelColor].stream, 2);
    EXPECT_EQ(layout.channels[kShaderChannelColor].offset, 0);
    EXPECT_EQ(layout.channels[kShaderChannelColor].format, kChannelFormatColor);
    EXPECT_EQ(layout.channels[kShaderChannelColor].dimension, 4);
    node.Cleanup();

    // Colours from an additional-streams mesh are read from its stream, numbered after the mesh's.
    Mesh* colors = NewMesh("Colors");
    colors->ResizeVertices(3, 1u << kShaderChannelColor);
    colors->CreateMesh();
    MeshRenderData withColors;
    withColors.Init(*mesh, colors, 1, nullptr);
    ASSERT_TRUE(withColors.GetMeshBuffers(1u | (1u << kShaderChannelColor), buffers));
    EXPECT_EQ(buffers.vertexStreamCount, 2);
    const VertexChannelLayout& combined = MeshTestDevice::GetDeclarationLayout(buffers.vertexDecl);
    EXPECT_EQ(combined.channels[kShaderChannelColor].stream, 1);
    EXPECT_EQ(combined.channels[kShaderChannelVertex].stream, 0);
    withColors.Cleanup();
}

TEST_F(MeshFixture, FormatsOneObjectPerLayoutAndTexCoordReuse)
{
    MeshVertexFormatManager& manager = GetMeshVertexFormatManager();
    const ShaderChannelMask posUV = 1u | (1u << kShaderChannelTexCoord0);
    MeshVertexFormat* a = manager.GetFormatForChannels(posUV);
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    mesh->ResizeVertices(3, posUV);
    mesh->CreateMesh();
    EXPECT_EQ(mesh->GetRenderingData().m_VertexFormat, a);

    VertexChannelLayout changed = a->GetLayout();
    changed.channels[kShaderChannelTexCoord0].dimension = 3;
    MeshVertexFormat* b = manager.GetFormat(changed);
    EXPECT_NE(a, b);
    EXPECT_GT(b->GetIdentifier(), a->GetIdentifier());
    EXPECT_EQ(manager.GetFormat(changed), b);
    EXPECT_EQ(a->GetStreamCount(), 1);

    // Texture sets 1 and 2 read set 0's data.
    const ShaderChannelMask threeSets = 1u | (7u << kShaderChannelTexCoord0);
    VertexDeclaration* declaration = a->GetVertexDeclaration(threeSets);
    const VertexChannelLayout& layout = MeshTestDevice::GetDeclarationLayout(declaration);
    for (int c : {kShaderChannelTexCoord1, kShaderChannelTexCoord2})
    {
        EXPECT_EQ(layout.channels[c].offset, 12) << c;
        EXPECT_EQ(layout.channels[c].dimension, 2) << c;
    }
    EXPECT_EQ(layout.channels[kShaderChannelTexCoord3].dimension, 0);
    const size_t asked = m_Device.GetCalls().size();
    EXPECT_EQ(a->GetVertexDeclaration(threeSets), declaration); // cached: the device is not asked again
    EXPECT_EQ(m_Device.GetCalls().size(), asked);
}

TEST(MeshSharedDataConcurrency, AnotherHoldersDataIsUntouchedByEdits)
{
    EnsureEngineClassesRegistered();
    Mesh* mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(mesh);
    mesh->ResizeVertices(64, 1u << kShaderChannelVertex);
    float* pos = reinterpret_cast<float*>(mesh->GetWritableMeshData().m_VertexData.GetDataPtr());
    for (int i = 0; i < 64 * 3; ++i)
        pos[i] = 1.0f;

    SharedMeshData* held = mesh->AcquireSharedMeshData();
    std::atomic<bool> done{false};
    std::atomic<int> mismatches{0};
    std::thread reader([&] {
        while (!done.load())
        {
            const float* p = reinterpret_cast<const float*>(held->m_VertexData.GetDataPtr());
            for (int i = 0; i < 64 * 3; ++i)
                if (p[i] != 1.0f)
                    ++mismatches;
        }
    });
    for (int round = 0; round < 50; ++round)
    {
        float* mine = reinterpret_cast<float*>(mesh->GetWritableMeshData().m_VertexData.GetDataPtr());
        mine[round] = float(round + 2);
        mesh->ResizeVertices(64 + round % 3, 1u << kShaderChannelVertex);
    }
    done = true;
    reader.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(held->GetVertexCount(), 64u);
    EXPECT_NE(held, &mesh->GetSharedMeshData());
    held->Release();
    Object::DeleteObjectNow(mesh);
}

TEST(MeshVertexFormatConcurrency, ThreadsAskingForTheSameLayoutsGetOneFormatEach)
{
    MeshVertexFormatManager& manager = GetMeshVertexFormatManager();
    std::vector<std::thread> threads;
    MeshVertexFormat* seen[4][16] = {};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 16; ++k)
                seen[t][k] = manager.GetFormatForChannels(1u | (uint32_t(k) << 1));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 1; t < 4; ++t)
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(seen[t][k], seen[0][k]);
}

// A format of its own (no other test asks for this layout), so its cache starts empty.
MeshVertexFormat* FreshFormat(uint8_t marker)
{
    VertexChannelLayout layout = {};
    BuildVertexChannelLayout((1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), kDefaultVertexFormats,
                             layout.channels);
    layout.channels[kShaderChannelTexCoord0].offset = marker;
    return GetMeshVertexFormatManager().GetFormat(layout);
}

// Consecutive requests answer from the last one without the lock: each request that differs from
// the one before (in mask or second format) still gets its own declaration.
TEST_F(MeshFixture, AlternatingRequestsEachGetTheirOwnDeclaration)
{
    MeshVertexFormat* format = FreshFormat(40);
    MeshVertexFormat* second = FreshFormat(44);
    const ShaderChannelMask positions = 1u << kShaderChannelVertex;
    const ShaderChannelMask withUV = positions | (1u << kShaderChannelTexCoord0);
    struct Request
    {
        ShaderChannelMask mask;
        const MeshVertexFormat* second;
    };
    const Request requests[] = {{positions, nullptr}, {positions, nullptr}, {withUV, nullptr}, {positions, nullptr},
                                {withUV, second},     {withUV, nullptr},    {withUV, second},  {withUV, second}};
    for (const Request& request : requests)
    {
        const VertexDeclaration* declaration = format->GetVertexDeclaration(request.mask, request.second);
        EXPECT_EQ(MeshTestDevice::GetDeclarationLayout(declaration),
                  format->BuildDeclarationLayout(request.mask, request.second))
            << request.mask << " " << (request.second != nullptr);
    }
    EXPECT_EQ(m_Device.CountCalls("GetVertexDeclaration"), 3u);
}

using MeshVertexDeclarationConcurrency = MeshFixture;

// Draw threads asking one format for alternating masks never get a declaration of the other mask
// (a last answer read half-written).
TEST_F(MeshVertexDeclarationConcurrency, ThreadsAlternatingMasksGetTheirOwnDeclarations)
{
    MeshVertexFormat* format = FreshFormat(48);
    const ShaderChannelMask masks[2] = {1u << kShaderChannelVertex,
                                        (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0)};
    // Made here, so the threads only read the cache.
    VertexDeclaration* expected[2] = {format->GetVertexDeclaration(masks[0]), format->GetVertexDeclaration(masks[1])};
    ASSERT_NE(expected[0], expected[1]);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 20000; ++k)
            {
                const int which = (k + t) & 1;
                if (format->GetVertexDeclaration(masks[which]) != expected[which]) ++wrong;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A format keeps the declarations its device made; once that device is destroyed the next one is
// asked anew rather than handed the old device's objects.
TEST_F(MeshFixture, FormatsAskTheNextDeviceOnceTheirsIsDestroyed)
{
    const ShaderChannelMask mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                   (1u << kShaderChannelTexCoord3);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetFormatForChannels(mask);
    auto first = std::make_unique<MeshTestDevice>();
    SetGfxDevice(first.get());
    VertexDeclaration* before = format->GetVertexDeclaration(mask);
    EXPECT_EQ(format->GetVertexDeclaration(mask), before);
    EXPECT_EQ(first->CountCalls("GetVertexDeclaration"), 1u);
    SetGfxDevice(&m_Device);
    first.reset();

    m_Device.ClearCalls();
    VertexDeclaration* after = format->GetVertexDeclaration(mask);
    EXPECT_EQ(m_Device.CountCalls("GetVertexDeclaration"), 1u);
    EXPECT_EQ(MeshTestDevice::GetDeclarationLayout(after), format->BuildDeclarationLayout(mask, nullptr));
}

// Each channel the device needs but the mesh lacks reads a default stream at its own offset:
// normals (kind 1) and colours (kind 0) the first four bytes, tangents (kind 1) and texture
// coordinates (kind 0) the last four.
TEST_F(MeshFixture, DefaultStreamChannelsEachReadTheirOffset)
{
    const ShaderChannelMask needed = (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent) |
                                     (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    GetGraphicsCaps().requiredShaderChannels = needed;
    MeshVertexFormat* positions = GetMeshVertexFormatManager().GetFormatForChannels(1u);
    const VertexChannelLayout layout = positions->BuildDeclarationLayout(needed | 1u, nullptr);
    const struct
    {
        int channel;
        int pairedWith;
        int offset;
    } cases[] = {{kShaderChannelNormal, kShaderChannelTangent, 0},
                 {kShaderChannelTangent, kShaderChannelNormal, 4},
                 {kShaderChannelColor, kShaderChannelTexCoord0, 0},
                 {kShaderChannelTexCoord0, kShaderChannelColor, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.channel);
        const ChannelInfo& channel = layout.channels[c.channel];
        EXPECT_EQ(channel.offset, c.offset);
        EXPECT_EQ(channel.format, kChannelFormatColor);
        EXPECT_EQ(channel.dimension, 4);
        EXPECT_GE(channel.stream, 1) << "after the mesh's own stream";
        EXPECT_EQ(channel.stream, layout.channels[c.pairedWith].stream) << "one stream per kind";
    }
    EXPECT_NE(layout.channels[kShaderChannelNormal].stream, layout.channels[kShaderChannelColor].stream);
}
