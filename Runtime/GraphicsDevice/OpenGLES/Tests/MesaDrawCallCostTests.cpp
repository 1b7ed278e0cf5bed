#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/CountingGLTable.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/ValueStreamBuilder.h"

// What a draw costs in GL calls on Mesa when the one before it set up nearly the same state: the
// device's caches leave only the calls the change needs. Every GL entry point is counted on its
// way to the driver, so the frame still draws, and the drawn pixels are checked where a cache
// could leave a stale value behind.
namespace
{
// A textured quad tinted by "_Color", moved by the built-in matrices; the second program halves
// the tint, so the two are told apart on screen.
const char* const kTintedProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = (_Object2World * vec4(_glesMultiTexCoord0.xy, 0, 1)).xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 c;
void main() { c = _Color * texture(_MainTex, uv) * SCALE; }
#endif
)";

std::string TintedProgram(const char* scale)
{
    std::string text = kTintedProgram;
    text.replace(text.find("SCALE"), 5, scale);
    return text;
}

class MesaDrawCallCost : public testing::Test, protected MesaDeviceFixture
{
protected:
    struct Drawn
    {
        int program = 0; // 0 or 1
        float red = 1.0f;
        int texture = 0; // 0 or 1
        float x = 0.0f; // the quad's left edge in clip space
    };

    void SetUp() override
    {
        if (!StartMesaFrame(ColorRGBAf(0, 0, 0, 1))) GTEST_SKIP() << "no GL context on this machine";
        GfxDeviceGLES& device = *m_Mesa->device;
        for (int i = 0; i < 2; ++i)
        {
            m_Programs[i] = device.CreateGpuProgram(4, TintedProgram(i == 0 ? "1.0" : "0.5").c_str(), m_Outputs[i]);
            ASSERT_NE(m_Programs[i], nullptr);
            ASSERT_TRUE(m_Programs[i]->IsSupported());
            // A white texel and a grey one.
            const uint8_t level = i == 0 ? 255 : 128;
            const uint8_t texel[4] = {level, level, level, 255};
            m_Textures[i] = device.CreateTextureID();
            device.UploadTexture2D(m_Textures[i], 2, texel, sizeof texel, 1, 1, 4, 1, 0, 0, 0);
            device.SetTextureParams(m_Textures[i], 2, 0, 1, 0, 0.0f, false, 0, 2);
        }
        const float vertices[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
        const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
        m_Vertices = device.CreateVertexBuffer();
        m_Indices = device.CreateIndexBuffer();
        device.UpdateBuffer(m_Vertices, 0, 0, sizeof vertices, vertices, 0);
        device.UpdateBuffer(m_Indices, 0, 0, sizeof indices, indices, 0);
        VertexChannelLayout layout = {};
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelTexCoord0] = {0, 12, kChannelFormatFloat, 2};
        m_Declaration = device.GetVertexDeclaration(layout);
        const Matrix4x4f identity;
        device.SetViewMatrix(identity);
        device.SetProjectionMatrix(identity);
    }

    void TearDown() override
    {
        if (m_Mesa == nullptr) return;
        GfxDeviceGLES& device = *m_Mesa->device;
        device.DeleteBuffer(m_Vertices);
        device.DeleteBuffer(m_Indices);
        for (int i = 0; i < 2; ++i)
        {
            device.DeleteTexture(m_Textures[i]);
            device.DestroyGpuProgram(m_Programs[i]);
        }
        SetGfxDevice(nullptr);
    }

    // What the forward loop does per draw: the pass's program with its values, the object's
    // world matrix, the draw.
    void Draw(const Drawn& drawn)
    {
        GfxDeviceGLES& device = *m_Mesa->device;
        const GpuProgramParameters& parameters = *m_Outputs[drawn.program].FindParameters();
        ValueStreamBuilder values(parameters);
        values.Value("_Color", {drawn.red, 1, 1, 1}).Texture(m_Textures[drawn.texture], 0);
        const uint8_t* stream = values.Finish();
        GpuProgram* programs[kShaderStageCount] = {m_Programs[drawn.program]};
        const GpuProgramParameters* parameterSets[kShaderStageCount] = {&parameters};
        const uint8_t* streams[kShaderStageCount] = {stream};
        device.SetShadersThreadable(programs, parameterSets, streams);
        // A square of half the clip space's height, its left edge at x.
        Matrix4x4f world = Matrix4x4f::MakeScale(Vector3f(0.5f, 0.5f, 1.0f));
        world.Get(0, 3) = drawn.x;
        world.Get(1, 3) = -0.25f;
        device.SetWorldMatrix(world);
        const VertexStreamSource stream0 = {m_Vertices, 20};
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        device.DrawBuffers(m_Indices, &stream0, 1, &range, 1, m_Declaration,
                           (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
    }

    // The red channel at a clip-space point.
    int RedAt(float x, float y)
    {
        uint8_t bytes[4] = {};
        const int px = int((x + 1.0f) * 0.5f * float(kMainSurfaceWidth));
        const int py = int((y + 1.0f) * 0.5f * float(kMainSurfaceHeight));
        EXPECT_TRUE(m_Mesa->device->CaptureScreenshot(px, py, 1, 1, bytes));
        return bytes[0];
    }

    GpuProgram* m_Programs[2] = {};
    GpuProgramCreationOutput m_Outputs[2];
    int32_t m_Textures[2] = {};
    VertexBuffer* m_Vertices = nullptr;
    IndexBuffer* m_Indices = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
};

TEST_F(MesaDrawCallCost, TheSecondOfTwoDrawsMakesOnlyTheCallsItsChangeNeeds)
{
    const Drawn base{0, 1.0f, 0, -0.75f};
    struct Case
    {
        const char* changed;
        Drawn second;
        std::map<std::string, int> calls;
    };
    const Case cases[] = {
        {"nothing", base, {{"glDrawElements", 1}}},
        {"a uniform", {0, 0.5f, 0, -0.75f}, {{"glUniform4fv", 1}, {"glDrawElements", 1}}},
        {"a texture", {0, 1.0f, 1, -0.75f}, {{"glBindTexture", 1}, {"glDrawElements", 1}}},
        {"the program", {1, 1.0f, 0, -0.75f}, {{"glUseProgram", 1}, {"glDrawElements", 1}}},
        {"the world matrix", {0, 1.0f, 0, 0.25f}, {{"glUniformMatrix4fv", 2}, {"glDrawElements", 1}}},
    };
    // Each program has drawn the first draw's state once, so neither holds values of its own yet.
    Draw(base);
    Draw({1, 1.0f, 0, -0.75f});
    CountingGLTable gl(m_Mesa->device->GetApi());
    for (const Case& c : cases)
    {
        Draw(base);
        gl.Reset();
        Draw(c.second);
        EXPECT_EQ(gl.Counts(), c.calls) << "changed: " << c.changed << "; the second draw made "
                                        << DescribeGLCounts(gl.Counts());
    }
}

TEST_F(MesaDrawCallCost, AProgramTakesTheMatricesItHasNotSeenWhenItComesBackIntoUse)
{
    // Program 1 draws on the right; program 0 draws on the left; program 1 then draws on the left
    // without a new world matrix: it must not keep its own earlier one.
    Draw({1, 1.0f, 0, 0.25f});
    Draw({0, 1.0f, 0, -0.75f});
    GfxDeviceGLES& device = *m_Mesa->device;
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const GpuProgramParameters& parameters = *m_Outputs[1].FindParameters();
    ValueStreamBuilder values(parameters);
    const uint8_t* stream = values.Value("_Color", {1, 1, 1, 1}).Texture(m_Textures[0], 0).Finish();
    GpuProgram* programs[kShaderStageCount] = {m_Programs[1]};
    const GpuProgramParameters* parameterSets[kShaderStageCount] = {&parameters};
    const uint8_t* streams[kShaderStageCount] = {stream};
    device.SetShadersThreadable(programs, parameterSets, streams);
    const VertexStreamSource stream0 = {m_Vertices, 20};
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    device.DrawBuffers(m_Indices, &stream0, 1, &range, 1, m_Declaration,
                       (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
    EXPECT_NEAR(RedAt(-0.5f, 0.0f), 128, 2) << "the half-tint program on the left";
    EXPECT_EQ(RedAt(0.5f, 0.0f), 0) << "nothing on the right";
}
} // namespace
