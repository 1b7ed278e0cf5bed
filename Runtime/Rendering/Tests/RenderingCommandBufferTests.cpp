// Command streams written by the test builder, executed on a recording device inside a camera
// scene: what each command does, what execution saves and puts back, and damaged streams.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/RenderingCommandBuffer.h"
#include "Runtime/Rendering/Tests/RenderCommandStreamBuilder.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "Runtime/Textures/RenderBufferManager.h"

namespace
{
int QuietCommandBufferConsole(int, const char*, va_list)
{
    return 0;
}

int32_t PropertyName(const char* name)
{
    return ShaderPropertyID::GetID(name).index;
}

class CommandBufferExecution : public ::testing::Test, public CameraSceneFixture
{
protected:
    void SetUp() override
    {
        SetConsoleCallback(&QuietCommandBufferConsole);
        StartRenderTextureScene(&m_Device, true, kSceneCapsShadowMaps);
        ClearLogMessagesOnce();
        m_Context = GetPassRenderContext();
    }
    void TearDown() override
    {
        for (RenderingCommandBuffer* buffer : m_Buffers)
        {
            buffer->ReleaseTemporaryTextures();
            buffer->Release();
        }
        StopRenderTextureScene();
        SetConsoleCallback(nullptr);
    }

    RenderingCommandBuffer* Buffer(const RenderCommandStreamBuilder& stream, const char* name = "Buffer A")
    {
        m_Buffers.push_back(stream.MakeBuffer(name));
        return m_Buffers.back();
    }

    size_t CountCalls(const std::string& prefix)
    {
        size_t n = 0;
        for (const std::string& call : m_Device.GetCalls())
            n += call.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    float GlobalFloat(const char* name, float missing = -1.0f)
    {
        const int offset = m_Context->properties.FindPropertyOffset(ShaderPropertyID::GetID(name), kShaderPropFloat);
        return offset < 0 ? missing : m_Context->properties.GetFloatValue(offset);
    }
    int32_t GlobalTextureID(const char* name)
    {
        const int offset =
            m_Context->properties.FindPropertyOffset(ShaderPropertyID::GetID(name), kShaderPropTexture);
        return offset < 0 ? -1 : m_Context->properties.GetTextureEntry(offset).textureID;
    }

    RecordingGfxDevice m_Device;
    PassRenderContext* m_Context = nullptr;
    std::vector<RenderingCommandBuffer*> m_Buffers;
    LogEntryCapture m_Log;
};
} // namespace

TEST_F(CommandBufferExecution, EmptyBufferTouchesNoStateAndUnknownCommandsEndTheBufferWithStateRestored)
{
    m_Context->stencilEnabled = false;
    m_Device.ClearCalls();
    Buffer(RenderCommandStreamBuilder())->Execute(*m_Context);
    EXPECT_TRUE(m_Device.GetCalls().empty()) << ::testing::PrintToString(m_Device.GetCalls());
    EXPECT_FALSE(m_Context->stencilEnabled);

    // 16 is one past the set: previous command 16 too, as when nothing ran.
    RenderCommandStreamBuilder unknown;
    unknown.Command(16);
    Buffer(unknown, "Lonely")->Execute(*m_Context);
    EXPECT_FALSE(m_Context->stencilEnabled);

    // After a target change, an unknown number skips the rest and the old target comes back.
    RenderTexture* before = MakeTarget(32, 32);
    RenderTexture* other = MakeTarget(16, 16);
    RenderTexture::SetActive(before);
    RenderCommandStreamBuilder afterTarget;
    afterTarget.SetRenderTarget(RenderCommandStreamBuilder::Object(other->GetInstanceID()))
        .Command(-3)
        .SetGlobalFloat(PropertyName("_NeverSet"), 1.0f);
    Buffer(afterTarget, "Broken")->Execute(*m_Context);
    EXPECT_EQ(m_Device.GetActiveRenderColorSurface(0), before->GetColorSurface());
    EXPECT_EQ(GlobalFloat("_NeverSet"), -1.0f);
    EXPECT_EQ(m_Log.messages(),
              (std::vector<std::string>{"Unknown RenderingCommandBuffer command: 16 (previous command: 16) in Lonely",
                                        "Unknown RenderingCommandBuffer command: -3 (previous command: 4) in Broken"}));
}

TEST_F(CommandBufferExecution, DrawsWithAMissingObjectStillSkipTheirPropertyBlock)
{
    ShaderPropertySheet block(kMemTempAlloc);
    block.SetFloat(ShaderPropertyID::GetID("_BlockValue"), 2.0f);
    block.SetVector(ShaderPropertyID::GetID("_BlockVector"), Vector4f(1, 2, 3, 4));
    RenderCommandStreamBuilder stream;
    stream.DrawMesh(Matrix4x4f(), 0, 0, 0, -1, &block)
        .SetGlobalFloat(PropertyName("_AfterMesh"), 3.0f)
        .DrawProcedural(Matrix4x4f(), 0, -1, 0, 3, 1, &block)
        .SetGlobalFloat(PropertyName("_AfterProcedural"), 4.0f)
        .DrawRenderer(0, 0, 0, -1)
        .SetGlobalVector(PropertyName("_AfterRenderer"), Vector4f(5, 6, 7, 8));
    m_Device.ClearCalls();
    Buffer(stream)->Execute(*m_Context);
    EXPECT_EQ(GlobalFloat("_AfterMesh"), 3.0f);
    EXPECT_EQ(GlobalFloat("_AfterProcedural"), 4.0f);
    EXPECT_EQ(GlobalFloat("_BlockValue"), -1.0f) << "a block never reaches the global sheet";
    const int offset =
        m_Context->properties.FindPropertyOffset(ShaderPropertyID::GetID("_AfterRenderer"), kShaderPropVector);
    ASSERT_GE(offset, 0);
    EXPECT_EQ(m_Context->properties.GetVectorValue(offset).z, 7.0f);
    EXPECT_EQ(CountCalls("DrawBuffers"), 0u);
    EXPECT_TRUE(m_Log.messages().empty()) << "missing objects draw nothing, silently";
}

TEST_F(CommandBufferExecution, BuiltinTargetsResolveAgainstTheCurrentCamera)
{
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
    GetRenderManager()->SetCurrentCamera(camera);
    RenderTexture* before = MakeTarget(32, 32);
    RenderTexture::SetActive(before);

    // 2: the camera renders to the screen, so the back buffer becomes current; restored after.
    std::vector<RenderSurfaceBase*> seen;
    RenderCommandStreamBuilder toScreen;
    toScreen.SetRenderTarget(RenderCommandStreamBuilder::Builtin(2)).SetGlobalFloat(PropertyName("_Mark"), 1.0f);
    m_Device.ClearCalls();
    Buffer(toScreen, "Screen")->Execute(*m_Context);
    EXPECT_EQ(CountCalls("SetRenderTargets"), 2u) << ::testing::PrintToString(m_Device.GetCalls());
    EXPECT_EQ(m_Device.GetActiveRenderColorSurface(0), before->GetColorSurface());

    // 3: no loop fills it; the message names type, buffer and label, and no target is set.
    RenderCommandStreamBuilder missing;
    missing.SetRenderTarget(RenderCommandStreamBuilder::Builtin(3));
    m_Device.ClearCalls();
    Buffer(missing, "Depth user")->Execute(*m_Context);
    EXPECT_EQ(CountCalls("SetRenderTargets"), 0u);
    EXPECT_EQ(m_Log.messages(), (std::vector<std::string>{
                                    "CommandBuffer: built-in render texture type 3 not found while executing "
                                    "Depth user (SetRenderTarget)"}));
}

TEST_F(CommandBufferExecution, TargetsActiveBeforeTheBufferComeBackAtMipZero)
{
    RenderTexture* mipped = NewObjectWithLabel<RenderTexture>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(mipped);
    mipped->Reset();
    mipped->SetWidth(64);
    mipped->SetHeight(64);
    mipped->SetMipMap(true);
    ASSERT_TRUE(mipped->Create());
    m_Objects.push_back(mipped);
    RenderTexture* other = MakeTarget(16, 16);
    RenderTexture::SetActive(mipped, 2);
    ASSERT_EQ(m_Device.GetActiveTargets().mipLevel, 2);

    RenderCommandStreamBuilder stream;
    stream.SetRenderTarget(RenderCommandStreamBuilder::Object(other->GetInstanceID()))
        .SetRenderTargetBuffers({RenderCommandStreamBuilder::Object(other->GetInstanceID())},
                                RenderCommandStreamBuilder::Object(other->GetInstanceID()));
    Buffer(stream)->Execute(*m_Context);
    EXPECT_EQ(m_Device.GetActiveRenderColorSurface(0), mipped->GetColorSurface());
    EXPECT_EQ(m_Device.GetActiveTargets().mipLevel, 0);
}

TEST_F(CommandBufferExecution, TemporariesUnderOneNameAndTheirGlobalBinding)
{
    const int32_t name = PropertyName("_CmdTemp");
    RenderCommandStreamBuilder stream;
    stream.GetTemporary(name, 16, 16).GetTemporary(name, 32, 32);
    RenderingCommandBuffer* buffer = Buffer(stream);
    buffer->Execute(*m_Context);
    ASSERT_EQ(buffer->GetTemporaries().size(), 2u);
    RenderTexture* first = buffer->GetTemporaries()[0].second;
    RenderTexture* second = buffer->GetTemporaries()[1].second;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetWidth(), 16);
    EXPECT_EQ(GlobalTextureID("_CmdTemp"), second->GetTextureID());

    // Releasing the name gives back the first; the second stays listed and bound. An unknown name
    // does nothing.
    stream.bytes.clear();
    stream.ReleaseTemporary(name).ReleaseTemporary(PropertyName("_NeverTaken"));
    buffer->ClearBytes();
    buffer->AppendBytes(stream.bytes.data(), stream.bytes.size());
    buffer->Execute(*m_Context);
    RenderBufferManager& pool = *GetRenderBufferManager();
    EXPECT_EQ(pool.GetTakenBuffers().count(first->GetInstanceID()), 0u);
    EXPECT_EQ(pool.GetTakenBuffers().count(second->GetInstanceID()), 1u);
    ASSERT_EQ(buffer->GetTemporaries().size(), 1u);
    EXPECT_EQ(buffer->GetTemporaries()[0].second, second);
    EXPECT_EQ(GlobalTextureID("_CmdTemp"), second->GetTextureID());
    EXPECT_TRUE(m_Log.messages().empty());

    // Given back in the same buffer: the global binding goes with the texture.
    RenderCommandStreamBuilder takeAndGive;
    takeAndGive.GetTemporary(name, 8, 8).ReleaseTemporary(name);
    RenderingCommandBuffer* own = Buffer(takeAndGive, "Own");
    own->Execute(*m_Context);
    EXPECT_TRUE(own->GetTemporaries().empty());
    EXPECT_EQ(GlobalTextureID("_CmdTemp"), 0);

    // The post-render clean-up gives back whatever is held and leaves no binding to it.
    stream.bytes.clear();
    stream.GetTemporary(PropertyName("_CmdKept"), 8, 8);
    RenderingCommandBuffer* kept = Buffer(stream, "Kept");
    kept->Execute(*m_Context);
    ASSERT_EQ(kept->GetTemporaries().size(), 1u);
    RenderTexture* keptTexture = kept->GetTemporaries()[0].second;
    EXPECT_EQ(GlobalTextureID("_CmdKept"), keptTexture->GetTextureID());
    kept->ReleaseTemporaryTextures();
    EXPECT_TRUE(kept->GetTemporaries().empty());
    EXPECT_EQ(pool.GetTakenBuffers().count(keptTexture->GetInstanceID()), 0u);
    EXPECT_EQ(GlobalTextureID("_CmdKept"), 0);
}

TEST_F(CommandBufferExecution, UnresolvedTemporariesAreLoggedAndTheirCommandSkipped)
{
    RenderTexture* source = MakeTarget(16, 16);
    RenderCommandStreamBuilder stream;
    stream.Blit(RenderCommandStreamBuilder::Object(source->GetInstanceID()),
                RenderCommandStreamBuilder::Temporary(PropertyName("_NoSuchTemp")))
        .SetGlobalTexture(PropertyName("_Global"), RenderCommandStreamBuilder::Temporary(PropertyName("_Gone")));
    m_Device.ClearCalls();
    Buffer(stream, "Effects")->Execute(*m_Context);
    EXPECT_EQ(CountCalls("ImmediateEnd"), 0u);
    EXPECT_EQ(CountCalls("SetRenderTargets"), 0u);
    EXPECT_EQ(GlobalTextureID("_Global"), -1);
    EXPECT_EQ(m_Log.messages(),
              (std::vector<std::string>{
                  "CommandBuffer: temporary render texture _NoSuchTemp not found while executing Effects (Blit "
                  "destination)",
                  "CommandBuffer: temporary render texture _Gone not found while executing Effects (SetGlobalTexture)"}));
}

TEST_F(CommandBufferExecution, OnlyTheLastShadowMapCompareModeIsPutBack)
{
    auto makeShadowMap = [&](int filter) {
        RenderTexture* map = NewObjectWithLabel<RenderTexture>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(map);
        map->Reset();
        map->SetWidth(16);
        map->SetHeight(16);
        map->SetColorFormat(kRTFormatShadowMap);
        map->SetFilterMode(filter);
        m_Objects.push_back(map);
        return map;
    };
    RenderTexture* first = makeShadowMap(1);
    RenderTexture* second = makeShadowMap(2);
    RenderTexture* plain = MakeTarget(16, 16);
    const int plainMode = plain->GetDepthCompareMode();
    RenderCommandStreamBuilder stream;
    stream.SetShadowmapCompareMode(RenderCommandStreamBuilder::Object(first->GetInstanceID()), 1)
        .SetShadowmapCompareMode(RenderCommandStreamBuilder::Object(second->GetInstanceID()), 1)
        .SetShadowmapCompareMode(RenderCommandStreamBuilder::Object(plain->GetInstanceID()), 1);
    Buffer(stream)->Execute(*m_Context);
    EXPECT_EQ(second->GetDepthCompareMode(), 0);
    EXPECT_EQ(second->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(first->GetDepthCompareMode(), 1);
    EXPECT_EQ(first->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(plain->GetDepthCompareMode(), plainMode) << "only shadow-map textures take a compare mode";
}

namespace
{
std::vector<int> s_CallbackEvents;
void RecordCallbackEvent(int eventID)
{
    s_CallbackEvents.push_back(eventID);
}
} // namespace

TEST_F(CommandBufferExecution, CallbacksAreNamedByTheirIndexInTheRegisteredTable)
{
    s_CallbackEvents.clear();
    const int index = RegisterRenderCommandCallback(RecordCallbackEvent);
    RenderCommandStreamBuilder stream;
    stream.InvokeCallback(index, 7).InvokeCallback(index + 100, 8).InvokeCallback(index, 9);
    Buffer(stream, "Plugin")->Execute(*m_Context);
    UnregisterRenderCommandCallback(index);
    Buffer(stream, "Plugin")->Execute(*m_Context);
    EXPECT_EQ(s_CallbackEvents, (std::vector<int>{7, 9}));
    EXPECT_EQ(m_Log.messages(),
              (std::vector<std::string>{
                  "RenderingCommandBuffer: no callback registered under " + std::to_string(index + 100) + " in Plugin",
                  "RenderingCommandBuffer: no callback registered under " + std::to_string(index) + " in Plugin"}));
}

TEST_F(CommandBufferExecution, EveryTruncationOfAValidStreamEndsCleanlyWithStateRestored)
{
    RenderTexture* before = MakeTarget(32, 32);
    RenderTexture* other = MakeTarget(16, 16);
    ShaderPropertySheet block(kMemTempAlloc);
    block.SetFloat(ShaderPropertyID::GetID("_BlockValue"), 2.0f);
    const int32_t temp = PropertyName("_TruncTemp");
    const Matrix4x4f matrix = Matrix4x4f::MakeTranslation(Vector3f(1, 2, 3));
    RenderCommandStreamBuilder stream;
    stream.SetRenderTarget(RenderCommandStreamBuilder::Object(other->GetInstanceID()))
        .DrawMesh(matrix, 0, 0, 1, 0, &block)
        .Clear(ColorRGBAf(0, 0, 0, 1), 7, 1.0f, 0)
        .GetTemporary(temp, 8, 8)
        .SetGlobalMatrix(PropertyName("_TruncMatrix"), matrix)
        .DrawProcedural(matrix, 0, 0, 0, 3, 1, &block)
        .SetRenderTargetBuffers({RenderCommandStreamBuilder::Temporary(temp)},
                                RenderCommandStreamBuilder::Object(other->GetInstanceID()))
        .ReleaseTemporary(temp)
        .SetGlobalFloat(PropertyName("_TruncLast"), 1.0f);
    const std::vector<uint8_t> whole = stream.bytes;
    for (size_t length = 0; length < whole.size(); ++length)
    {
        RenderTexture::SetActive(before);
        m_Context->stencilEnabled = false;
        const Matrix4x4f world = m_Device.GetWorldMatrix();
        RenderCommandStreamBuilder cut;
        cut.bytes.assign(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        RenderingCommandBuffer* buffer = cut.MakeBuffer("Cut");
        buffer->Execute(*m_Context);
        EXPECT_EQ(m_Device.GetActiveRenderColorSurface(0), before->GetColorSurface()) << length;
        EXPECT_FALSE(m_Context->stencilEnabled) << length;
        EXPECT_EQ(std::memcmp(m_Device.GetWorldMatrix().m_Data, world.m_Data, 64), 0) << length;
        EXPECT_EQ(GlobalFloat("_TruncLast"), -1.0f) << length;
        buffer->ReleaseTemporaryTextures();
        buffer->Release();
    }
    RenderingCommandBuffer* full = Buffer(stream, "Whole");
    full->Execute(*m_Context);
    EXPECT_EQ(GlobalFloat("_TruncLast"), 1.0f);
    EXPECT_TRUE(full->GetTemporaries().empty());
}

TEST(CommandBufferEventLists, CopiesAreDeepAndListsHoldOneReferenceEach)
{
    RenderCommandStreamBuilder stream;
    stream.SetGlobalFloat(PropertyName("_ListValue"), 1.0f);
    RenderingCommandBuffer* buffer = stream.MakeBuffer("Shared");
    CommandBufferEventLists lists(kLightEventCount);
    lists.Add(1, buffer);
    lists.Add(1, buffer);
    EXPECT_EQ(buffer->GetRefCount(), 3);

    {
        CommandBufferEventLists copy(lists);
        ASSERT_EQ(copy.GetList(1).size(), 2u);
        EXPECT_NE(copy.GetList(1)[0], buffer);
        EXPECT_NE(copy.GetList(1)[0], copy.GetList(1)[1]);
        EXPECT_EQ(copy.GetList(1)[0]->GetName(), "Shared");
        EXPECT_EQ(copy.GetList(1)[0]->GetSize(), buffer->GetSize());
        EXPECT_EQ(copy.GetList(1)[0]->GetCapacity(), buffer->GetCapacity());
        EXPECT_EQ(copy.GetList(1)[0]->GetRefCount(), 1);
        EXPECT_TRUE(copy.GetList(0).empty());
        copy.ReleaseAll();
    }
    EXPECT_EQ(buffer->GetRefCount(), 3);
    lists.ReleaseEvent(1);
    EXPECT_TRUE(lists.GetList(1).empty());
    EXPECT_EQ(buffer->GetRefCount(), 1);
    buffer->Release();
}

TEST_F(CommandBufferExecution, CameraAndLightEventsRunTheirListsInOrder)
{
    RenderCommandStreamBuilder one, two;
    one.SetGlobalFloat(PropertyName("_EventValue"), 1.0f);
    two.SetGlobalFloat(PropertyName("_EventValue"), 2.0f);
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
    camera->GetCommandBuffers().Add(kCameraEventBeforeForwardOpaque, Buffer(one));
    camera->GetCommandBuffers().Add(kCameraEventBeforeForwardOpaque, Buffer(two));
    FireCameraEvent(*camera, kCameraEventAfterForwardOpaque);
    EXPECT_EQ(GlobalFloat("_EventValue"), -1.0f);
    FireCameraEvent(*camera, kCameraEventBeforeForwardOpaque);
    EXPECT_EQ(GlobalFloat("_EventValue"), 2.0f);

    // A light's block copied for a writer keeps its own copies of the buffers.
    SharedLightData* light = SharedLightData::Create(kMemRenderer);
    light->m_CommandBuffers.Add(2, Buffer(one));
    SharedLightData* copy = SharedLightData::CreateCopy(kMemRenderer, *light);
    ASSERT_EQ(copy->m_CommandBuffers.GetList(2).size(), 1u);
    EXPECT_NE(copy->m_CommandBuffers.GetList(2)[0], light->m_CommandBuffers.GetList(2)[0]);
    copy->m_CommandBuffers.Execute(2, *m_Context);
    EXPECT_EQ(GlobalFloat("_EventValue"), 1.0f);
    copy->Release();
    light->Release();
    EXPECT_EQ(m_Buffers.back()->GetRefCount(), 1);
}
