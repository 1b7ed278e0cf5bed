#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/iOS/Semaphore.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/Materials/GpuProgramPropertyFetch.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Memory/MemoryManager.h"

// Display lists over a recording device: what each replay hands the device (the values patched in
// from the call's sheet and the device's built-ins), what a recording with one-time work leaves,
// nesting and the lifetime of a list in flight. Run with and without a worker thread: the
// unthreaded client patches and plays on the calling thread.
namespace
{
class VertexFragmentProgram : public GpuProgram
{
public:
    VertexFragmentProgram() { m_Implementation = kGpuProgramImplementationGLSL; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

// Notes each binding's values by property name; can hold the worker in a clear until released.
class ValueDevice : public RecordingGfxDevice
{
public:
    void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const uint8_t* const* values) override
    {
        std::map<int32_t, std::vector<float>> bound;
        const GpuProgramParameters* stage = parameters[kShaderStageVertex];
        const uint8_t* position = values[kShaderStageVertex];
        if (stage != nullptr && position != nullptr)
            for (;;)
            {
                const int32_t index = ReadValueStreamWord(position);
                position += 4;
                if (index < 0) break;
                const GpuProgramParameters::ValueParameter& parameter =
                    stage->GetValueParams()[size_t(index)];
                const size_t size = ValueStreamPayloadSize(parameter);
                std::vector<float> floats(size / 4);
                std::memcpy(floats.data(), position, size);
                bound[parameter.name.index] = floats;
                position += size;
            }
        bindings.push_back(bound);
        RecordingGfxDevice::SetShadersThreadable(programs, parameters, values);
    }
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override
    {
        RecordingGfxDevice::Clear(clearFlags, color, depth, stencil);
        if (hold) release.Wait();
    }
    std::vector<std::map<int32_t, std::vector<float>>> bindings;
    bool hold = false;
    Semaphore release;
};

struct ClientMode
{
    const char* name;
    bool threaded;
};
void PrintTo(const ClientMode& mode, std::ostream* out)
{
    *out << mode.name;
}

class DisplayListConcurrency : public ::testing::TestWithParam<ClientMode>
{
protected:
    void SetUp() override
    {
        m_SavedServices = GetGpuProgramPropertyServices();
        InstallGpuProgramPropertyFetch();
        m_SavedDevice = HasGfxDevice() ? &GetGfxDevice() : nullptr;
        m_Device = NewObjectWithLabel<ValueDevice>(kMemGfxDevice);
        const bool threaded = GetParam().threaded;
        m_Client =
            NewObjectWithLabel<GfxDeviceClient>(kMemGfxDevice, threaded, threaded ? kGfxCreateThreaded : 0u);
        ASSERT_TRUE(m_Client->StartWorker(m_Device));
        // The built-ins the lookups read at recording are the current device's.
        SetGfxDevice(m_Client);
        m_Parameters.AddVectorParam("_Scale", 0, 0, 1, -1, nullptr);
        m_Parameters.AddVectorParam("_Tint", 1, 0, 4, -1, nullptr);
        m_Parameters.AddMatrixParam("_Warp", 2, 4, 4, 0, -1, nullptr);
        m_Parameters.AddVectorParam(GetBuiltinVectorName(kBuiltinVector), 3, 0, 4, -1, nullptr);
    }
    void TearDown() override
    {
        SetGfxDevice(m_SavedDevice);
        DeleteObjectWithLabel(m_Client, kMemGfxDevice);
        GetGpuProgramPropertyServices() = m_SavedServices;
    }

    void BindWith(const ShaderPropertySheet* material)
    {
        GpuProgram* programs[kShaderStageCount] = {&m_Program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {&m_Parameters};
        GpuProgramPropertySources sources;
        sources.material = material;
        m_Client->SetShadersMainThread(programs, parameters, sources);
    }
    // The values of the n-th binding the device saw, by name.
    std::vector<float> Bound(size_t binding, const char* name)
    {
        m_Client->FinishRendering();
        if (binding >= m_Device->bindings.size()) return {};
        return m_Device->bindings[binding][ShaderPropertyID::GetID(name).index];
    }
    static void Fill(ShaderPropertySheet& sheet, float base)
    {
        sheet.SetFloat(ShaderPropertyID::GetID("_Scale"), base);
        sheet.SetVector(ShaderPropertyID::GetID("_Tint"), Vector4f(base + 1, base + 2, base + 3, base + 4));
        float warp[16];
        for (int i = 0; i < 16; ++i)
            warp[i] = base + 10 + float(i);
        sheet.SetMatrix(ShaderPropertyID::GetID("_Warp"), Matrix4x4f(warp));
    }
    static std::vector<float> Identity()
    {
        std::vector<float> identity(16, 0.0f);
        for (int i = 0; i < 4; ++i)
            identity[size_t(i * 5)] = 1.0f;
        return identity;
    }

    static constexpr int kBuiltinVector = 7;
    GpuProgramPropertyServices m_SavedServices;
    GfxDevice* m_SavedDevice = nullptr;
    ValueDevice* m_Device = nullptr;
    GfxDeviceClient* m_Client = nullptr;
    VertexFragmentProgram m_Program;
    GpuProgramParameters m_Parameters;
};

std::vector<float> Vec(float x, float y, float z, float w)
{
    return {x, y, z, w};
}
} // namespace

// Recorded with one sheet and called with another: each call binds the call's values, what the
// second sheet lacks reads 0, a zero vector or the identity, and the built-in comes from the
// device's state at each call. State changes and the draw replay in their order.
TEST_P(DisplayListConcurrency, EachCallBindsItsSheetsValues)
{
    ShaderPropertySheet first(kMemShader), second(kMemShader), empty(kMemShader);
    Fill(first, 100);
    Fill(second, 200);
    m_Client->GetBuiltinParamValues().GetVector(kBuiltinVector) = {1, 2, 3, 4};
    m_Device->ClearCalls();

    m_Client->BeginRecording();
    m_Client->SetWireframe(true);
    BindWith(&first);
    m_Client->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    m_Client->SetWireframe(false);
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(m_Client->EndRecording(&list, &second));
    ASSERT_NE(list, nullptr);
    m_Client->GetBuiltinParamValues().GetVector(kBuiltinVector) = {5, 6, 7, 8};
    list->Call(&empty);
    list->Call(&first);

    struct Expected
    {
        const char* name;
        std::vector<float> values[3];
    };
    const std::vector<float> warp200 = []
    {
        std::vector<float> m;
        for (int i = 0; i < 16; ++i)
            m.push_back(210.0f + float(i));
        return m;
    }();
    const std::vector<float> warp100 = []
    {
        std::vector<float> m;
        for (int i = 0; i < 16; ++i)
            m.push_back(110.0f + float(i));
        return m;
    }();
    const Expected table[] = {
        {"_Scale", {Vec(200, 0, 0, 0), Vec(0, 0, 0, 0), Vec(100, 0, 0, 0)}},
        {"_Tint", {Vec(201, 202, 203, 204), Vec(0, 0, 0, 0), Vec(101, 102, 103, 104)}},
        {"_Warp", {warp200, Identity(), warp100}},
        {GetBuiltinVectorName(kBuiltinVector), {Vec(1, 2, 3, 4), Vec(5, 6, 7, 8), Vec(5, 6, 7, 8)}},
    };
    for (const Expected& row : table)
        for (size_t call = 0; call < 3; ++call)
            EXPECT_EQ(Bound(call, row.name), row.values[call]) << row.name << ", call " << call;
    EXPECT_EQ(m_Device->bindings.size(), 3u) << "the recording itself binds nothing";
    EXPECT_EQ(m_Device->CountCalls("DrawNullGeometry 0 3 1"), 3u);
    EXPECT_TRUE(m_Client->IsShaderActive(kShaderStageFragment)) << "the list's binding state after a call";
    list->Release();
}

// A value the recording's sheet lacked is searched by name in each call's sheet.
TEST_P(DisplayListConcurrency, AValueMissingAtRecordingIsFoundByName)
{
    ShaderPropertySheet empty(kMemShader), full(kMemShader);
    Fill(full, 300);
    m_Client->BeginRecording();
    BindWith(&empty);
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(m_Client->EndRecording(&list, &empty));
    list->Call(&full);
    EXPECT_EQ(Bound(0, "_Tint"), Vec(0, 0, 0, 0));
    EXPECT_EQ(Bound(1, "_Tint"), Vec(301, 302, 303, 304));
    EXPECT_EQ(Bound(1, "_Scale"), Vec(300, 0, 0, 0));
    list->Release();
}

// One-time work is played once at the end of the recording and leaves no list.
TEST_P(DisplayListConcurrency, ARecordingWithAnUploadRunsOnceAndLeavesNoList)
{
    const uint8_t texels[4] = {1, 2, 3, 4};
    m_Client->BeginRecording();
    m_Client->SetWireframe(true);
    m_Client->UploadTexture2D(9, 2, texels, sizeof texels, 1, 1, 4, 1, 0, 0, 0);
    ThreadedDisplayList* list = reinterpret_cast<ThreadedDisplayList*>(this);
    EXPECT_FALSE(m_Client->EndRecording(&list, nullptr));
    EXPECT_EQ(list, nullptr);
    m_Client->FinishRendering();
    EXPECT_EQ(m_Device->CountCalls("UploadTexture2D 9 4 1 1 4 1"), 1u);
    EXPECT_EQ(m_Device->CountCalls("SetWireframe 1"), 1u);
    EXPECT_FALSE(m_Client->IsRecording());
}

// A list called while another is recorded runs one level deeper on each replay of the outer list
// and returns to it; the outer list holds the inner one as long as it lives.
TEST_P(DisplayListConcurrency, AListCalledInsideARecordingNestsAndReturns)
{
    m_Client->BeginRecording();
    m_Client->SetViewport(RectT<int>(1, 2, 3, 4));
    ThreadedDisplayList* inner = nullptr;
    ASSERT_TRUE(m_Client->EndRecording(&inner, nullptr));

    m_Client->BeginRecording();
    m_Client->SetWireframe(true);
    inner->Call(nullptr);
    m_Client->SetWireframe(false);
    ThreadedDisplayList* outer = nullptr;
    ASSERT_TRUE(m_Client->EndRecording(&outer, nullptr));
    outer->Call(nullptr);
    m_Client->DisableScissor();
    m_Client->FinishRendering();

    std::vector<std::string> calls;
    for (const std::string& call : m_Device->GetCalls())
        if (call.rfind("SetViewport", 0) == 0 || call.rfind("SetWireframe", 0) == 0 ||
            call.rfind("DisableScissor", 0) == 0)
            calls.push_back(call);
    const std::string viewport = "SetViewport 1 2 3 4";
    EXPECT_EQ(calls,
              (std::vector<std::string>{viewport, "SetWireframe 1", viewport, "SetWireframe 0",
                                        "SetWireframe 1", viewport, "SetWireframe 0", "DisableScissor"}));
    EXPECT_EQ(inner->GetRefCount(), 2) << "the caller's and the outer list's";
    outer->Release();
    EXPECT_EQ(inner->GetRefCount(), 1);
    inner->Release();
}

// The worker is held before the call runs while the caller lets go of the list: the call's own
// reference keeps it alive (the address sanitizer reports otherwise).
TEST_P(DisplayListConcurrency, AListReleasedRightAfterItsCallStillPlays)
{
    if (!GetParam().threaded) GTEST_SKIP() << "without a worker thread the call has played already";
    m_Client->BeginRecording();
    m_Client->SetWireframe(true);
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(m_Client->EndRecording(&list, nullptr));
    m_Device->hold = true;
    m_Client->Clear(1, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    list->Call(nullptr);
    list->Release();
    m_Device->release.Signal();
    m_Client->FinishRendering();
    EXPECT_EQ(m_Device->CountCalls("SetWireframe 1"), 2u);
}

// The client has one recording holder: a second recording is refused, an end without a recording
// too; program creation and waits inside a recording go to the worker at once and stay out of the
// list.
TEST_P(DisplayListConcurrency, RecordingRefusalsAndProgramCreation)
{
    LogCapture log;
    m_Client->BeginRecording();
    m_Client->BeginRecording();
    EXPECT_EQ(log.Count("GfxDevice: a display list is already being recorded; BeginRecording refused"), 1);
    GpuProgramCreationOutput output;
    GpuProgram* program = m_Client->CreateGpuProgram(4, "created while recording", output);
    EXPECT_NE(program, nullptr);
    EXPECT_EQ(m_Device->CountCalls("CreateGpuProgram 4 created while recording"), 1u);
    m_Client->SetWireframe(true);
    // Waits answer from the main ring: they would never be answered from inside the recording.
    m_Client->FinishRendering();
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(m_Client->EndRecording(&list, nullptr));
    list->Call(nullptr);
    list->Release();
    ThreadedDisplayList* none = list;
    EXPECT_FALSE(m_Client->EndRecording(&none, nullptr));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(log.Count("GfxDevice: EndRecording without a display list being recorded"), 1);
    m_Client->FinishRendering();
    EXPECT_EQ(m_Device->CountCalls("CreateGpuProgram 4 created while recording"), 1u);
    EXPECT_EQ(m_Device->CountCalls("SetWireframe 1"), 2u);
    m_Client->DestroyGpuProgram(program);
}

INSTANTIATE_TEST_SUITE_P(Modes, DisplayListConcurrency,
                         ::testing::Values(ClientMode{"Threaded", true}, ClientMode{"Unthreaded", false}),
                         [](const ::testing::TestParamInfo<ClientMode>& info) { return info.param.name; });
