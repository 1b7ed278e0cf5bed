#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Rendering/Renderers/Tests/RendererTestSupport.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"
#include "Runtime/Shaders/ShaderLangParser.h"
#include "Runtime/Shaders/VertexChannelBindings.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/serialized_file_writer/SpriteShader.h"

// A tinted, flipped sprite drawn on Mesa alone and in a batch: each pixel is the texel the mirrored
// quad puts there times the tint as the vertex colour carries it.
namespace
{
const char* const kSpriteTintProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
out vec4 tint;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; tint = _glesColor; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
in vec2 uv;
in vec4 tint;
out vec4 c;
void main() { c = texture(_MainTex, uv) * tint; }
#endif
)";

// The sprite: 2x2 texels at 2.5 pixels per unit, a 0.8-unit quad around its centre.
const float kSpriteSide = 0.8f;

struct SpritePixel
{
    int r, g, b, a;
    bool operator==(const SpritePixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SpritePixel& p)
{
    return out << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

class MesaSprites : public RendererComponentFixture, public MesaDeviceFixture
{
protected:
    static constexpr uint8_t kTexels[2][2][4] = {{{255, 0, 0, 255}, {0, 255, 0, 255}},
                                                 {{0, 0, 255, 255}, {255, 255, 255, 255}}};

    bool StartMesa(int32_t programType = 4, const char* program = kSpriteTintProgram)
    {
        if (!StartMesaFrame(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f))) return false;
        GfxDeviceGLES& device = *m_Mesa->device;
        m_Program = device.CreateGpuProgram(programType, program, m_ProgramOutput);
        if (m_Program == nullptr) return false;
        GpuProgram* programs[kShaderStageCount] = {m_Program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {m_ProgramOutput.FindParameters()};
        device.SetShadersThreadable(programs, parameters, nullptr);
        device.SetViewMatrix(Matrix4x4f());
        device.SetProjectionMatrix(Matrix4x4f());
        m_Channels.Bind(kShaderChannelVertex, 0);
        m_Channels.Bind(kShaderChannelColor, 1);
        m_Channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
        return true;
    }

    void FinishMesa()
    {
        GfxDeviceGLES& device = *m_Mesa->device;
        device.DestroyGpuProgram(m_Program);
        device.EndFrame();
        for (Object* object : m_Assets)
            Object::DeleteObjectNow(object);
        SetGfxDevice(nullptr);
        m_Mesa.reset();
    }

    Sprite* MakeSprite()
    {
        auto* texture = NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(texture);
        m_Assets.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, -1, nullptr));
        // The renderer binds the sprite's own texture to "_MainTex": the texels go to that one.
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        texture->SetColorSpace(0);
        ImageReference level;
        EXPECT_TRUE(texture->GetWriteImageReference(0, 0, level));
        for (int y = 0; y < 2; ++y)
            std::copy(&kTexels[y][0][0], &kTexels[y][0][0] + 8, level.GetRowPtr(y));
        texture->Apply(false, false);
        Sprite* sprite = CreateSpriteFromTexture(texture, Rectf(0, 0, 2, 2), Vector2f(0.5f, 0.5f), 2.5f, 0, 0,
                                                 Vector4f(0, 0, 0, 0), nullptr);
        m_Assets.push_back(sprite);
        return sprite;
    }

    SpriteRenderer* MakeSpriteRenderer(Sprite* sprite, const Vector3f& place, const ColorRGBAf& tint, bool flipX)
    {
        GameObject* gameObject = MakeGameObject(place);
        auto* renderer = Produce<SpriteRenderer>();
        renderer->FullReset();
        gameObject->AddComponentInternal(renderer);
        gameObject->Activate();
        renderer->SetSprite(PPtr<Sprite>(sprite));
        renderer->SetColor(tint);
        renderer->SetFlipX(flipX);
        renderer->AwakeAfterLoad(0);
        return renderer;
    }

    SpritePixel ReadPixel(int x, int y)
    {
        uint8_t bytes[4] = {};
        EXPECT_TRUE(m_Mesa->device->CaptureScreenshot(x, y, 1, 1, bytes));
        return SpritePixel{bytes[0], bytes[1], bytes[2], bytes[3]};
    }

    // Quarter centres of the quad around place; a flip in x swaps the texel columns. The tint
    // reaches the shader as bytes: each texel channel becomes round(texel x byte / 255); a
    // premultiplying program scales the colour once more by that alpha.
    void ExpectTintedTexels(const Vector3f& place, const ColorRGBA32& tint, bool flipX, const char* what,
                            bool premultiplied = false)
    {
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
            {
                const float wx = place.x - kSpriteSide / 4 + kSpriteSide / 2 * float(column);
                const float wy = place.y - kSpriteSide / 4 + kSpriteSide / 2 * float(row);
                const int x = int(std::floor((wx + 1.0f) * 0.5f * float(kMainSurfaceWidth)));
                const int y = int(std::floor((wy + 1.0f) * 0.5f * float(kMainSurfaceHeight)));
                const uint8_t* t = kTexels[row][flipX ? 1 - column : column];
                const double alpha = premultiplied ? t[3] * tint.a / (255.0 * 255.0) : 1.0;
                auto scale = [alpha](int texel, int byte) { return int(std::lround(texel * byte / 255.0 * alpha)); };
                const SpritePixel expected{scale(t[0], tint.r), scale(t[1], tint.g), scale(t[2], tint.b),
                                           int(std::lround(t[3] * tint.a / 255.0))};
                const SpritePixel actual = ReadPixel(x, y);
                EXPECT_NEAR(actual.r, expected.r, 1) << what << " quarter " << column << "," << row;
                EXPECT_NEAR(actual.g, expected.g, 1) << what << " quarter " << column << "," << row;
                EXPECT_NEAR(actual.b, expected.b, 1) << what << " quarter " << column << "," << row;
            }
    }

    std::vector<Object*> m_Assets;
    GpuProgram* m_Program = nullptr;
    GpuProgramCreationOutput m_ProgramOutput;
    ChannelAssigns m_Channels;
};
} // namespace

TEST_F(MesaSprites, TintedFlippedSpriteCoversTheComputedPixelsAloneAndBatched)
{
    if (!StartMesa()) SKIP_WITHOUT_GL_CONTEXT() << "no GL context on this machine";
    Sprite* sprite = MakeSprite();
    const ColorRGBAf tint(1.0f, 0.5f, 0.25f, 1.0f);
    const ColorRGBA32 tintBytes(PackSpriteColor(tint, false));
    const Vector3f alonePlace(-0.5f, 0.45f, 0), plainPlace(-0.5f, -0.45f, 0);
    SpriteRenderer* alone = MakeSpriteRenderer(sprite, alonePlace, tint, true);
    m_Mesa->device->SetWorldMatrix(alone->GetTransformInfo().worldMatrix);
    alone->Render(0, m_Channels);
    ExpectTintedTexels(alonePlace, tintBytes, true, "single draw, flipped");

    const Vector3f batchedPlaces[2] = {Vector3f(0.5f, 0.45f, 0), Vector3f(0.5f, -0.45f, 0)};
    BatchEntry entries[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        entries[i].renderer = MakeSpriteRenderer(sprite, batchedPlaces[i], tint, i == 0);
        entries[i].worldMatrix = Matrix4x4f::MakeTranslation(batchedPlaces[i]);
    }
    BatchRenderingArgs args{};
    args.entries = entries;
    args.count = 2;
    static_cast<SpriteRenderer*>(entries[0].renderer)->RenderMultiple(args, m_Channels);
    ExpectTintedTexels(batchedPlaces[0], tintBytes, true, "batched, flipped");
    ExpectTintedTexels(batchedPlaces[1], tintBytes, false, "batched, plain");
    // Nothing was drawn at the unused place.
    const int x = int(std::floor((plainPlace.x + 1.0f) * 0.5f * float(kMainSurfaceWidth)));
    const int y = int(std::floor((plainPlace.y + 1.0f) * 0.5f * float(kMainSurfaceHeight)));
    EXPECT_EQ(ReadPixel(x, y), (SpritePixel{0, 0, 0, 255}));
    FinishMesa();
}

// The built-in sprite program: the texel times the half-transparent tint, premultiplied by the
// tint's alpha, alone and flipped, then in a batch of one.
TEST_F(MesaSprites, BuiltinSpriteProgramPremultipliesTheTintedTexel)
{
    if (!StartMesa(5, kSpritesDefaultProgram)) SKIP_WITHOUT_GL_CONTEXT() << "no GL context on this machine";
    Sprite* sprite = MakeSprite();
    const ColorRGBAf tint(0.5f, 1.0f, 0.75f, 0.5f);
    const ColorRGBA32 tintBytes(PackSpriteColor(tint, false));
    const Vector3f alonePlace(-0.5f, 0.45f, 0), batchedPlace(0.5f, -0.45f, 0);
    SpriteRenderer* alone = MakeSpriteRenderer(sprite, alonePlace, tint, true);
    m_Mesa->device->SetWorldMatrix(alone->GetTransformInfo().worldMatrix);
    alone->Render(0, m_Channels);
    ExpectTintedTexels(alonePlace, tintBytes, true, "single draw, flipped", true);

    BatchEntry entry = {};
    entry.renderer = MakeSpriteRenderer(sprite, batchedPlace, tint, false);
    entry.worldMatrix = Matrix4x4f::MakeTranslation(batchedPlace);
    BatchRenderingArgs args{};
    args.entries = &entry;
    args.count = 1;
    static_cast<SpriteRenderer*>(entry.renderer)->RenderMultiple(args, m_Channels);
    ExpectTintedTexels(batchedPlace, tintBytes, false, "batched, plain", true);
    FinishMesa();
}

// The text the tools write for the built-in sprite shader parses whole: one pass, no message.
TEST(BuiltinSpriteShaderText, ParsesWithoutErrors)
{
    ShaderErrors errors;
    std::unique_ptr<ShaderLang::ParserShader> tree(
        ShaderLang::ParseShaderText(kSpritesDefaultShaderText, sizeof kSpritesDefaultShaderText - 1, 4, &errors));
    ASSERT_TRUE(tree);
    EXPECT_TRUE(errors.empty()) << errors.front().message;
    ASSERT_EQ(tree->subShaders.size(), 1u);
    EXPECT_EQ(tree->subShaders[0]->passes.size(), 1u);
}
