// A system's albedo and emission images drawn with the materials' meta pass on the OpenGL ES
// device over Mesa (headless): each renderer's second texture coordinates placed by its lightmap
// scale-offset, its material's colours sampled as the test shader's formula gives them. Also the
// sample Lambert shader's passes for realtime GI: its meta pass and its realtime-lightmap variant;
// the globals the meta pass draws with.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GI/GIKit/GIMetaPass.h"
#include "Runtime/GI/GIKit/Tests/GIMetaShaders.h"
#include "Runtime/GI/GIKit/Tests/GITestSupport.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Rendering/Camera/Tests/ExpectedShading.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/serialized_file_writer/SceneShaders.h"

using namespace gi_test;

namespace
{
using RGBA = std::array<uint8_t, 4>;

// 2 x 2 texels, row 0 at v = 0.
const uint8_t kAlbedoTexels[2][2][4] = {{{200, 100, 50, 255}, {20, 220, 120, 255}},
                                        {{0, 128, 255, 255}, {60, 180, 240, 255}}};

class GIMetaPassOnMesa : public GIMesaSceneTest
{
protected:
    void TearDown() override
    {
        for (Texture2D* texture : m_Textures)
            Object::DeleteObjectNow(texture);
        m_Textures.clear();
        GIMesaSceneTest::TearDown();
    }

    Mesh* MakeUnitQuad() { return MakeUnitLightmapQuad(*this); }
    Texture2D* MakeAlbedoTexture()
    {
        Texture2D* texture = NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(texture);
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, -1, nullptr));
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        ImageReference level;
        EXPECT_TRUE(texture->GetWriteImageReference(0, 0, level));
        for (int y = 0; y < 2; ++y)
            std::memcpy(level.GetRowPtr(y), &kAlbedoTexels[y][0][0], 8);
        texture->Apply(false, false);
        m_Textures.push_back(texture);
        return texture;
    }
    GIAlbedoRendererEntry Entry(const MeshRenderer* renderer, const Vector4f& scaleOffset)
    {
        GIAlbedoRendererEntry entry;
        entry.renderer = renderer->GetInstanceID();
        entry.scaleOffset = scaleOffset;
        return entry;
    }
    static RGBA TexelOf(const uint8_t* pixels, int width, int x, int y)
    {
        RGBA texel;
        std::memcpy(texel.data(), pixels + 4 * (size_t(y) * size_t(width) + size_t(x)), 4);
        return texel;
    }
    std::vector<Texture2D*> m_Textures;
};
} // namespace

// An 8 x 8 render of one quad over (0.25 .. 0.75)^2: its 4 x 4 texels show the texture's 2 x 2
// texels (point sampled), the rest is cleared to (0, 0, 0, 0).
TEST_F(GIMetaPassOnMesa, AQuadsAlbedoTextureIsReadBackAtItsTexels)
{
    Shader* meta = LoadSceneShader(MetaShader("Test/Meta"));
    ASSERT_NE(meta, nullptr);
    ASSERT_TRUE(meta->IsSupported());
    Material* material = MakeColorMaterial(meta, ColorRGBAf(1, 1, 1, 1));
    material->SetTexture(ShaderPropertyID::GetID("_MainTex"), MakeAlbedoTexture());
    MeshRenderer* quad = MakeMeshObject(MakeUnitQuad(), material, Vector3f(0, 0, 0));
    dynamic_array<GIAlbedoRendererEntry> entries(kMemTempAlloc);
    entries.push_back(Entry(quad, Vector4f(0.5f, 0.5f, 0.25f, 0.25f)));

    Image image;
    ASSERT_TRUE(RenderMetaPass(0, 8, 8, entries, kGIMetaAlbedo, image));
    ASSERT_EQ(image.GetWidth(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            RGBA expected = {0, 0, 0, 0};
            if (inside)
            {
                const uint8_t* texel = kAlbedoTexels[(y - 2) / 2][(x - 2) / 2];
                expected = {texel[0], texel[1], texel[2], 255};
            }
            EXPECT_EQ(TexelOf(image.GetImageData(), 8, x, y), expected) << x << ", " << y;
        }
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr) << "no render texture left active";
}

// Drawn at 8 x 4, dilated once and halved: the left renderer's colour over the left half, the
// right one's (a material without a meta pass, drawn with the default material) over the right;
// a renderer without a mesh draws nothing. Emission (halved without dilation): only the
// realtime-emissive material's.
TEST_F(GIMetaPassOnMesa, AlbedoAndEmissionImagesOfASystem)
{
    InstallSceneScriptMapper();
    Shader* meta = LoadSceneShader(MetaShader("Test/Meta", ColourMetaProgram().c_str()));
    Shader* standard = AddHidden(MetaShader("Standard", ColourMetaProgram().c_str()), "Standard");
    ASSERT_NE(standard, nullptr);
    ASSERT_EQ(Material::GetDefaultMaterial()->GetShader(), standard);
    Shader* plain = LoadSceneShader(PlainShader());
    ASSERT_NE(meta, nullptr);
    ASSERT_NE(plain, nullptr);
    const uint8_t red[3] = {204, 51, 0}, glow[3] = {51, 102, 153};
    Material* left = MakeColorMaterial(meta, ColorRGBAf(red[0] / 255.0f, red[1] / 255.0f, red[2] / 255.0f, 1));
    left->SetColor(ShaderPropertyID::GetID("_EmissionColor"),
                   ColorRGBAf(glow[0] / 255.0f, glow[1] / 255.0f, glow[2] / 255.0f, 1));
    left->SetLightmapFlags(kGIRealtimeEmissive);
    Material* right = MakeColorMaterial(plain, ColorRGBAf(0, 0, 1, 1));
    right->SetLightmapFlags(kGIBakedEmissive);
    MeshRenderer* a = MakeMeshObject(MakeUnitQuad(), left, Vector3f(0, 0, 0));
    MeshRenderer* b = MakeMeshObject(MakeUnitQuad(), right, Vector3f(0, 0, 0));
    MeshRenderer* meshless = MakeMeshObject(MakeUnitQuad(), left, Vector3f(0, 0, 0));
    meshless->SetSharedMesh(PPtr<Mesh>());
    dynamic_array<GIAlbedoRendererEntry> entries(kMemTempAlloc);
    entries.push_back(Entry(a, Vector4f(0.5f, 1, 0, 0)));
    entries.push_back(Entry(b, Vector4f(0.5f, 1, 0.5f, 0)));
    entries.push_back(Entry(meshless, Vector4f(1, 1, 0, 0)));

    std::vector<uint8_t> albedo(4 * 2 * 4, 0x77);
    ASSERT_TRUE(RenderGIAlbedo(8, 4, entries, albedo.data(), 1, 1, kGIMetaAlbedo, 1, nullptr));
    // The default material draws with "Standard": its "_Color" is the default white.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const RGBA expected = x < 2 ? RGBA{red[0], red[1], red[2], 255} : RGBA{255, 255, 255, 255};
            EXPECT_EQ(TexelOf(albedo.data(), 4, x, y), expected) << x << ", " << y;
        }

    std::vector<uint8_t> emission(4 * 2 * 4, 0x77);
    ASSERT_TRUE(RenderGIEmission(8, 4, entries, emission.data(), 1, 0, kGIMetaRealtimeEmission, 1, nullptr));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const RGBA expected = x < 2 ? RGBA{glow[0], glow[1], glow[2], 255} : RGBA{0, 0, 0, 0};
            EXPECT_EQ(TexelOf(emission.data(), 4, x, y), expected) << x << ", " << y;
        }
    left->SetLightmapFlags(kGIRealtimeEmissive | kGIEmissionIsBlack);
    ASSERT_TRUE(RenderGIEmission(8, 4, entries, emission.data(), 1, 0, kGIMetaRealtimeEmission, 1, nullptr));
    EXPECT_EQ(emission, std::vector<uint8_t>(4 * 2 * 4, 0)) << "black emission is not drawn";

    EXPECT_FALSE(RenderGIAlbedo(8, 4, entries, nullptr, 1, 1, kGIMetaAlbedo, 1, nullptr));
    EXPECT_FALSE(RenderGIAlbedo(1, 1, entries, albedo.data(), 1, 1, kGIMetaAlbedo, 1, nullptr)) << "halved to nothing";
    RestoreScriptMapper();
}

// The sample Lambert shader's meta pass over a 4 x 4 target: albedo "_Color" clamped to 0.97 with
// alpha 1; emission "_EmissionColor" as RGBM of range 97 with the multiplier byte rounded up.
TEST_F(GIMetaPassOnMesa, TheSampleLambertMetaPassWritesClampedAlbedoAndRGBMEmission)
{
    Shader* lambert = LoadSceneShader(scene_shaders::LambertShader());
    ASSERT_NE(lambert, nullptr);
    ASSERT_TRUE(lambert->IsSupported());
    const float colour[3] = {0.8f, 0.2f, 1.0f}, glow[3] = {2.5f, 1.0f, 0.5f};
    Material* material = MakeColorMaterial(lambert, ColorRGBAf(colour[0], colour[1], colour[2], 1));
    material->SetColor(ShaderPropertyID::GetID("_EmissionColor"), ColorRGBAf(glow[0], glow[1], glow[2], 1));
    material->SetLightmapFlags(kGIRealtimeEmissive);
    MeshRenderer* quad = MakeMeshObject(MakeUnitQuad(), material, Vector3f(0, 0, 0));
    dynamic_array<GIAlbedoRendererEntry> entries(kMemTempAlloc);
    entries.push_back(Entry(quad, Vector4f(1, 1, 0, 0)));

    const auto byteOf = [](double v) { return int(std::lround(v * 255.0)); };
    const double multiplier = std::ceil(glow[0] / 97.0 * 255.0) / 255.0;
    const int expectedAlbedo[4] = {byteOf(colour[0]), byteOf(colour[1]), byteOf(0.97), 255};
    const int expectedEmission[4] = {byteOf(glow[0] / (97.0 * multiplier)), byteOf(glow[1] / (97.0 * multiplier)),
                                     byteOf(glow[2] / (97.0 * multiplier)), byteOf(multiplier)};
    const struct
    {
        int emission;
        int flags;
        const int* expected;
    } cases[] = {{0, kGIMetaAlbedo, expectedAlbedo}, {1, kGIMetaRealtimeEmission, expectedEmission}};
    for (const auto& c : cases)
    {
        Image image;
        ASSERT_TRUE(RenderMetaPass(c.emission, 4, 4, entries, c.flags, image)) << c.emission;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const RGBA texel = TexelOf(image.GetImageData(), 4, x, y);
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(texel[size_t(k)], c.expected[k], 1) << "image " << c.emission << " at " << x << ", "
                                                                    << y << " channel " << k;
            }
    }
}

// A quad in realtime lightmap 0 drawn by the camera with the sample Lambert shader and no light:
// each quarter of it shows its point-sampled lightmap texel, (r, g, b) / 255 x 5 x a / 255, raised
// to 1 / 2.2 in the gamma colour space (the target stores what the shader writes in both).
TEST_F(GIMetaPassOnMesa, TheSampleLambertShaderShowsTheRealtimeLightmapDecoded)
{
    Shader* lambert = LoadSceneShader(scene_shaders::LambertShader());
    ASSERT_NE(lambert, nullptr);
    const uint8_t rgbm[2][2][4] = {{{200, 100, 50, 40}, {20, 220, 120, 12}}, {{255, 0, 128, 51}, {60, 180, 240, 90}}};
    Texture2D* lightmap = MakeAlbedoTexture();
    ImageReference level;
    ASSERT_TRUE(lightmap->GetWriteImageReference(0, 0, level));
    for (int y = 0; y < 2; ++y)
        std::memcpy(level.GetRowPtr(y), &rgbm[y][0][0], 8);
    lightmap->Apply(false, false);
    SceneSettingsScope lightmaps(GIScene{}, false);
    lightmaps.settings->m_RealtimeLightmaps.push_back({lightmap->GetTextureID(), 0, 0});
    RenderSettingsScope ambient;
    ambient.settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);

    Material* material = MakeColorMaterial(lambert, ColorRGBAf(0.8f, 0.6f, 0.4f, 1));
    // Wound clockwise as the camera sees it (the forward pass culls back faces).
    const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0)};
    Mesh* mesh = MakeQuadMesh(corners, Vector3f(0, 0, -1));
    const float uv[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    mesh->SetUv(1, uv, 2, 4);
    MeshRenderer* quad = MakeMeshObject(mesh, material, Vector3f(0, 0, 0));
    quad->m_LightmapIndexDynamic = 0;
    quad->m_LightmapTilingOffsetDynamic = Vector4f(1, 1, 0, 0);
    RenderTexture* target = MakeTarget(64, 64);
    Camera* camera = MakeSceneCamera(Vector3f(0.5f, 0.5f, -2.0f));
    camera->SetTargetTexture(target->GetInstanceID());
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));

    // The player settings' colour space (0 gamma, 1 linear) and the exponent of the decode.
    static int s_ColorSpace = 0;
    const ActiveColorSpaceSource previous = SetActiveColorSpaceSource([](int& colorSpace) {
        colorSpace = s_ColorSpace;
        return true;
    });
    const struct
    {
        int colorSpace;
        double exponent;
    } spaces[] = {{0, 1.0 / 2.2}, {1, 1.0}};
    for (const auto& space : spaces)
    {
        s_ColorSpace = space.colorSpace;
        camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
        for (int v = 0; v < 2; ++v)
            for (int u = 0; u < 2; ++u)
            {
                const uint8_t* texel = rgbm[v][u];
                const double scale = 5.0 * texel[3] / 255.0;
                const ShadedColor expected{std::pow(texel[0] / 255.0 * scale, space.exponent),
                                           std::pow(texel[1] / 255.0 * scale, space.exponent),
                                           std::pow(texel[2] / 255.0 * scale, space.exponent)};
                const Vector3f s =
                    camera->WorldToScreenPoint(Vector3f(0.25f + 0.5f * float(u), 0.25f + 0.5f * float(v), 0));
                ExpectShadedColorNear(ReadShadedPixel(GetGfxDevice(), target, int(s.x), int(s.y)), Stored(expected),
                                      2.0 / 255.0,
                                      ("colour space " + std::to_string(space.colorSpace) + ", texel " +
                                       std::to_string(u) + ", " + std::to_string(v))
                                          .c_str());
            }
    }
    SetActiveColorSpaceSource(previous);
}

// The five globals the meta pass draws with, for each kind of render: the vertex control by bit 3,
// the fragment control by the albedo and emission bits (an albedo render asks for albedo whatever
// its flags), one over the scene's albedo boost, the 0.97 ceiling and the colour space.
TEST_F(GIMetaPassOnMesa, TheMetaGlobalsFollowTheFlagsTheBoostAndTheColourSpace)
{
    SceneSettingsScope lightmaps(GIScene{}, false);
    static int s_ColorSpace = 0;
    const ActiveColorSpaceSource previous = SetActiveColorSpaceSource([](int& colorSpace) {
        colorSpace = s_ColorSpace;
        return true;
    });
    const struct
    {
        int flags, emission, colorSpace;
        float boost;
        Vector4f vertex, fragment;
    } cases[] = {
        {1, 0, 0, 2.0f, {0, 1, 0, 0}, {1, 0, 0, 0}}, {0, 0, 1, 4.0f, {0, 1, 0, 0}, {1, 0, 0, 0}},
        {2, 1, 1, 4.0f, {0, 1, 0, 0}, {0, 1, 0, 0}}, {6, 1, 0, 1.0f, {0, 1, 0, 0}, {0, 1, 0, 0}},
        {4, 1, 0, 1.0f, {0, 1, 0, 0}, {0, 1, 0, 0}}, {1, 1, 0, 1.0f, {0, 1, 0, 0}, {1, 0, 0, 0}},
        {9, 0, 0, 0.5f, {1, 0, 0, 0}, {1, 0, 0, 0}}, {10, 1, 1, 0.5f, {1, 0, 0, 0}, {0, 1, 0, 0}},
    };
    const ShaderPropertySheet& globals = GetPassRenderContext()->properties;
    auto vector = [&](const char* name) {
        const int offset = globals.FindPropertyOffset(ShaderPropertyID::GetID(name), kShaderPropVector);
        EXPECT_GE(offset, 0) << name;
        return offset >= 0 ? globals.GetVectorValue(offset) : Vector4f(-1, -1, -1, -1);
    };
    auto number = [&](const char* name) {
        const int offset = globals.FindPropertyOffset(ShaderPropertyID::GetID(name), kShaderPropFloat);
        EXPECT_GE(offset, 0) << name;
        return offset >= 0 ? globals.GetFloatValue(offset) : -1.0f;
    };
    const dynamic_array<GIAlbedoRendererEntry> none(kMemTempAlloc);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " emission " << c.emission << " colour space "
                                        << c.colorSpace);
        s_ColorSpace = c.colorSpace;
        lightmaps.settings->m_GISettings.m_AlbedoBoost = c.boost;
        DrawRenderersWithMetaPass(c.flags, none, c.emission);
        EXPECT_EQ(vector("tovra_MetaVertexControl"), c.vertex);
        EXPECT_EQ(vector("tovra_MetaFragmentControl"), c.fragment);
        EXPECT_FLOAT_EQ(number("tovra_OneOverOutputBoost"), 1.0f / c.boost);
        EXPECT_FLOAT_EQ(number("tovra_MaxOutputValue"), 0.97f);
        EXPECT_EQ(number("tovra_UseLinearSpace"), float(c.colorSpace));
    }
    SetActiveColorSpaceSource(previous);
}
