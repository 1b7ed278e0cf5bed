#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/ImmediateMode.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/GLESDeviceSurfaces.h"

// The immediate-mode shapes drawn on Mesa in a flat colour with identity matrices, so clip space is
// the viewport: the silhouettes read back are computed from the shapes' corners.
namespace
{
const char* const kFlatImmediateProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 c;
void main() { c = vec4(1.0, 1.0, 0.0, 1.0); }
#endif
)";

bool IsShapeColour(GfxDeviceGLES& device, int x, int y)
{
    uint8_t bytes[4] = {};
    EXPECT_TRUE(device.CaptureScreenshot(x, y, 1, 1, bytes));
    return bytes[0] == 255 && bytes[1] == 255 && bytes[2] == 0;
}
} // namespace

TEST(MesaGLESImmediateMode, ShapeSilhouettesThroughEitherVertexPath)
{
    GLESDeviceSurfaces mesa;
    if (mesa.device == nullptr) GTEST_SKIP() << "no GL context on this machine";
    GfxDeviceGLES& device = *mesa.device;
    SetGfxDevice(&device);
    const GraphicsCaps saved = GetGraphicsCaps();
    const int width = kMainSurfaceWidth, height = kMainSurfaceHeight;

    GpuProgramCreationOutput output;
    GpuProgram* program = device.CreateGpuProgram(4, kFlatImmediateProgram, output);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());

    for (bool dynamicVBO : {true, false})
    {
        SCOPED_TRACE(dynamicVBO ? "dynamic VBO" : "own vertex buffer");
        // The state takes the capabilities when it is made.
        device.ReleaseImmediateMode();
        GetGraphicsCaps().useDynamicVBOForImmediate = dynamicVBO;
        device.BeginFrame();
        device.SetViewport(RectT<int>(0, 0, width, height));
        device.SetRasterState(device.CreateRasterState(GfxRasterState{0, 0, 0.0f}));
        GpuProgram* programs[kShaderStageCount] = {program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {output.FindParameters()};
        device.SetShadersThreadable(programs, parameters, nullptr);
        Matrix4x4f identity;
        device.SetViewMatrix(identity);
        device.SetProjectionMatrix(identity);
        device.SetWorldMatrix(identity);

        // The cube of half-size 0.5 covers pixels [w/4, 3w/4) x [h/4, 3h/4).
        device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        device.ImmediateShape(0.0f, 0.0f, 0.0f, 0.5f, 0);
        const int x0 = width / 4, x1 = 3 * width / 4, y0 = height / 4, y1 = 3 * height / 4;
        struct Probe
        {
            int x, y;
            bool inside;
        };
        const Probe cubeProbes[] = {
            {x0, y0, true},          {x1 - 1, y1 - 1, true},   {width / 2, height / 2, true},
            {x0 - 1, height / 2, false}, {x1, height / 2, false}, {width / 2, y0 - 1, false},
            {width / 2, y1, false},  {1, 1, false},
        };
        for (const Probe& probe : cubeProbes)
            EXPECT_EQ(IsShapeColour(device, probe.x, probe.y), probe.inside) << "cube " << probe.x << "," << probe.y;

        // Seen along z the dodecahedron's outline is the decagon of its two middle rings: corners
        // at radius 0.982 x 1.258408 x size, every 36 degrees from the x axis.
        device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        const float size = 0.6f;
        device.ImmediateShape(0.0f, 0.0f, 0.0f, size, 1);
        const float outer = 0.982f * 1.258408f * size;
        const float inner = outer * std::cos(3.14159265f / 10.0f);
        for (int step = 0; step < 20; ++step)
        {
            const float angle = float(step) * 3.14159265f / 10.0f;
            for (const auto& [radius, inside] : {std::pair<float, bool>{inner - 0.03f, true}, {outer + 0.03f, false}})
            {
                const int x = int(std::floor((1.0f + radius * std::cos(angle)) * 0.5f * float(width)));
                const int y = int(std::floor((1.0f + radius * std::sin(angle)) * 0.5f * float(height)));
                EXPECT_EQ(IsShapeColour(device, x, y), inside) << "dodecahedron " << x << "," << y;
            }
        }
        EXPECT_TRUE(IsShapeColour(device, width / 2, height / 2));
        device.EndFrame();
    }
    GetGraphicsCaps() = saved;
    device.DestroyGpuProgram(program);
    SetGfxDevice(nullptr);
}
