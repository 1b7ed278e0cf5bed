#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/ComputeTypes.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/ComputeTestDevice.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/Tests/ClientTestSupport.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedCompute.h"
#include "Runtime/Memory/MemoryManager.h"

// Compute through the client: handles the worker fills, what reaches the device once unwrapped,
// the refusals, and a dispatch on Mesa read back as on the device itself.
namespace
{
// Programs are objects of its own; constant buffers get identifiers from 100 on.
class ComputeRecordingDevice : public RecordingGfxDevice
{
public:
    ComputeProgram* CreateComputeProgram(const uint8_t* code, size_t size) override
    {
        programs.emplace_back(new ComputeProgram());
        Record("CreateComputeProgram " + std::string(reinterpret_cast<const char*>(code), size));
        return programs.back().get();
    }
    void DestroyComputeProgram(ComputeProgram* program) override
    {
        Record(program == (programs.empty() ? nullptr : programs.back().get())
                   ? "DestroyComputeProgram last"
                   : "DestroyComputeProgram other");
    }
    void DispatchComputeProgram(ComputeProgram* program, int x, int y, int z) override
    {
        Record(FormatString(
            "DispatchComputeProgram %s %d %d %d",
            program == (programs.empty() ? nullptr : programs.back().get()) ? "last" : "other", x, y, z));
    }
    void BindComputeProgram(ComputeProgram* program) override
    {
        Record(FormatString("BindComputeProgram %s", Which(program)));
    }
    void DrawFromComputeBuffer(ComputeProgram* program, GfxPrimitiveType topology, uint32_t bufferID,
                               uint32_t offset) override
    {
        Record(FormatString("DrawFromComputeBuffer %s %d %u %u", Which(program), int(topology), bufferID, offset));
    }
    const char* Which(const ComputeProgram* program) const
    {
        return program == (programs.empty() ? nullptr : programs.back().get()) ? "last" : "other";
    }
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, uint32_t* outIDs) override
    {
        for (int i = 0; i < count; ++i)
        {
            outIDs[i] = nextID++;
            Record(FormatString("CreateComputeConstantBuffer %u %u", sizes[i], outIDs[i]));
        }
    }
    void DestroyComputeConstantBuffers(int count, const uint32_t* bufferIDs) override
    {
        for (int i = 0; i < count; ++i)
            Record(FormatString("DestroyComputeConstantBuffer %u", bufferIDs[i]));
    }
    void UpdateComputeConstantBuffers(int count, const uint32_t* bufferIDs, uint32_t dirtyMask,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int32_t* bindPoints) override
    {
        // The last byte of each upload: only the dirty ones carry data.
        for (int i = 0; i < count; ++i)
        {
            const bool dirty = ((dirtyMask >> i) & 1u) != 0;
            Record(FormatString("UpdateComputeConstantBuffer %u %d %d %d", bufferIDs[i], dirty ? 1 : 0,
                                bindPoints[i], dirty ? int(data[offsets[i] + sizes[i] - 1]) : -1));
        }
    }
    void UpdateComputeResources(const ComputeResourceBindings& resources) override
    {
        Record(FormatString("UpdateComputeResources %zu %zu %zu", resources.textures.size(),
                            resources.buffers.size(), resources.randomWrites.size()));
    }
    void SetRandomWriteTargetTexture(int index, int32_t textureID) override
    {
        Record(FormatString("SetRandomWriteTargetTexture %d %d", index, textureID));
    }

    std::vector<std::unique_ptr<ComputeProgram>> programs;
    uint32_t nextID = 100;
};

class ThreadedComputeConcurrency : public RecordingWorkerClient
{
protected:
    void SetUp() override { Start(NewObjectWithLabel<ComputeRecordingDevice>(kMemGfxDevice)); }
};
} // namespace

// A program created and dispatched without waiting reaches the device as the real program the
// worker stored; constant buffers get the real identifiers in their handles once the worker ran,
// and updates name the real ones.
TEST_F(ThreadedComputeConcurrency, HandlesCarryTheRealObjects)
{
    const std::string code = "kernel";
    ComputeProgram* program =
        m_Client->CreateComputeProgram(reinterpret_cast<const uint8_t*>(code.data()), code.size());
    ASSERT_NE(program, nullptr);
    m_Client->DispatchComputeProgram(program, 2, 3, 4);

    const uint32_t sizes[3] = {16, 32, 64};
    uint32_t ids[3] = {};
    m_Client->CreateComputeConstantBuffers(3, sizes, ids);
    const uint8_t data[64] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};
    const uint32_t offsets[2] = {0, 0};
    const int32_t bindPoints[2] = {1, -1};
    m_Client->UpdateComputeConstantBuffers(2, ids, 1u, data, sizes, offsets, bindPoints);
    m_Client->FinishRendering();
    for (int i = 0; i < 3; ++i)
    {
        const ThreadedComputeConstantBuffer* handle = m_Client->FindComputeConstantBuffer(ids[i]);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->realID, 100u + uint32_t(i));
        EXPECT_EQ(handle->size, sizes[i]);
    }
    m_Client->DestroyComputeConstantBuffers(3, ids);
    EXPECT_EQ(m_Client->FindComputeConstantBuffer(ids[0]), nullptr);
    m_Client->DestroyComputeProgram(program);

    std::vector<std::string> expected = {"CreateComputeProgram kernel",
                                         "DispatchComputeProgram last 2 3 4",
                                         "CreateComputeConstantBuffer 16 100",
                                         "CreateComputeConstantBuffer 32 101",
                                         "CreateComputeConstantBuffer 64 102",
                                         "UpdateComputeConstantBuffer 100 1 1 7",
                                         "UpdateComputeConstantBuffer 101 0 -1 -1",
                                         "DestroyComputeConstantBuffer 100",
                                         "DestroyComputeConstantBuffer 101",
                                         "DestroyComputeConstantBuffer 102",
                                         "DestroyComputeProgram last"};
    std::vector<std::string> calls;
    for (const std::string& call : CallsAfterFinish())
        if (call.find("Compute") != std::string::npos) calls.push_back(call);
    EXPECT_EQ(calls, expected);
}

// A program binding and a draw from a compute buffer, recorded before the worker made the program,
// reach the device with the real program and their arguments; without a program nothing travels.
TEST_F(ThreadedComputeConcurrency, ProgramBindingsAndComputeBufferDrawsCarryTheRealProgram)
{
    const std::string code = "kernel";
    ComputeProgram* program =
        m_Client->CreateComputeProgram(reinterpret_cast<const uint8_t*>(code.data()), code.size());
    ASSERT_NE(program, nullptr);
    m_Client->BindComputeProgram(program);
    m_Client->DrawFromComputeBuffer(program, kPrimitiveLines, 7, 48);
    m_Client->BindComputeProgram(nullptr);
    m_Client->DrawFromComputeBuffer(nullptr, kPrimitiveTriangles, 7, 0);
    m_Client->DestroyComputeProgram(program);

    const std::vector<std::string> expected = {
        "CreateComputeProgram kernel", "BindComputeProgram last",
        FormatString("DrawFromComputeBuffer last %d 7 48", int(kPrimitiveLines)), "DestroyComputeProgram last"};
    std::vector<std::string> calls;
    for (const std::string& call : CallsAfterFinish())
        if (call.find("Compute") != std::string::npos) calls.push_back(call);
    EXPECT_EQ(calls, expected);
}

// Forwarded without a worker, the same calls reach the device at once with the real program.
TEST(GfxDeviceClientForwarding, ProgramBindingsAndComputeBufferDrawsReachTheDeviceAtOnce)
{
    ComputeRecordingDevice* device = NewObjectWithLabel<ComputeRecordingDevice>(kMemGfxDevice);
    GfxDeviceClient client(false, 0);
    ASSERT_TRUE(client.StartWorker(device));
    const std::string code = "kernel";
    ComputeProgram* program = client.CreateComputeProgram(reinterpret_cast<const uint8_t*>(code.data()), code.size());
    client.BindComputeProgram(program);
    client.DrawFromComputeBuffer(program, kPrimitiveTriangles, 3, 12);
    client.DestroyComputeProgram(program);
    EXPECT_EQ(device->CountCalls("BindComputeProgram last"), 1u);
    EXPECT_EQ(device->CountCalls(FormatString("DrawFromComputeBuffer last %d 3 12", int(kPrimitiveTriangles))), 1u);
}

// Calls that have nothing to do record nothing: the next command is the one after them.
TEST(GfxDeviceClientStream, EmptyComputeCallsRecordNothing)
{
    UnreadStream s;
    s.client.DestroyComputeProgram(nullptr);
    s.client.UpdateComputeResources(ComputeResourceBindings());
    s.client.DispatchComputeProgram(nullptr, 1, 1, 1);
    s.client.DestroyComputeBuffer(0);
    s.client.BindComputeProgram(nullptr);
    s.client.DrawFromComputeBuffer(nullptr, kPrimitiveTriangles, 1, 0);
    s.client.SetWireframe(true);
    EXPECT_EQ(s.NextCommand(), kGfxCmd_SetWireframe);
}

// More entries than a call carries are refused with a logged error and nothing recorded; the
// identifiers asked for are zero.
TEST(GfxDeviceClientStream, ComputeCallsPastSixteenEntriesAreRefused)
{
    UnreadStream s;
    LogCapture log;
    std::vector<uint32_t> sizes(17, 16), ids(17, 5);
    s.client.CreateComputeConstantBuffers(17, sizes.data(), ids.data());
    EXPECT_EQ(ids, std::vector<uint32_t>(17, 0u));
    EXPECT_EQ(
        log.Count("GfxDevice: CreateComputeConstantBuffers with 17 entries refused; at most 16 are carried"),
        1);
    ComputeResourceBindings resources;
    resources.randomWrites.resize(17);
    s.client.UpdateComputeResources(resources);
    EXPECT_EQ(log.Count("GfxDevice: UpdateComputeResources with 17 entries refused; at most 16 are carried"),
              1);
    std::vector<uint32_t> offsets(17, 0);
    std::vector<int32_t> bindPoints(17, 0);
    const uint8_t data[16] = {};
    s.client.UpdateComputeConstantBuffers(17, ids.data(), 1u, data, sizes.data(), offsets.data(),
                                          bindPoints.data());
    EXPECT_EQ(
        log.Count("GfxDevice: UpdateComputeConstantBuffers with 17 entries refused; at most 16 are carried"),
        1);
    s.client.SetWireframe(true);
    EXPECT_EQ(s.NextCommand(), kGfxCmd_SetWireframe);
}

// The client's flag answers only where the capabilities offer random writes.
TEST(GfxDeviceClientStream, RandomWriteTargetNeedsTheCapability)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.hasComputeShader;
    for (bool supported : {false, true})
    {
        caps.hasComputeShader = supported;
        UnreadStream s;
        s.client.SetRandomWriteTargetTexture(1, 7);
        EXPECT_EQ(s.client.HasActiveRandomWriteTarget(), supported);
        s.client.ClearRandomWriteTargets();
        EXPECT_FALSE(s.client.HasActiveRandomWriteTarget());
        s.client.SetRandomWriteTargetBuffer(0, 3);
        EXPECT_EQ(s.client.HasActiveRandomWriteTarget(), supported);
        EXPECT_EQ(s.NextCommand(), kGfxCmd_SetRandomWriteTargetTexture);
        EXPECT_EQ(s.Next<int32_t>(), 1);
        EXPECT_EQ(s.Next<int32_t>(), 7);
    }
    caps.hasComputeShader = saved;
}

namespace
{
const char* const kMesaFillSource =
    "#version 310 es\n"
    "layout(local_size_x = 4) in;\n"
    "layout(std430, binding = 0) buffer Data { uint values[]; };\n"
    "void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 3u + 1u; }\n";

// Fills eight values with 3 i + 1 by a dispatch of two groups of four and reads them back.
std::vector<uint32_t> FillByDispatch(GfxDevice& device)
{
    const std::string source = kMesaFillSource;
    ComputeProgram* program =
        device.CreateComputeProgram(reinterpret_cast<const uint8_t*>(source.data()), source.size());
    EXPECT_NE(program, nullptr);
    const uint32_t id = device.CreateComputeBufferID();
    device.CreateComputeBuffer(id, 8, 4, 0);
    ComputeResourceBindings resources;
    ComputeResourceBindings::RandomWrite target;
    target.bufferID = id;
    resources.randomWrites.push_back(target);
    device.UpdateComputeResources(resources);
    device.DispatchComputeProgram(program, 2, 1, 1);
    std::vector<uint32_t> values(8, 99u);
    device.GetComputeBufferData(id, values.data(), values.size() * 4);
    device.DestroyComputeBuffer(id);
    device.DestroyComputeProgram(program);
    return values;
}
} // namespace

TEST(ThreadedClientGLES, ADispatchThroughTheClientWritesWhatTheDeviceWrites)
{
    std::vector<uint32_t> direct;
    {
        ComputeTestDevice mesa(4);
        if (mesa.device == nullptr)
            SKIP_WITHOUT_GL_CONTEXT() << "no compute-level GL context on this machine";
        if (!mesa.HasCompute()) GTEST_SKIP() << "the driver offers no compute shaders";
        direct = FillByDispatch(*mesa.device);
    }
    EXPECT_EQ(direct, (std::vector<uint32_t>{1, 4, 7, 10, 13, 16, 19, 22}));

    SelectedRenderingApiScope computeLevel(4);
    GfxDeviceClient* client = NewObjectWithLabel<GfxDeviceClient>(kMemGfxDevice, true, kGfxCreateThreaded);
    ASSERT_TRUE(client->StartWorker(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x)));
    const std::vector<uint32_t> threaded = FillByDispatch(*client);
    EXPECT_TRUE(client->IsValidState());
    DeleteObjectWithLabel(client, kMemGfxDevice);
    ShutdownShellRendering();
    EXPECT_EQ(threaded, direct);
}
