// A camera's image filters: their order, the textures each filter of a chain reads and writes, the
// release of every temporary, the events around both stages, and an inverting filter on Mesa.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Rendering/Effects/GraphicsBlit.h"
#include "Runtime/Rendering/Effects/ImageFilters.h"
#include "Runtime/Rendering/Renderers/MeshFilter.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "tools/serialized_file_writer/HiddenShaders.h"
#include "tools/serialized_file_writer/SceneShaders.h"

namespace
{
int QuietImageFilterConsole(int, const char*, va_list)
{
    return 0;
}

struct FilterCall
{
    Object* object;
    RenderTexture* source;
    RenderTexture* destination;
};
std::vector<FilterCall> s_FilterCalls;
std::vector<int>* s_FilterEvents = nullptr;

void RecordFilter(Object* object, RenderTexture* source, RenderTexture* destination)
{
    s_FilterCalls.push_back({object, source, destination});
}
void OtherFilter(Object* object, RenderTexture* source, RenderTexture* destination)
{
    RecordFilter(object, source, destination);
}
void RecordFilterEvent(Camera&, int event)
{
    if (s_FilterEvents != nullptr)
        s_FilterEvents->push_back(event);
}

class CameraImageFilters : public ::testing::Test, public CameraSceneFixture
{
protected:
    void SetUp() override
    {
        SetConsoleCallback(&QuietImageFilterConsole);
        StartRenderTextureScene(&m_Device, true);
        s_FilterCalls.clear();
        s_FilterEvents = &m_Events;
        GetCameraRenderServices().commandBufferEvent = RecordFilterEvent;
    }
    void TearDown() override
    {
        s_FilterEvents = nullptr;
        StopRenderTextureScene();
        SetConsoleCallback(nullptr);
    }

    RecordingGfxDevice m_Device;
    std::vector<int> m_Events;
};
} // namespace

TEST_F(CameraImageFilters, FiltersRunInTheOrderOfTheirComponents)
{
    GameObject* gameObject = MakeObject(Vector3f(0, 0, 0));
    Component* components[4] = {&gameObject->GetComponentAtIndex(0)};
    for (int i = 1; i < 4; ++i)
    {
        components[i] = Produce<MeshFilter>();
        gameObject->AddComponentInternal(components[i]);
    }
    ImageFilters filters;
    filters.Add({components[3], RecordFilter, 0, 0});
    filters.Add({components[1], RecordFilter, 0, 0});
    filters.Add({components[1], OtherFilter, 0, 0});
    filters.Add({components[2], RecordFilter, 0, 1});
    std::vector<std::pair<Object*, ImageFilterFunction>> order;
    for (const ImageFilter& filter : filters.GetFilters())
        order.push_back({filter.object, filter.function});
    EXPECT_EQ(order, (std::vector<std::pair<Object*, ImageFilterFunction>>{
                         {components[1], RecordFilter}, {components[1], OtherFilter}, {components[3], RecordFilter}}));
    ASSERT_EQ(filters.GetOpaqueFilters().size(), 1u);

    filters.Remove({components[1], RecordFilter, 0, 0});
    filters.Remove({components[2], RecordFilter, 0, 0});
    EXPECT_EQ(filters.GetFilters().size(), 2u);
    EXPECT_EQ(filters.GetFilters()[0].function, OtherFilter);
    EXPECT_TRUE(filters.GetOpaqueFilters().empty());
}

TEST_F(CameraImageFilters, ChainsPingPongBetweenTwoTexturesAndGiveEveryTemporaryBack)
{
    RenderTexture* target = MakeTarget(128, 96);
    for (int length = 1; length <= 3; ++length)
    {
        SCOPED_TRACE(length);
        Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
        camera->SetTargetTexture(target->GetInstanceID());
        camera->SetClearFlags(Camera::kClearSolidColor);
        std::vector<Component*> owners;
        for (int i = 0; i < length; ++i)
        {
            owners.push_back(Produce<MeshFilter>());
            camera->GetGameObjectPtr()->AddComponentInternal(owners.back());
            camera->AddImageFilter({owners.back(), RecordFilter, 0, 0});
        }
        const size_t takenBefore = GetRenderBufferManager()->GetTakenBuffers().size();
        s_FilterCalls.clear();
        m_Events.clear();
        camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        ASSERT_EQ(s_FilterCalls.size(), size_t(length));
        for (int i = 0; i < length; ++i)
            EXPECT_EQ(s_FilterCalls[size_t(i)].object, owners[size_t(i)]);
        const FilterCall& first = s_FilterCalls.front();
        ASSERT_NE(first.source, nullptr);
        EXPECT_STREQ(first.source->GetName(), "ImageEffects Temp");
        EXPECT_NE(first.source->GetDepthSurface(), nullptr) << "the camera drew into it with depth";
        EXPECT_EQ(s_FilterCalls.back().destination, target);
        for (size_t i = 1; i < s_FilterCalls.size(); ++i)
            EXPECT_EQ(s_FilterCalls[i].source, s_FilterCalls[i - 1].destination);
        if (length >= 2)
        {
            EXPECT_NE(first.destination, first.source);
            EXPECT_STREQ(first.destination->GetName(), "ImageEffects Temp");
        }
        if (length == 3)
        {
            EXPECT_EQ(s_FilterCalls[1].destination, first.source) << "the third reads the first's source again";
        }
        EXPECT_EQ(GetRenderBufferManager()->GetTakenBuffers().size(), takenBefore);
        EXPECT_EQ(camera->GetImageFilters().GetFirstTarget(), nullptr);
        const std::vector<int> events(m_Events.begin(), m_Events.end());
        EXPECT_NE(std::find(events.begin(), events.end(), 18), events.end());
        EXPECT_NE(std::find(events.begin(), events.end(), 19), events.end());
    }
}

TEST_F(CameraImageFilters, OpaqueFiltersRunBeforeTransparentObjectsIntoTheSecondTarget)
{
    RenderTexture* target = MakeTarget(128, 96);
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
    camera->SetTargetTexture(target->GetInstanceID());
    Component* opaqueOwner = Produce<MeshFilter>();
    camera->GetGameObjectPtr()->AddComponentInternal(opaqueOwner);
    Component* finalOwner = Produce<MeshFilter>();
    camera->GetGameObjectPtr()->AddComponentInternal(finalOwner);
    camera->AddImageFilter({opaqueOwner, RecordFilter, 0, 1});
    camera->AddImageFilter({finalOwner, RecordFilter, 0, 0});
    m_Events.clear();
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    ASSERT_EQ(s_FilterCalls.size(), 2u);
    EXPECT_EQ(s_FilterCalls[0].object, opaqueOwner);
    EXPECT_EQ(s_FilterCalls[1].object, finalOwner);
    EXPECT_EQ(s_FilterCalls[0].destination, s_FilterCalls[1].source);
    EXPECT_NE(s_FilterCalls[0].destination, s_FilterCalls[0].source);
    EXPECT_EQ(s_FilterCalls[1].destination, target);
    const std::vector<int> expected = {12, 13, 16, 17, 18, 19, 20};
    std::vector<int> seen;
    for (int event : m_Events)
        if (event >= 12)
            seen.push_back(event);
    EXPECT_EQ(seen, expected);
}

namespace
{
const char kInvertProgram[] = "#ifdef VERTEX\n"
                              "attribute vec4 _glesVertex;\n"
                              "attribute vec4 _glesMultiTexCoord0;\n"
                              "uniform highp mat4 glstate_matrix_mvp;\n"
                              "varying highp vec2 uv;\n"
                              "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; "
                              "uv = _glesMultiTexCoord0.xy; }\n"
                              "#endif\n"
                              "#ifdef FRAGMENT\n"
                              "uniform sampler2D _MainTex;\n"
                              "varying highp vec2 uv;\n"
                              "void main() { gl_FragColor = vec4(1.0 - texture2D(_MainTex, uv).rgb, 1.0); }\n"
                              "#endif\n";

Material* s_InvertMaterial = nullptr;
void InvertFilter(Object*, RenderTexture* source, RenderTexture* destination)
{
    Graphics::BlitMaterial(source, destination, s_InvertMaterial, -1, true, -1, Vector2f(1, 1), Vector2f(0, 0));
}

class CameraImageFiltersOnMesa : public ::testing::Test, public CameraSceneFixture, public MesaDeviceFixture
{
protected:
    void SetUp() override
    {
        SetConsoleCallback(&QuietImageFilterConsole);
        SKIP_WITHOUT_MESA_DEVICE(OpenMesaDevice());
        StartRenderTextureScene(m_Mesa->device, false);
    }
    void TearDown() override
    {
        if (m_Mesa != nullptr)
        {
            StopRenderTextureScene();
            m_Mesa.reset();
        }
        s_InvertMaterial = nullptr;
        SetConsoleCallback(nullptr);
    }

};
} // namespace

TEST_F(CameraImageFiltersOnMesa, InvertingFilterGivesOneMinusTheSceneColours)
{
    Shader* flat = LoadSceneShader(scene_shaders::TransparentShader());
    Shader* invert = LoadSceneShader(GlslPassShader("Test/Invert", "ZTest Always ZWrite Off Cull Off", kInvertProgram,
                                                    "Properties { _MainTex (\"Tex\", 2D) = \"white\" {} }",
                                                    {{kShaderChannelVertex, kVertexCompVertex},
                                                     {kShaderChannelTexCoord0, kVertexCompTexCoord0}}));
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(invert, nullptr);
    s_InvertMaterial = Material::CreateMaterial(invert, 0);
    m_Objects.push_back(s_InvertMaterial);

    // A flat opaque quad covering the middle of the view over a solid background.
    const ColorRGBAf background(0.25f, 0.5f, 0.75f, 1.0f), quadColor(0.8f, 0.3f, 0.1f, 1.0f);
    MakeMeshObject(MakeFacingQuad(2.0f, 2.0f), MakeColorMaterial(flat, quadColor), Vector3f(0, 0, 0));
    RenderTexture* target = MakeTarget(64, 48);
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, -5));
    camera->SetTargetTexture(target->GetInstanceID());
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(background);
    Component* owner = Produce<MeshFilter>();
    camera->GetGameObjectPtr()->AddComponentInternal(owner);
    camera->AddImageFilter({owner, InvertFilter, 0, 0});

    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    RenderTexture::SetActive(target);
    auto read = [&](int x, int y) {
        uint8_t bytes[4] = {};
        ImageReference pixel(1, 1, 4, kTexFormatRGBA32, bytes);
        EXPECT_TRUE(m_Mesa->device->ReadbackImage(pixel, x, y, 1, 1, 0, 0));
        return std::vector<double>{bytes[0] / 255.0, bytes[1] / 255.0, bytes[2] / 255.0};
    };
    const std::vector<double> centre = read(32, 24), corner = read(2, 2);
    const float expectedCentre[3] = {1 - quadColor.r, 1 - quadColor.g, 1 - quadColor.b};
    const float expectedCorner[3] = {1 - background.r, 1 - background.g, 1 - background.b};
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(centre[size_t(c)], expectedCentre[c], 2.0 / 255) << "centre channel " << c;
        EXPECT_NEAR(corner[size_t(c)], expectedCorner[c], 2.0 / 255) << "corner channel " << c;
    }
}
