#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <string>
#include <vector>

#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Shaders/CompiledSubProgramWriter.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderAssetWriter.h"
#include "Runtime/Shaders/Tests/GlslPassShaderSource.h"

// Passes applied for real: tools-written shaders on the OpenGL ES device over Mesa. The device has
// no general draw call yet, so the quads are drawn with GL directly once the pass is applied.
namespace
{
using namespace ShaderLang;

// The OpenGL ES device, recording the pass-related calls it receives before carrying them out.
class PassOrderGLESDevice : public GfxDeviceGLES
{
public:
    void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const uint8_t* const* values) override
    {
        calls.push_back("SetShadersThreadable");
        GfxDeviceGLES::SetShadersThreadable(programs, parameters, values);
    }
    void SetBlendState(const DeviceBlendState* state) override
    {
        calls.push_back("SetBlendState");
        GfxDeviceGLES::SetBlendState(state);
    }
    void SetDepthState(const DeviceDepthState* state) override
    {
        calls.push_back("SetDepthState");
        GfxDeviceGLES::SetDepthState(state);
    }
    void SetRasterState(const DeviceRasterState* state) override
    {
        calls.push_back("SetRasterState");
        GfxDeviceGLES::SetRasterState(state);
    }
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override
    {
        calls.push_back("SetStencilState " + std::to_string(stencilRef));
        GfxDeviceGLES::SetStencilState(state, stencilRef);
    }
    std::vector<std::string> calls;
};

int QuietMesaPassConsole(int, const char*, va_list)
{
    return 0;
}

// A colour from a uniform on whatever the vertices cover; position as given (clip space).
const char kColourProgram[] = "#ifdef VERTEX\n"
                              "attribute vec4 _glesVertex;\n"
                              "void main() { gl_Position = _glesVertex; }\n"
                              "#endif\n"
                              "#ifdef FRAGMENT\n"
                              "uniform lowp vec4 _Color;\n"
                              "void main() { gl_FragColor = _Color; }\n"
                              "#endif\n";
const char kMagentaProgram[] = "#ifdef VERTEX\n"
                               "attribute vec4 _glesVertex;\n"
                               "void main() { gl_Position = _glesVertex; }\n"
                               "#endif\n"
                               "#ifdef FRAGMENT\n"
                               "void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n"
                               "#endif\n";

ShaderAssetSource MesaPassShader(const std::string& name, const std::string& state, const char* program)
{
    return GlslPassShader(name, state, program);
}

struct MesaPixel
{
    int r, g, b, a;
};

class PassOnMesaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        SetConsoleCallback(&QuietMesaPassConsole);
        device = NewObjectWithLabel<PassOrderGLESDevice>(kMemGfxDevice);
        if (!device->Init(kGLLevelES31AEP))
        {
            DeleteObjectWithLabel(device, kMemGfxDevice);
            device = nullptr;
            SKIP_WITHOUT_GL_CONTEXT() << "no GL context on this machine";
        }
        SetGfxDevice(device);
        device->BeginFrame();
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }
    void TearDown() override
    {
        for (auto it = shaders.rbegin(); it != shaders.rend(); ++it)
            if (*it != errorShader) Object::DeleteObjectNow(*it);
        Shader::CleanupShaderAsset();
        if (errorShader != nullptr)
        {
            Shader::SetErrorShader(nullptr);
            Object::DeleteObjectNow(errorShader);
        }
        if (device != nullptr)
        {
            SetGfxDevice(nullptr);
            DeleteObjectWithLabel(device, kMemGfxDevice);
        }
        ShutdownShellRendering();
        SetConsoleCallback(nullptr);
    }

    // Writes the shader's stored form and loads it back, as a player reads a tools-written file.
    Shader* Load(const ShaderAssetSource& source)
    {
        Shader* shader = LoadGlslPassShader(source);
        EXPECT_NE(shader, nullptr);
        if (shader != nullptr) shaders.push_back(shader);
        return shader;
    }

    // Applies the shader's first pass with the colour, then draws the triangles (x, y, z each).
    void Draw(Shader* shader, const ColorRGBAf& colour, const std::vector<float>& xyz)
    {
        ShaderPropertySheet material(kMemMaterial);
        material.SetVector(ShaderPropertyID::GetID("_Color"),
                           Vector4f(colour.r, colour.g, colour.b, colour.a));
        RuntimeShader* runtime = shader->GetRuntimeShader();
        ASSERT_NE(runtime, nullptr);
        Pass* pass = runtime->subShaders[size_t(runtime->activeSubShader)]->passes[0];
        pass->ApplyPass(0, &material, context, shader);

        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        ASSERT_NE(program, 0);
        const GLint location = glGetAttribLocation(GLuint(program), "_glesVertex");
        ASSERT_GE(location, 0);
        std::vector<float> vertices;
        for (size_t i = 0; i < xyz.size(); i += 3)
            vertices.insert(vertices.end(), {xyz[i], xyz[i + 1], xyz[i + 2], 1.0f});
        GLuint vao = 0, vbo = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(GLuint(location));
        glVertexAttribPointer(GLuint(location), 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size() / 4));
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
    }

    MesaPixel At(int x, int y)
    {
        uint8_t rgba[4] = {};
        EXPECT_TRUE(device->CaptureScreenshot(x, y, 1, 1, rgba));
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    PassOrderGLESDevice* device = nullptr;
    PassRenderContext context;
    std::vector<Shader*> shaders;
    Shader* errorShader = nullptr;
};

// Two triangles covering x0..x1, y0..y1 at depth z; clockwise on screen (the engine's front
// faces) unless asked otherwise.
std::vector<float> Quad(float x0, float x1, float y0, float y1, float z, bool clockwise = true)
{
    if (clockwise) return {x0, y0, z, x0, y1, z, x1, y1, z, x0, y0, z, x1, y1, z, x1, y0, z};
    return {x0, y0, z, x1, y0, z, x1, y1, z, x0, y0, z, x1, y1, z, x0, y1, z};
}

std::vector<float> Join(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void ExpectPixel(const MesaPixel& p, int r, int g, int b, const char* where)
{
    SCOPED_TRACE(where);
    EXPECT_NEAR(p.r, r, 1);
    EXPECT_NEAR(p.g, g, 1);
    EXPECT_NEAR(p.b, b, 1);
}

const int kLeftX = kMainSurfaceWidth / 4, kRightX = kMainSurfaceWidth * 3 / 4, kMidY = kMainSurfaceHeight / 2;
} // namespace

TEST_F(PassOnMesaTest, OverlappingQuadsShowBlendAndDepthTest)
{
    Shader* opaque = Load(MesaPassShader("Opaque", "ZWrite On ZTest LEqual Cull Off", kColourProgram));
    Shader* blended = Load(MesaPassShader(
        "Blended", "Blend SrcAlpha OneMinusSrcAlpha ZWrite Off ZTest LEqual Cull Off Stencil { Ref 2 }",
        kColourProgram));
    ASSERT_TRUE(opaque->IsSupported());
    ASSERT_TRUE(blended->IsSupported());

    // Red in the left half at depth 0.5; then half-transparent blue over everything at 0.8, behind
    // the red: the depth test keeps the red, the right half blends blue over the black clear.
    Draw(opaque, ColorRGBAf(1, 0, 0, 1), Quad(-1, 0, -1, 1, 0.0f));
    device->calls.clear();
    Draw(blended, ColorRGBAf(0, 0, 1, 0.5f), Quad(-1, 1, -1, 1, 0.6f));
    EXPECT_EQ(device->calls,
              (std::vector<std::string>{"SetShadersThreadable", "SetBlendState", "SetDepthState",
                                        "SetRasterState", "SetStencilState 2"}));
    ExpectPixel(At(kLeftX, kMidY), 255, 0, 0, "left: blue rejected by depth");
    ExpectPixel(At(kRightX, kMidY), 0, 0, 128, "right: 0.5 blue + 0.5 black");

    // In front of the red, the same blue blends with it.
    Draw(blended, ColorRGBAf(0, 0, 1, 0.5f), Quad(-1, 1, -1, 1, -0.5f));
    ExpectPixel(At(kLeftX, kMidY), 128, 0, 128, "left: 0.5 blue + 0.5 red");
    ExpectPixel(At(kRightX, kMidY), 0, 0, 191, "right: 0.5 blue + 0.5 earlier blue");
}

TEST_F(PassOnMesaTest, CullModeDecidesWhichWindingDraws)
{
    const struct
    {
        const char* cull;
        bool clockwiseDrawn, counterClockwiseDrawn;
    } cases[] = {{"Cull Back", true, false}, {"Cull Front", false, true}, {"Cull Off", true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cull);
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        Shader* shader = Load(MesaPassShader(std::string("Cull") + c.cull,
                                             std::string("ZTest Always ") + c.cull, kColourProgram));
        ASSERT_TRUE(shader->IsSupported());
        Draw(shader, ColorRGBAf(0, 1, 0, 1), Join(Quad(-1, 0, -1, 1, 0, true), Quad(0, 1, -1, 1, 0, false)));
        ExpectPixel(At(kLeftX, kMidY), 0, c.clockwiseDrawn ? 255 : 0, 0, "clockwise half");
        ExpectPixel(At(kRightX, kMidY), 0, c.counterClockwiseDrawn ? 255 : 0, 0, "counter-clockwise half");
    }
}

TEST_F(PassOnMesaTest, UnsupportedShaderDrawsTheErrorShadersColour)
{
    errorShader = Load(MesaPassShader("Hidden/InternalErrorShader", "", kMagentaProgram));
    ASSERT_TRUE(errorShader->IsSupported());
    Shader::SetErrorShader(errorShader);

    // A blend the device cannot do (a logical operation) leaves the shader without a pass.
    Shader* unsupported = Load(MesaPassShader("Logical", "BlendOp LogicalXor", kColourProgram));
    EXPECT_FALSE(unsupported->IsSupported());
    EXPECT_EQ(unsupported->GetRuntimeShader(), Shader::GetErrorRuntimeShader());
    Draw(unsupported, ColorRGBAf(0, 1, 0, 1), Quad(-1, 1, -1, 1, 0));
    ExpectPixel(At(kLeftX, kMidY), 255, 0, 255, "error colour");
}
