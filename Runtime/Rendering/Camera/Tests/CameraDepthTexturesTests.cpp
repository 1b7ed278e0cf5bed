// When a camera renders its depth and depth-normals textures, in which order, under which names,
// and the soft-particles keyword, on a recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "tools/serialized_file_writer/HiddenShaders.h"

namespace
{
int QuietDepthTextureConsole(int, const char*, va_list)
{
    return 0;
}

std::vector<int>* s_DepthEvents = nullptr;
void RecordDepthEvent(Camera&, int event)
{
    if (s_DepthEvents != nullptr)
        s_DepthEvents->push_back(event);
}

class CameraDepthTextures : public ::testing::Test, public CameraSceneFixture
{
protected:
    void SetUp() override
    {
        SetConsoleCallback(&QuietDepthTextureConsole);
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.apiLevel = 2;
        caps.hasRenderToTexture = true;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.hasDepthRenderTexture = true;
        StartCameraScene(&m_Device);
        m_OwnPool = GetRenderBufferManager() == nullptr;
        if (m_OwnPool)
            InitializeRenderBufferManager();
        m_SavedMapper = GetGlobalManagerSlot(kScriptMapper);
        ScriptMapper* mapper = Produce<ScriptMapper>();
        m_Objects.push_back(mapper);
        SetGlobalManagerSlot(kScriptMapper, mapper);
        Shader* depthNormals = LoadSceneShader(hidden_shaders::DepthNormalsShader());
        ASSERT_NE(depthNormals, nullptr);
        mapper->AddShader(depthNormals, "Hidden/Camera-DepthNormalTexture");
        m_Quality = Produce<QualitySettings>();
        m_Quality->Reset();
        m_Objects.push_back(m_Quality);
        SetGlobalManagerSlot(kQualitySettings, m_Quality);
        s_DepthEvents = &m_Events;
        GetCameraRenderServices().commandBufferEvent = RecordDepthEvent;
    }
    void TearDown() override
    {
        s_DepthEvents = nullptr;
        SetGlobalManagerSlot(kQualitySettings, nullptr);
        SetGlobalManagerSlot(kScriptMapper, m_SavedMapper);
        RenderTexture::SetActive(nullptr);
        if (m_OwnPool)
            CleanupRenderBufferManager();
        StopCameraScene();
        GetGraphicsCaps() = m_SavedCaps;
        SetConsoleCallback(nullptr);
    }

    bool SoftParticlesOn() const
    {
        return GetPassRenderContext()->keywords.IsEnabled(GetShaderKeywordIndex("SOFTPARTICLES_ON"));
    }
    int32_t GlobalTextureID(const char* name) const
    {
        const ShaderPropertySheet& sheet = GetPassRenderContext()->properties;
        const int offset = sheet.FindPropertyOffset(ShaderPropertyID::GetID(name), kShaderPropTexture);
        return offset < 0 ? -1 : sheet.GetTextureEntry(offset).textureID;
    }

    RecordingGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
    Object* m_SavedMapper = nullptr;
    QualitySettings* m_Quality = nullptr;
    std::vector<int> m_Events;
    bool m_OwnPool = false;
};
} // namespace

TEST_F(CameraDepthTextures, WhichTexturesEachCameraRendersAndTheSoftParticlesKeyword)
{
    const struct
    {
        const char* what;
        uint32_t mode;
        bool orthographic;
        int path;
        bool deferredDepth;
        std::vector<int> events;
        bool softParticles;
    } cases[] = {
        {"forward, nothing asked", 0, false, 1, false, {}, false},
        {"forward depth", 1, false, 1, false, {0, 1}, true},
        {"forward depth-normals", 2, false, 1, false, {2, 3}, false},
        {"forward both: depth first", 3, false, 1, false, {0, 1, 2, 3}, true},
        {"orthographic depth: never soft particles", 1, true, 1, false, {0, 1}, false},
        {"deferred drops depth-normals, adds depth", 2, false, 3, false, {0, 1}, true},
        {"deferred with device depth: nothing", 3, false, 3, true, {}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GetGraphicsCaps().hasDeferredShading = c.path == 3;
        GetGraphicsCaps().hasDeferredDepth = c.deferredDepth;
        Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
        camera->SetRenderingPath(c.path);
        camera->SetOrthographic(c.orthographic);
        camera->SetDepthTextureMode(c.mode);
        ASSERT_EQ(camera->CalculateRenderingPath(), c.path);
        m_Events.clear();
        CullResults results;
        camera->UpdateDepthTextures(results);
        EXPECT_EQ(m_Events, c.events);
        EXPECT_EQ(SoftParticlesOn(), c.softParticles);
        const bool depth = std::find(c.events.begin(), c.events.end(), 0) != c.events.end();
        const bool normals = std::find(c.events.begin(), c.events.end(), 2) != c.events.end();
        EXPECT_EQ(camera->GetDepthTexture() != nullptr, depth);
        EXPECT_EQ(camera->GetDepthNormalsTexture() != nullptr, normals);
        camera->ReleaseDepthTextures();
        EXPECT_EQ(camera->GetDepthTexture(), nullptr);
        EXPECT_EQ(camera->GetDepthNormalsTexture(), nullptr);
    }
    // Soft particles need a quality level that has them.
    SetGlobalManagerSlot(kQualitySettings, nullptr);
    GetGraphicsCaps().hasDeferredShading = GetGraphicsCaps().hasDeferredDepth = false;
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
    camera->SetDepthTextureMode(1);
    CullResults results;
    camera->UpdateDepthTextures(results);
    EXPECT_FALSE(SoftParticlesOn());
    camera->ReleaseDepthTextures();
}

TEST_F(CameraDepthTextures, TexturesArePublishedUnderTheirNamesAndGoBackAfterTheRender)
{
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
    camera->SetTargetTexture(MakeTarget(128, 96)->GetInstanceID());
    camera->SetDepthTextureMode(3);
    RenderTexture* depth = nullptr;
    RenderTexture* normals = nullptr;
    CameraNotificationCounts::onPostRender = [&](Camera& c) {
        depth = c.GetDepthTexture();
        normals = c.GetDepthNormalsTexture();
    };
    m_Events.clear();
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
    CameraNotificationCounts::onPostRender = nullptr;
    ASSERT_GE(m_Events.size(), 4u);
    EXPECT_EQ(std::vector<int>(m_Events.begin(), m_Events.begin() + 4), (std::vector<int>{0, 1, 2, 3}));
    ASSERT_NE(depth, nullptr);
    ASSERT_NE(normals, nullptr);
    EXPECT_STREQ(depth->GetName(), "Camera DepthTexture");
    EXPECT_STREQ(normals->GetName(), "Camera DepthNormalsTexture");
    EXPECT_EQ(depth->GetColorFormat(), int(kRTFormatDepth));
    EXPECT_EQ(normals->GetColorFormat(), int(kRTFormatARGB32));
    EXPECT_EQ(depth->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(depth->GetWidth(), 128);
    EXPECT_EQ(camera->GetDepthTexture(), nullptr) << "released at the end of the render";
    const std::set<int32_t>& taken = GetRenderBufferManager()->GetTakenBuffers();
    EXPECT_EQ(taken.count(depth->GetInstanceID()), 0u);
    EXPECT_EQ(taken.count(normals->GetInstanceID()), 0u);
    // The "_Last" names keep naming them for later cameras.
    EXPECT_EQ(GlobalTextureID("_LastCameraDepthTexture"), depth->GetTextureID());
    EXPECT_EQ(GlobalTextureID("_LastCameraDepthNormalsTexture"), normals->GetTextureID());
}
