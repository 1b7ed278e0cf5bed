// Halos, lens flares and GUI textures drawn by cameras on the OpenGL ES device over Mesa: the pixels
// follow from where the geometry lands and from each shader's formula (halo: colour x falloff alpha,
// added; flare: colour x texel, added; GUI texture: 2 x colour x texel, blended by its alpha).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Rendering/Effects/Tests/EffectsSceneSupport.h"
#include "Runtime/Rendering/Effects/Tests/FlareTestSupport.h"

namespace
{
struct EffectsPixel
{
    int r, g, b;
};

class EffectsOnMesa : public ::testing::Test, public EffectsSceneFixture, public MesaDeviceFixture
{
protected:
    void SetUp() override
    {
        SetConsoleCallback(&QuietEffectsConsole);
        SKIP_WITHOUT_MESA_DEVICE(OpenMesaDevice());
        StartEffectsScene(m_Mesa->device);
        m_Target = MakeTarget(128, 96);
        m_Camera = MakeCurrentCamera(Vector3f(0, 0, 0));
        m_Camera->SetTargetTexture(m_Target->GetInstanceID());
        m_Camera->SetClearFlags(Camera::kClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    }
    void TearDown() override
    {
        if (m_Mesa != nullptr)
        {
            StopEffectsScene();
            m_Mesa.reset();
        }
        SetConsoleCallback(nullptr);
    }

    void RenderCamera() { m_Camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, ""); }

    EffectsPixel Pixel(int x, int y)
    {
        RenderTexture::SetActive(m_Target);
        uint8_t bytes[4] = {};
        ImageReference pixel(1, 1, 4, kTexFormatRGBA32, bytes);
        EXPECT_TRUE(m_Mesa->device->ReadbackImage(pixel, x, y, 1, 1, 0, 0));
        return {bytes[0], bytes[1], bytes[2]};
    }

    void ExpectPixel(int x, int y, double r, double g, double b, const std::string& what, int tolerance = 2)
    {
        const EffectsPixel p = Pixel(x, y);
        EXPECT_NEAR(p.r, r * 255.0, tolerance) << what << " at " << x << "," << y;
        EXPECT_NEAR(p.g, g * 255.0, tolerance) << what << " at " << x << "," << y;
        EXPECT_NEAR(p.b, b * 255.0, tolerance) << what << " at " << x << "," << y;
    }

    RenderTexture* m_Target = nullptr;
    Camera* m_Camera = nullptr;
};
} // namespace

TEST_F(EffectsOnMesa, GUITextureShowsItsTexelsInItsPixelRectangle)
{
    // 4 x 2 opaque texels; the element covers pixels 32..63 x 24..47: each texel 8 x 12 pixels.
    std::vector<ColorRGBA32> texels;
    for (int i = 0; i < 8; ++i)
        texels.push_back(ColorRGBA32(uint8_t(30 * i + 20), uint8_t(200 - 20 * i), uint8_t(i % 2 ? 240 : 60), 255));
    Texture2D* texture = MakeEffectTexture(4, 2, texels);
    GUILayer* layer = Produce<GUILayer>();
    m_Camera->GetGameObject().AddComponentInternal(layer);
    layer->AwakeAfterLoad(0);
    GameObject* gameObject = MakeObject(Vector3f(0.375f, 0.375f, 0));
    static_cast<Transform*>(gameObject->QueryTransform())->SetLocalScale(Vector3f(0.25f, 0.25f, 1));
    GUITexture* element = Produce<GUITexture>();
    element->Reset();
    gameObject->AddComponentInternal(element);
    gameObject->Activate();
    element->AwakeAfterLoad(0);
    element->SetTexture(texture);

    RenderCamera();
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const ColorRGBA32 t = texels[size_t(row * 4 + column)];
            for (const auto& [dx, dy] : {std::pair{1, 1}, std::pair{4, 6}, std::pair{6, 10}})
                ExpectPixel(32 + 8 * column + dx, 24 + 12 * row + dy, t.r / 255.0, t.g / 255.0, t.b / 255.0,
                            "texel " + std::to_string(column) + "," + std::to_string(row));
        }
    // Just outside each edge: the clear colour.
    for (const auto& [x, y] : {std::pair{31, 30}, std::pair{64, 30}, std::pair{40, 23}, std::pair{40, 48},
                               std::pair{0, 0}, std::pair{127, 95}})
        ExpectPixel(x, y, 0, 0, 0, "outside", 0);
}

TEST_F(EffectsOnMesa, HaloCentreAndHalfRadiusFollowTheFalloff)
{
    // A 3 x 3 falloff, point-sampled: alpha 200 in the middle, 100 in the middle row's left cell.
    std::vector<ColorRGBA32> falloff(9, ColorRGBA32(255, 255, 255, 0));
    falloff[4].a = 200;
    falloff[3].a = 100;
    falloff[5].a = 50;
    Texture2D* texture = MakeEffectTexture(3, 3, falloff);
    m_Settings->m_HaloTexture = PPtr<Texture2D>(texture);
    GetPassRenderContext()->properties.SetTextureFromID(ShaderPropertyID::GetID("_HaloFalloff"),
                                                        texture->GetTextureID(), 2);
    const ColorRGBA32 color(200, 150, 100, 255);
    HaloManager& halos = *GetHaloManager();
    // Size 2 at depth 10 on the view axis: the square's half side is 2 / 10 of the focal length.
    halos.UpdateHalo(halos.AddHalo(), Vector3f(0, 0, 10), color, 2.0f, 1);

    RenderCamera();
    const float focal = 48.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    const float halfSide = 2.0f / 10.0f * focal;
    const auto expected = [&](int alpha) {
        return std::array<double, 3>{color.r / 255.0 * alpha / 255.0, color.g / 255.0 * alpha / 255.0,
                                     color.b / 255.0 * alpha / 255.0};
    };
    // The centre pixel samples the middle texel.
    const auto centre = expected(200);
    ExpectPixel(64, 48, centre[0], centre[1], centre[2], "centre");
    // Half the radius to the left and to the right: the middle row's side texels.
    const int left = int(std::floor(64.0f - halfSide / 2));
    const auto l = expected(100);
    ExpectPixel(left, 48, l[0], l[1], l[2], "half radius left");
    const int right = int(std::floor(64.0f + halfSide / 2));
    const auto r = expected(50);
    ExpectPixel(right, 48, r[0], r[1], r[2], "half radius right");
    // Beyond the square nothing is added.
    ExpectPixel(int(std::floor(64.0f - halfSide - 2)), 48, 0, 0, 0, "outside", 0);
}

TEST_F(EffectsOnMesa, FlareElementsLandAlongTheLineThroughTheScreenCentre)
{
    FlareTestData::flares.clear();
    FlareTestData::deltaTime = 1.0f;
    FlareManager::SetFlareResolver(&FlareTestData::Resolve);
    FlareManager::SetDeltaTimeSource(&FlareTestData::DeltaTime);
    FlareLayer* layer = Produce<FlareLayer>();
    m_Camera->GetGameObject().AddComponentInternal(layer);
    layer->AwakeAfterLoad(0);

    Texture2D* white = MakeEffectTexture(4, 4, {});
    // At the light, at the screen centre and mirrored through it: red, green, blue.
    Flare flare = OneElementFlare(white->GetInstanceID(), 5.0f, 0.0f);
    flare.elements.push_back(flare.elements[0]);
    flare.elements.push_back(flare.elements[0]);
    flare.elements[0].color = ColorRGBAf(1, 0, 0, 1);
    flare.elements[1].color = ColorRGBAf(0, 1, 0, 1);
    flare.elements[1].position = 1.0f;
    flare.elements[2].color = ColorRGBAf(0, 0, 1, 1);
    flare.elements[2].position = 2.0f;
    FlareTestData::flares[7] = flare;
    FlareManager& flares = GetFlareManager();
    const Vector3f light(3.0f, 2.0f, 10.0f);
    flares.UpdateFlare(flares.AddFlare(), 7, light, false, 1.0f, ColorRGBAf(1, 1, 1, 1), 3.0f, 1u, 6u);

    RenderCamera();
    // Brightness 1 after one second at fade speed 3, strength 1: each element shows its colour.
    const Vector3f at = m_Camera->WorldToScreenPoint(light);
    const float cx = 64.0f, cy = 48.0f;
    const struct
    {
        float x, y;
        double r, g, b;
        const char* what;
    } cases[] = {{at.x, at.y, 1, 0, 0, "at the light"},
                 {cx, cy, 0, 1, 0, "at the screen centre"},
                 {2 * cx - at.x, 2 * cy - at.y, 0, 0, 1, "mirrored"},
                 {(at.x + cx) / 2, (at.y + cy) / 2, 0, 0, 0, "between the light and the centre"}};
    for (const auto& c : cases)
        ExpectPixel(int(std::floor(c.x)), int(std::floor(c.y)), c.r, c.g, c.b, c.what, 1);
}
