#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/Metal/Tests/DrawRecordSamples.h"
#include "Runtime/GraphicsDevice/Metal/Tests/GLESDrawTap.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/ValueStreamBuilder.h"

// The OpenGL ES side of the draw records: a quad drawn on Mesa through the device, read back by
// the tap at its draw call as the engine set it up.
namespace
{
const char* const kTappedProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out vec4 tint;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; tint = _glesColor; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _DetailTex;
in vec4 tint;
out vec4 c;
void main() { c = tint * _Color * texture(_MainTex, vec2(0.5)) * texture(_DetailTex, vec2(0.5)); }
#endif
)";

// The OpenGL ES device fills the process-wide caps the Metal device's tests read: kept as found.
class GLESDrawTapTest : public testing::Test
{
protected:
    void TearDown() override { GetGraphicsCaps() = m_Caps; }
    const GraphicsCaps m_Caps = GetGraphicsCaps();
};

TEST_F(GLESDrawTapTest, AQuadIsRecordedAsTheEngineSetItUp)
{
    SetGfxDevice(nullptr);
    GLESDrawTap tap([](GLuint framebuffer) { return framebuffer == GetMainGLFramebuffer(); });
    GLESDeviceSurfaces mesa(kGfxRendererOpenGLES3x, GLESDrawTap::Lookup());
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    SetGfxDevice(&device);

    device.BeginFrame();
    device.SetViewport(RectT<int>(10, 0, 60, 30));
    device.Clear(kGfxClearAll, ColorRGBAf(0.125f, 0.25f, 0.5f, 1.0f), 0.75f, 5);
    GfxBlendState blend;
    blend.srcBlend = blend.srcBlendAlpha = 5;
    blend.dstBlend = blend.dstBlendAlpha = 10;
    GfxDepthState depth;
    depth.depthFunc = 4;
    GfxRasterState raster;
    raster.cullMode = kCullBack;
    device.SetStencilState(device.CreateStencilState(SampleStencilState()), kSampleStencilRef);
    device.SetBlendState(device.CreateBlendState(blend));
    device.SetDepthState(device.CreateDepthState(depth));
    device.SetRasterState(device.CreateRasterState(raster));

    GpuProgramCreationOutput output;
    GpuProgram* program = device.CreateGpuProgram(4, kTappedProgram, output);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    GpuProgram* programs[kShaderStageCount] = {program};
    const GpuProgramParameters* parameters[kShaderStageCount] = {output.FindParameters()};
    // 2x2 RGBA8 texels, bilinear and clamped; one 4x4 block of compressed texels, which no
    // framebuffer takes for reading, point-sampled and repeated.
    const int32_t mainTexture = device.CreateTextureID();
    device.UploadTexture2D(mainTexture, 2, kSampleTexels, sizeof kSampleTexels, 2, 2, 4, 1, 0, 0, 0);
    device.SetTextureParams(mainTexture, 2, 1, 1, 0, 0.0f, false, 0, 2);
    const uint8_t block[8] = {};
    const int32_t detailTexture = device.CreateTextureID();
    device.UploadTexture2D(detailTexture, 2, block, sizeof block, 4, 4, 45, 1, 0, 0, 0);
    device.SetTextureParams(detailTexture, 2, 0, 0, 0, 0.0f, false, 0, 2);
    auto unitOf = [&](const char* name) {
        for (const auto& t : parameters[0]->GetTextureParams())
            if (t.name == ShaderPropertyID::GetID(name)) return int(t.index);
        ADD_FAILURE() << name;
        return 0;
    };
    ValueStreamBuilder values(*parameters[0]);
    const uint8_t* streams[kShaderStageCount] = {values.Value("_Color", {0.25f, 0.5f, 0.75f, 1.0f})
                                                     .Texture(mainTexture, unitOf("_MainTex"))
                                                     .Texture(detailTexture, unitOf("_DetailTex"))
                                                     .Finish()};
    device.SetShadersThreadable(programs, parameters, streams);

    const float corners[4][3] = {{0, 0, 0.5f}, {1, 0, 0.5f}, {1, 1, 0.5f}, {0, 1, 0.5f}};
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    VertexBuffer* vertexBuffer = device.CreateVertexBuffer();
    IndexBuffer* indexBuffer = device.CreateIndexBuffer();
    device.UpdateBuffer(vertexBuffer, 0, 0, sizeof corners, corners, 0);
    device.UpdateBuffer(indexBuffer, 0, 0, sizeof indices, indices, 0);
    VertexChannelLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    Matrix4x4f identity, world;
    identity.SetIdentity();
    world.SetIdentity();
    world.Get(0, 3) = 2;
    world.Get(1, 3) = 3;
    device.SetViewMatrix(identity);
    device.SetProjectionMatrix(identity);
    device.SetWorldMatrix(world);
    const VertexStreamSource stream = {vertexBuffer, 12};
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    // The device's program names the draw's programs.
    const GLuint glProgram = GLuint(static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram());
    tap.nameProgram = [&](GLuint current, DrawRecord& record) {
        record.shader = current == glProgram ? "Test/Tapped" : "another program";
        record.pass = 2;
        record.keywords = "FOG_ON";
    };
    device.DrawBuffers(indexBuffer, &stream, 1, &range, 1, declaration, 1u << kShaderChannelVertex);
    // A clear after the draw is an entry of its own.
    device.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0.75f, 0.5f, 0.25f, 1.0f), 1.0f, 0);
    device.DeleteBuffer(vertexBuffer);
    device.DeleteBuffer(indexBuffer);
    device.DestroyGpuProgram(program);
    device.DeleteTexture(mainTexture);
    device.DeleteTexture(detailTexture);
    SetGfxDevice(nullptr);

    ASSERT_EQ(tap.records.size(), 2u);
    const DrawRecord& r = tap.records[0];
    ASSERT_EQ(r.decodeFault, "");
    EXPECT_EQ(r.shader, "Test/Tapped");
    EXPECT_EQ(r.pass, 2);
    EXPECT_EQ(r.keywords, "FOG_ON");
    EXPECT_EQ(r.clearInPass, 0u);
    EXPECT_EQ(r.targetWidth, kMainSurfaceWidth);
    EXPECT_EQ(r.targetHeight, kMainSurfaceHeight);
    EXPECT_TRUE(r.backBuffer);
    EXPECT_TRUE(r.cleared);
    EXPECT_EQ(std::vector<float>(r.clearColor, r.clearColor + 4), (std::vector<float>{0.125f, 0.25f, 0.5f, 1.0f}));
    EXPECT_TRUE(r.depthCleared);
    EXPECT_EQ(r.clearDepth, 0.75f);
    EXPECT_TRUE(r.stencilCleared);
    EXPECT_EQ(r.clearStencil, 5);
    EXPECT_EQ(r.primitive, kPrimitiveTriangles);

    std::vector<float> positions;
    for (int index : indices)
        positions.insert(positions.end(), {corners[index][0], corners[index][1], corners[index][2], 1.0f});
    ASSERT_EQ(r.channels.count(kShaderChannelVertex), 1u);
    EXPECT_EQ(r.channels.at(kShaderChannelVertex), positions);
    ASSERT_EQ(r.channels.count(kShaderChannelColor), 1u) << "the program reads the colour the mesh lacks";
    // GL's current value for an attribute without an array, (0, 0, 0, 1) for every vertex.
    std::vector<float> unset;
    for (size_t v = 0; v < 6; ++v) unset.insert(unset.end(), {0, 0, 0, 1});
    EXPECT_EQ(r.channels.at(kShaderChannelColor), unset);
    EXPECT_EQ(r.absentChannels, std::set<int>{kShaderChannelColor});

    EXPECT_EQ(r.properties.at("_Color"), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    // The identity projection with GL's clip depth kept, times the translation; column by column.
    const std::vector<float> mvp = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 0, 1};
    EXPECT_EQ(r.properties.at("glstate_matrix_mvp"), mvp);

    ExpectSampleBlendDepthCull(r);
    EXPECT_EQ(r.viewport, RectT<int>(10, 0, 60, 30));

    ASSERT_EQ(r.textures.size(), 2u);
    const DrawRecordTexture& main = r.textures.at("_MainTex");
    ExpectSampleTexture(main);
    const DrawRecordTexture& detail = r.textures.at("_DetailTex");
    EXPECT_EQ(detail.width, 4);
    EXPECT_EQ(detail.format, "ETC2 RGB8");
    EXPECT_FALSE(detail.texelsRead);
    EXPECT_EQ(detail.filter, 0);
    EXPECT_EQ(detail.wrapU, 0);
    EXPECT_EQ(UnreadDrawRecordTextures(r), "_DetailTex");

    ExpectSampleStencil(r);

    const DrawRecord& clear = tap.records[1];
    EXPECT_EQ(clear.decodeFault, "");
    EXPECT_EQ(clear.clearInPass, 3u) << "colour and depth";
    EXPECT_EQ(std::vector<float>(clear.clearInPassColor, clear.clearInPassColor + 4),
              (std::vector<float>{0.75f, 0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(clear.targetWidth, kMainSurfaceWidth);
    EXPECT_TRUE(clear.backBuffer);
    EXPECT_TRUE(clear.cleared) << "in the pass the first clear began";
}
} // namespace
