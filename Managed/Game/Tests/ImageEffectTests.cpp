// The bloom and the screen blend as a camera hands them its frame, on the OpenGL ES device over
// Mesa with the game's own effect shaders: every pixel of the result against the shaders' formulas
// worked through in 8-bit steps (BloomReference.h), the pool given every temporary back, the
// keywords a mode switches and the frames passed through without a material.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/BloomEffect.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/TovraEngine/Graphics.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Tests/GlslPassShaderSource.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Rendering/Effects/GraphicsBlit.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tools/sample_bundle_writer/ImageEffectShaders.h"
#include "tools/text_scene_check/BloomReference.h"
#include "tools/serialized_file_writer/HiddenShaders.h"

namespace
{
namespace te = TovraEngine;
namespace lit = Game::Literals;
using bloom_reference::Image;
using bloom_reference::Pass;
using bloom_reference::Pixel;
using bloom_reference::Quantize;

constexpr int kWidth = 64, kHeight = 48;

// A dark frame with a bright block on whole 8 × 8 cells, so that every reduction stays inside one.
Image Frame()
{
    Image image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const bool bright = x >= 24 && x < 40 && y >= 16 && y < 32;
            const Pixel p = bright ? Pixel{0.9, 0.8, 0.6, 1.0} : Pixel{0.1, 0.2, 0.3, 1.0};
            for (int c = 0; c < 4; ++c)
                image.At(x, y)[size_t(c)] = Quantize(p[size_t(c)]);
        }
    return image;
}

struct BloomCase
{
    int downsample;
    int iterations;
    float threshold;  // parameterA
    float intensity;  // parameterB
    te::Color tint;
};

Image ExpectedBloom(const Image& frame, const BloomCase& c)
{
    const int divisor = c.downsample == 0 ? 8 : c.downsample == 1 ? 4 : c.downsample == 2 ? 2 : 1;
    return bloom_reference::Bloom(frame, {divisor, c.iterations, c.threshold, c.intensity, {c.tint.r, c.tint.g, c.tint.b, c.tint.a}});
}

class ImageEffects : public game_tests::GameWorld, public MesaDeviceFixture
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        SKIP_WITHOUT_MESA_DEVICE(OpenMesaDevice());
        m_SavedCaps = GetGraphicsCaps();
        SetGfxDevice(m_Mesa->device);
        if (GetRenderBufferManager() == nullptr)
        {
            InitializeRenderBufferManager();
            m_OwnsPool = true;
        }
        m_SavedMapper = GetGlobalManagerSlot(kScriptMapper);
        m_Mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemResource, kCreateObjectDefault));
        m_Natives.push_back(m_Mapper);
        SetGlobalManagerSlot(kScriptMapper, m_Mapper);
        Shader* copy = Keep(LoadGlslPassShader(hidden_shaders::BlitCopyShader()));
        ASSERT_NE(copy, nullptr);
        m_Mapper->AddShader(copy, "Hidden/BlitCopy");
    }
    void TearDown() override
    {
        if (m_Mesa != nullptr)
        {
            ::RenderTexture::SetActive(nullptr);
            // The copy material the blits made stays cached otherwise.
            Object::DeleteObjectNow(GetBlitCopyMaterial());
            ForgetBlitCopyMaterial();
            for (te::Object* object : m_Managed)
                if (Object* native = ScriptingObjectGetCachedPtr(scripting_detail::Engine(object)))
                    Object::DeleteObjectNow(native);
            if (m_OwnsPool)
                CleanupRenderBufferManager();
            SetGlobalManagerSlot(kScriptMapper, m_SavedMapper);
            for (auto it = m_Natives.rbegin(); it != m_Natives.rend(); ++it)
                Object::DeleteObjectNow(*it);
            SetGfxDevice(nullptr);
            GetGraphicsCaps() = m_SavedCaps;
            m_Mesa.reset();
        }
        GameWorld::TearDown();
    }
    template <class T> T* Keep(T* object)
    {
        if (object != nullptr)
            m_Natives.push_back(object);
        return object;
    }
    te::Material* EffectMaterial(const ShaderAssetSource& source)
    {
        Shader* shader = Keep(LoadGlslPassShader(source));
        EXPECT_NE(shader, nullptr);
        Material* material = Keep(::Material::CreateMaterial(shader, 0));
        return reinterpret_cast<te::Material*>(GetOrCreateScriptingWrapper(material));
    }
    te::RenderTexture* Target(int width, int height)
    {
        auto* texture = qorvax::New<te::RenderTexture>(int32_t(width), int32_t(height), int32_t(0),
                                                       te::RenderTextureFormat::ARGB32, int32_t(1));
        m_Managed.push_back(texture);
        return texture;
    }
    // The frame in a render texture, as a camera hands it over.
    te::RenderTexture* Source(const Image& image)
    {
        auto* texture = qorvax::New<te::Texture2D>(int32_t(image.width), int32_t(image.height), te::TextureFormat::RGBA32, false);
        m_Managed.push_back(texture);
        auto* colours = qorvax::NewArray<te::Color>(image.width * image.height);
        for (size_t i = 0; i < image.pixels.size(); ++i)
            (*colours)[int32_t(i)] = {float(image.pixels[i][0]), float(image.pixels[i][1]), float(image.pixels[i][2]),
                                      float(image.pixels[i][3])};
        texture->SetPixels(colours);
        texture->set_filterMode(te::FilterMode::Point);
        texture->Apply();
        te::RenderTexture* source = Target(image.width, image.height);
        te::Graphics::Blit(texture, source);
        return source;
    }
    Image Read(te::RenderTexture* texture)
    {
        auto* native = static_cast<::RenderTexture*>(ScriptingObjectGetCachedPtr(scripting_detail::Engine(texture)));
        ::RenderTexture::SetActive(native);
        Image image(native->GetWidth(), native->GetHeight());
        std::vector<uint8_t> bytes(size_t(image.width * image.height * 4));
        ImageReference reference(image.width, image.height, image.width * 4, kTexFormatRGBA32, bytes.data());
        EXPECT_TRUE(m_Mesa->device->ReadbackImage(reference, 0, 0, image.width, image.height, 0, 0));
        for (size_t i = 0; i < image.pixels.size(); ++i)
            for (int c = 0; c < 4; ++c)
                image.pixels[i][size_t(c)] = bytes[i * 4 + size_t(c)] / 255.0;
        ::RenderTexture::SetActive(nullptr);
        return image;
    }
    // The number of pixels off by more than the tolerance (the first few reported).
    int Differing(const Image& shown, const Image& expected, double tolerance = 3.0 / 255.0)
    {
        int differing = 0;
        for (int y = 0; y < expected.height; ++y)
            for (int x = 0; x < expected.width; ++x)
                for (int c = 0; c < 4; ++c)
                    if (std::fabs(shown.Clamped(x, y)[size_t(c)] - expected.Clamped(x, y)[size_t(c)]) > tolerance)
                    {
                        if (++differing <= 3)
                            ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": "
                                          << shown.Clamped(x, y)[size_t(c)] * 255 << " for " << expected.Clamped(x, y)[size_t(c)] * 255;
                        break;
                    }
        return differing;
    }
    te::GameObject* Camera()
    {
        return Tracked(qorvax::New<te::GameObject>(qorvax::StringNew("Effect Camera")));
    }
    template <class T> T* Effect()
    {
        OwnScriptOf<T>();
        return Camera()->AddComponent<T>();
    }
    size_t Taken() { return GetRenderBufferManager()->GetTakenBuffers().size(); }

    GraphicsCaps m_SavedCaps;
    bool m_OwnsPool = false;
    Object* m_SavedMapper = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    std::vector<Object*> m_Natives;
    std::vector<te::Object*> m_Managed;
};

TEST_F(ImageEffects, TheBloomsPixelsFollowItsPassesFormulas)
{
    const Image frame = Frame();
    const BloomCase cases[] = {
        {1, 1, 0.5f, 1.0f, {1.0f, 0.5f, 0.25f, 1.0f}},
        {1, 0, 0.5f, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}}, // the reduced copy unblurred
        {0, 2, 0.25f, 0.5f, {1.0f, 1.0f, 1.0f, 1.0f}},
        {5, 1, 0.5f, 2.0f, {0.5f, 1.0f, 1.0f, 1.0f}}, // full-size buffers
    };
    for (const BloomCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "downsample " << c.downsample << ", iterations " << c.iterations);
        auto* bloom = Effect<Game::BloomEffect>();
        bloom->material = EffectMaterial(image_effect_shaders::BloomSource());
        bloom->downsample = c.downsample;
        bloom->iterations = c.iterations;
        bloom->parameterA = c.threshold;
        bloom->parameterB = c.intensity;
        bloom->tint = c.tint;
        te::RenderTexture* source = Source(frame);
        te::RenderTexture* destination = Target(kWidth, kHeight);
        const size_t taken = Taken();
        bloom->OnRenderImage(source, destination);
        EXPECT_EQ(Taken(), taken) << "every temporary back in the pool";
        const int k = Game::BloomEffect::Divisor(c.downsample);
        auto* glow = static_cast<te::Texture*>(bloom->material->GetTexture(qorvax::StringNew(lit::kPropertyGlowTexture)));
        ASSERT_NE(glow, nullptr);
        EXPECT_EQ(glow->get_width(), kWidth / k);
        EXPECT_EQ(glow->get_height(), kHeight / k);
        EXPECT_EQ(Differing(Read(destination), ExpectedBloom(frame, c)), 0);
    }
}

TEST_F(ImageEffects, TheBloomsBuffersTakeTheDivisorsSize)
{
    struct Case
    {
        int downsample, width, height;
    };
    const Case cases[] = {{1, 256, 192}, {0, 128, 96}, {2, 512, 384}, {5, 1024, 768}, {-1, 1024, 768}};
    te::RenderTexture* source = Target(1024, 768);
    te::RenderTexture* destination = Target(1024, 768);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.downsample);
        auto* bloom = Effect<Game::BloomEffect>();
        bloom->material = EffectMaterial(image_effect_shaders::BloomSource());
        bloom->downsample = c.downsample;
        bloom->iterations = 0;
        bloom->OnRenderImage(source, destination);
        auto* glow = static_cast<te::Texture*>(bloom->material->GetTexture(qorvax::StringNew(lit::kPropertyGlowTexture)));
        ASSERT_NE(glow, nullptr);
        EXPECT_EQ(glow->get_width(), c.width);
        EXPECT_EQ(glow->get_height(), c.height);
    }
}

TEST_F(ImageEffects, WithoutAMaterialBothEffectsPassTheFrameThrough)
{
    const Image frame = Frame();
    auto* bloom = Effect<Game::BloomEffect>();
    auto* blend = Effect<Game::ScreenTextureBlend>();
    blend->Start();
    for (int effect = 0; effect < 2; ++effect)
    {
        te::RenderTexture* source = Source(frame);
        te::RenderTexture* destination = Target(kWidth, kHeight);
        if (effect == 0)
            bloom->OnRenderImage(source, destination);
        else
            blend->OnRenderImage(source, destination);
        EXPECT_EQ(Differing(Read(destination), frame, 1.0 / 255.0), 0) << effect;
    }
    // A material removed at run time: the same.
    bloom->material = EffectMaterial(image_effect_shaders::BloomSource());
    bloom->material = nullptr;
    te::RenderTexture* source = Source(frame);
    te::RenderTexture* destination = Target(kWidth, kHeight);
    bloom->OnRenderImage(source, destination);
    EXPECT_EQ(Differing(Read(destination), frame, 1.0 / 255.0), 0);
}

TEST_F(ImageEffects, ABufferThePoolCannotMakeIsLoggedOnceAndTheFramePassesThrough)
{
    // 4 / 8 is no pixel: the pool refuses a size below 1 without a camera to take it from.
    Image small(4, 4);
    for (size_t i = 0; i < small.pixels.size(); ++i)
        small.pixels[i] = {Quantize(0.1 * double(i % 4)), 0.5, Quantize(0.05 * double(i)), 1.0};
    auto* bloom = Effect<Game::BloomEffect>();
    bloom->material = EffectMaterial(image_effect_shaders::BloomSource());
    bloom->downsample = 0;
    LogCapture log;
    for (int frame = 0; frame < 2; ++frame)
    {
        te::RenderTexture* destination = Target(4, 4);
        const size_t taken = Taken();
        bloom->OnRenderImage(Source(small), destination);
        EXPECT_EQ(Taken(), taken);
        EXPECT_EQ(Differing(Read(destination), small, 1.0 / 255.0), 0) << frame;
    }
    EXPECT_EQ(log.Count("BloomEffect: no 0 x 0 render texture could be made; the frame passes through"), 1);
}

TEST_F(ImageEffects, TheBlendsModeSwitchesItsKeywordsOnceAndItsPixelsFollowTheBody)
{
    const Image frame = Frame();
    auto* blend = Effect<Game::ScreenTextureBlend>();
    blend->material = EffectMaterial(image_effect_shaders::BlendSource());
    Image white(1, 1);
    white.At(0, 0) = {1.0, 1.0, 1.0, 1.0};
    blend->blendTexture = Source(white);
    blend->Start();
    EXPECT_EQ(blend->appliedMode, -1);
    struct Case
    {
        int mode;
        bool keywords[4];
    };
    // The white texture b = 1, amount a = 0.2, parameter A p = 0.5.
    const Case cases[] = {{5, {true, false, true, false}}, {2, {false, true, false, false}}, {0, {false, false, false, false}},
                          {8, {false, false, false, true}}};
    blend->parameterA = 0.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        blend->blendMode = c.mode;
        te::RenderTexture* source = Source(frame);
        te::RenderTexture* destination = Target(kWidth, kHeight);
        blend->OnRenderImage(source, destination);
        EXPECT_EQ(blend->appliedMode, c.mode);
        for (int bit = 0; bit < 4; ++bit)
            EXPECT_EQ(blend->material->IsKeywordEnabled(qorvax::StringNew(lit::kKeywordBlendModes[bit])), c.keywords[bit]) << bit;
        int lowest = -1;
        for (int bit = 3; bit >= 0; --bit)
            if (c.keywords[bit])
                lowest = bit;
        const double a = 0.2, b = 1.0, p = 0.5;
        const Image expected = Pass(kWidth, kHeight, [&](double u, double v) {
            Pixel f = frame.Sample(u, v);
            for (double& x : f)
                x = lowest == 0 ? x * (1 - a + b * a)
                    : lowest == 1 ? x + b * a
                    : lowest == 2 ? x + ((1 - (1 - x) * (1 - b)) - x) * a
                    : lowest == 3 ? x * (1 - a * p)
                                  : x + (b - x) * a;
            return f;
        });
        EXPECT_EQ(Differing(Read(destination), expected), 0);
    }
    // The mode already applied: the keywords are left as they are.
    blend->material->EnableKeyword(qorvax::StringNew(lit::kKeywordBlendModes[0]));
    blend->OnRenderImage(Source(frame), Target(kWidth, kHeight));
    EXPECT_TRUE(blend->material->IsKeywordEnabled(qorvax::StringNew(lit::kKeywordBlendModes[0])));
}

TEST_F(ImageEffects, WithoutImageEffectsBothSwitchThemselvesOff)
{
    GetGraphicsCaps().hasRenderToTexture = false;
    auto* bloom = Effect<Game::BloomEffect>();
    auto* blend = Effect<Game::ScreenTextureBlend>();
    bloom->Start();
    blend->Start();
    EXPECT_FALSE(bloom->get_enabled());
    EXPECT_FALSE(blend->get_enabled());
}
} // namespace
