// The warm-up on the OpenGL ES device over Mesa: its triangle reaches the driver as a draw call for
// every listed variant. The device keeps no declarations by channel mask, so the triangle is
// declared in the mask's default layout, as mesh and sprite drawing declare theirs.
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/TexturedProgramSource.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Shaders/ShaderSystemServices.h"
#include "Runtime/Shaders/ShaderVariantWarmUp.h"

namespace
{
const uint32_t kWarmUpMesaChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);

// One shader of one subshader with one pass per listed type; applying a pass binds a real program.
class MesaWarmUpShaderSystem : public ShaderSystemServices
{
public:
    MesaWarmUpShaderSystem(GfxDeviceGLES& device, GpuProgram* program, const GpuProgramParameters* parameters)
        : m_Device(device), m_Program(program), m_Parameters(parameters), m_Previous(GetShaderSystemServices())
    {
        SetShaderSystemServices(this);
    }
    ~MesaWarmUpShaderSystem() override { SetShaderSystemServices(m_Previous); }

    int GetShaderKeywordIndex(const char*) override { return -1; }
    ShaderKeywordSet GetGlobalShaderKeywords() override { return m_Keywords; }
    void SetGlobalShaderKeywords(const ShaderKeywordSet& set) override { m_Keywords = set; }
    int GetGlobalMaximumShaderLOD() override { return 1000; }
    int GetSubShaderCount(Object&) override { return 1; }
    int GetSubShaderLOD(Object&, int) override { return 100; }
    int GetPassCount(Object&, int) override { return 2; }
    int GetPassType(Object&, int, int pass) override { return pass == 0 ? 0 : 4; }
    bool IsPassDisabled(Object&, int, int) override { return false; }
    uint32_t ApplyPass(Object&, int, int) override
    {
        GpuProgram* programs[kShaderStageCount] = {m_Program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {m_Parameters};
        m_Device.SetShadersThreadable(programs, parameters, nullptr);
        return kWarmUpMesaChannels;
    }

private:
    GfxDeviceGLES& m_Device;
    GpuProgram* m_Program;
    const GpuProgramParameters* m_Parameters;
    ShaderSystemServices* m_Previous;
    ShaderKeywordSet m_Keywords{};
};
} // namespace

TEST(ShaderVariantWarmUpOnMesa, EveryVariantReachesTheDriverAsADrawCall)
{
    EnsureClassRegistry();
    SetGfxDevice(nullptr);
    auto mesa = std::make_unique<GLESDeviceSurfaces>();
    SKIP_WITHOUT_MESA_DEVICE(mesa->device);
    GfxDeviceGLES& device = *mesa->device;
    SetGfxDevice(&device);
    GpuProgramCreationOutput output;
    GpuProgram* program = device.CreateGpuProgram(4, kMesaTexturedProgram, output);
    ASSERT_NE(program, nullptr);
    Object* shader = Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault);
    {
        MesaWarmUpShaderSystem shaders(device, program, output.FindParameters());
        // The fault this guards against: the device answers no declaration for a bare mask.
        EXPECT_EQ(device.GetVertexDeclaration(kWarmUpMesaChannels), nullptr);

        ShaderVariantCollectionVariants collection;
        ShaderVariant base, additive;
        additive.passType = 4;
        collection.shaders[shader->GetInstanceID()] = {base, additive};
        device.BeginFrame();
        const int before = device.GetFrameStats().GetCounters().draw[GfxDeviceStats::kDrawCalls];
        WarmUpShaderVariants(collection);
        EXPECT_EQ(device.GetFrameStats().GetCounters().draw[GfxDeviceStats::kDrawCalls] - before, 2);
        device.EndFrame();
    }
    Object::DeleteObjectNow(shader);
    device.DestroyGpuProgram(program);
    SetGfxDevice(nullptr);
}
