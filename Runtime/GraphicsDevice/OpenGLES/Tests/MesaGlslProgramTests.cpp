#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Kits/EAGL/EAGLContext.h"
#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DebugGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GlslProgramBindingGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/ValueStreamBuilder.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Materials/ShaderPropertySheet.h"

// GLSL programs built, linked and reflected by Mesa's real driver, headless.
namespace
{
int SilentConsole(int, const char*, va_list)
{
    return 0;
}

struct GlslMesaContext
{
    std::unique_ptr<eagl::EAGLContext> context;
    GraphicsCaps caps;
    std::unique_ptr<GLApiGLES> api;
    GLContextLevel level = 0;

    GlslMesaContext(eagl::EAGLRenderingAPI contextApi, GLContextLevel requested)
    {
        context = eagl::EAGLContext::initWithAPI(contextApi);
        if (context == nullptr || !eagl::EAGLContext::setCurrentContext(context.get())) return;
        SetConsoleCallback(SilentConsole);
        api = std::make_unique<GLApiGLES>(caps);
        level = requested;
        api->InitGLApi(level);
        SetConsoleCallback(nullptr);
    }
    ~GlslMesaContext()
    {
        api.reset();
        eagl::EAGLContext::setCurrentContext(nullptr);
    }
    GLint Location(const GlslGpuProgramGLES& program, const char* name) const
    {
        return api->glGetUniformLocation(GLuint(program.GetGLProgram()), name);
    }
};

std::string& MoreSamplersConsole()
{
    static std::string text;
    return text;
}

#define REQUIRE_GLSL_CONTEXT(gl)                                                                             \
    if ((gl).api == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no such context on this machine";

const GpuProgramParameters::ValueParameter*
FindValue(const dynamic_array<GpuProgramParameters::ValueParameter>& list, const char* name)
{
    for (const auto& parameter : list)
        if (parameter.name == ShaderPropertyID::GetID(name)) return &parameter;
    return nullptr;
}

const char* const kReflectedProgram = R"(#version 300 es
precision highp float;
precision highp int;
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Mat4;
uniform mat3 _Mat3;
uniform vec4 c[120];
uniform ivec3 _IntVec;
uniform bvec2 _BoolVec;
layout(std140) uniform PerDraw
{
    vec4 _BlockVec;
    float _BlockFloat;
    mat4 _BlockMat;
};
out vec4 v;
void main()
{
    vec4 p = _Mat4 * _glesVertex + vec4(_Mat3 * _glesNormal, 0.0) + c[gl_VertexID % 120];
    p += vec4(vec3(_IntVec), _BoolVec.x ? 1.0 : 0.0) + _BlockVec * _BlockFloat + _BlockMat[1];
    v = _glesMultiTexCoord0;
    gl_Position = p;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _Tex2D;
uniform samplerCube _TexCube;
uniform highp sampler2DShadow _Shadow;
uniform float _Scale;
in vec4 v;
out vec4 color;
void main()
{
    color = texture(_Tex2D, v.xy) + texture(_TexCube, v.xyz) + vec4(texture(_Shadow, v.xyz)) * _Scale;
}
#endif
)";

TEST(MesaGlslProgram, ReflectionFieldByField)
{
    GlslMesaContext gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_GLSL_CONTEXT(gl);
    LogCapture log;
    GpuProgramCreationOutput output;
    GlslGpuProgramGLES program(*gl.api, kReflectedProgram, output);
    ASSERT_TRUE(program.IsSupported());
    ASSERT_GT(program.GetGLProgram(), 0);
    EXPECT_TRUE(program.HasStage(GlslGpuProgramGLES::kStageVertex));
    EXPECT_TRUE(program.HasStage(GlslGpuProgramGLES::kStageFragment));
    EXPECT_FALSE(program.HasStage(GlslGpuProgramGLES::kStageGeometry));
    EXPECT_EQ(gl.api->cache.program, program.GetGLProgram()) << "made current while reflected";
    EXPECT_EQ(log.Count("GLSL: array sizes larger than 99 not supported"), 1);

    const GpuProgramParameters& parameters = *output.FindParameters();
    EXPECT_TRUE(parameters.IsReady());
    const GLuint glProgram = GLuint(program.GetGLProgram());

    // The uniform block: its size as GL has it, binding = block index, std140 offsets.
    ASSERT_EQ(parameters.GetConstantBuffers().size(), 1u);
    const GpuProgramParameters::ConstantBuffer& block = parameters.GetConstantBuffers()[0];
    EXPECT_EQ(block.name, ShaderPropertyID::GetID("PerDraw"));
    EXPECT_EQ(block.size, 96);
    EXPECT_EQ(block.bindIndex, 0);
    GLint binding = -1;
    gl.api->glGetActiveUniformBlockiv(glProgram, 0, GL_UNIFORM_BLOCK_BINDING, &binding);
    EXPECT_EQ(binding, 0);
    struct BlockField
    {
        const char* name;
        int index;
        int columns;
        bool isMatrix;
    };
    for (const BlockField& field :
         {BlockField{"_BlockVec", 0, 4, false}, BlockField{"_BlockFloat", 16, 1, false},
          BlockField{"_BlockMat", 32, 4, true}})
    {
        const auto* parameter = FindValue(block.valueParams, field.name);
        ASSERT_NE(parameter, nullptr) << field.name;
        EXPECT_EQ(parameter->index, field.index) << field.name;
        EXPECT_EQ(parameter->colCount, field.columns) << field.name;
        EXPECT_EQ(parameter->isMatrix, field.isMatrix) << field.name;
    }

    // Uniforms outside the block: kind, base type, columns, rows and the location GL gives.
    struct Field
    {
        const char* name;
        const char* glslName;
        int dataType;
        int rows;
        int columns;
        bool isMatrix;
    };
    const Field fields[] = {
        {"_Mat4", "_Mat4", 0, 4, 4, true},      {"_Mat3", "_Mat3", 0, 3, 3, true},
        {"_IntVec", "_IntVec", 1, 1, 3, false}, {"_BoolVec", "_BoolVec", 2, 1, 2, false},
        {"_Scale", "_Scale", 0, 1, 1, false},   {"c", "c", 0, 1, 0, false},
        {"c0", "c[0]", 0, 1, 4, false},         {"c9", "c[9]", 0, 1, 4, false},
        {"c98", "c[98]", 0, 1, 4, false},
    };
    const auto& values = parameters.GetValueParams();
    for (const Field& field : fields)
    {
        const auto* parameter = FindValue(values, field.name);
        ASSERT_NE(parameter, nullptr) << field.name;
        EXPECT_EQ(parameter->index, gl.Location(program, field.glslName)) << field.name;
        EXPECT_NE(parameter->index, -1) << field.name;
        EXPECT_EQ(parameter->dataType, field.dataType) << field.name;
        EXPECT_EQ(parameter->rowCount, field.rows) << field.name;
        EXPECT_EQ(parameter->colCount, field.columns) << field.name;
        EXPECT_EQ(parameter->isMatrix, field.isMatrix) << field.name;
        EXPECT_EQ(parameter->arraySize, 1) << field.name;
    }
    EXPECT_EQ(FindValue(values, "c99"), nullptr) << "arrays stop at 99 elements";
    EXPECT_EQ(values.size(), 5u + 1u + 99u);

    // Samplers: the next unit each, set in the program; shadow samplers are 2D.
    const std::map<std::string, int> dimensions = {{"_Tex2D", 2}, {"_TexCube", 4}, {"_Shadow", 2}};
    ASSERT_EQ(parameters.GetTextureParams().size(), 3u);
    std::set<int> units;
    for (const auto& texture : parameters.GetTextureParams())
    {
        const std::string name = ShaderPropertyID::GetName(texture.name);
        ASSERT_EQ(dimensions.count(name), 1u) << name;
        EXPECT_EQ(texture.dimension, dimensions.at(name)) << name;
        GLint unit = -1;
        gl.api->glGetUniformiv(glProgram, gl.Location(program, name.c_str()), &unit);
        EXPECT_EQ(unit, texture.index) << name;
        units.insert(texture.index);
    }
    EXPECT_EQ(units, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(parameters.GetBufferParams().empty());

    // Attributes bound by the table before linking, and the channels that feed them.
    EXPECT_EQ(gl.api->glGetAttribLocation(glProgram, "_glesVertex"), 0);
    EXPECT_EQ(gl.api->glGetAttribLocation(glProgram, "_glesNormal"), 2);
    EXPECT_EQ(gl.api->glGetAttribLocation(glProgram, "_glesMultiTexCoord0"), 3);
    const ChannelAssigns& channels = *output.FindChannelAssigns();
    EXPECT_EQ(channels.targetMask, (1u << 0) | (1u << 2) | (1u << 4));
    EXPECT_EQ(channels.GetChannelForSlot(2), kShaderChannelNormal);
    EXPECT_EQ(channels.GetChannelForSlot(4), kShaderChannelTexCoord0);

    // The cache covers every location of a single scalar or vector.
    int highest = -1;
    for (const auto& parameter : values)
        if (!parameter.isMatrix) highest = std::max(highest, parameter.index);
    EXPECT_EQ(program.GetUniformCacheSlotCount(), highest + 1);
}

const char* const kStorageProgram = R"(#version 310 es
#ifdef VERTEX
in vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
layout(std430, binding = 2) buffer _Data { uint values[]; };
layout(binding = 1, offset = 4) uniform atomic_uint _Data_counter;
layout(binding = 0, offset = 0) uniform atomic_uint _Lonely_counter;
layout(rgba8, binding = 3) uniform highp writeonly image2D _Target;
out vec4 c;
void main()
{
    uint i = atomicCounterIncrement(_Data_counter) + atomicCounterIncrement(_Lonely_counter);
    values[i] = i;
    imageStore(_Target, ivec2(0), vec4(1.0));
    c = vec4(1.0);
}
#endif
)";

TEST(MesaGlslProgram, StorageBlocksCountersAndImagesAtES31)
{
    GlslMesaContext gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES31);
    REQUIRE_GLSL_CONTEXT(gl);
    if (!gl.caps.hasComputeShader) GTEST_SKIP() << "no compute-level features";
    GfxDevice* saved = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    GpuProgramCreationOutput output;
    GlslGpuProgramGLES program(*gl.api, kStorageProgram, output);
    SetGfxDevice(saved);
    ASSERT_TRUE(program.IsSupported());
    const GpuProgramParameters& parameters = *output.FindParameters();

    // Storage blocks sit at their binding with the counter of their name; other counters follow.
    const auto& buffers = parameters.GetBufferParams();
    ASSERT_EQ(buffers.size(), 4u);
    EXPECT_EQ(buffers[0].name.index, -1);
    EXPECT_EQ(buffers[1].name.index, -1);
    EXPECT_EQ(buffers[2].name, ShaderPropertyID::GetID("_Data"));
    EXPECT_EQ(buffers[2].index, 2);
    EXPECT_EQ(buffers[2].value0, 1);
    EXPECT_EQ(buffers[2].value1, 4);
    EXPECT_EQ(buffers[3].name, ShaderPropertyID::GetID("_Lonely"));
    EXPECT_EQ(buffers[3].index, -1);
    EXPECT_EQ(buffers[3].value0, 0);
    EXPECT_EQ(buffers[3].value1, 0);

    ASSERT_EQ(parameters.GetImageParams().size(), 1u);
    EXPECT_EQ(parameters.GetImageParams()[0].name, ShaderPropertyID::GetID("_Target"));
    EXPECT_EQ(parameters.GetImageParams()[0].unit, 3);
    EXPECT_TRUE(parameters.GetValueParams().empty());
    EXPECT_TRUE(parameters.GetTextureParams().empty());
}

TEST(MesaGlslProgram, MoreSamplersThanUnitsLeavesTheProgramUnsupported)
{
    GlslMesaContext gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_GLSL_CONTEXT(gl);
    gl.caps.maxTextureUnits = 2;
    SetConsoleCallback(
        [](int, const char* format, va_list args)
        {
            char buffer[512];
            vsnprintf(buffer, sizeof buffer, format, args);
            MoreSamplersConsole() += buffer;
            return 0;
        });
    MoreSamplersConsole().clear();
    GpuProgramCreationOutput output;
    output.shaderName = "Custom/ManySamplers";
    LogCapture log;
    GlslGpuProgramGLES program(*gl.api, kReflectedProgram, output);
    SetConsoleCallback(nullptr);
    EXPECT_FALSE(program.IsSupported());
    EXPECT_GT(program.GetGLProgram(), 0) << "the GL program stays";
    EXPECT_EQ(output.FindParameters()->GetTextureParams().size(), 3u);
    EXPECT_NE(MoreSamplersConsole().find(
                  "Warning: Shader 'Custom/ManySamplers' exceeds the number of texture image "
                  "units, marking as unsupported.\n"),
              std::string::npos);
}

const char* const kTangentProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
in vec4 _glesMultiTexCoord2;
in vec4 _glesTANGENT;
out vec4 v;
void main() { v = _glesMultiTexCoord0 + _glesMultiTexCoord1 + _glesMultiTexCoord2 + _glesTANGENT; gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
in vec4 v;
out vec4 color;
void main() { color = v; }
#endif
)";

TEST(MesaGlslProgram, AttributeLocationsAndTheTangent)
{
    GlslMesaContext gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_GLSL_CONTEXT(gl);
    GpuProgramCreationOutput output;
    GlslGpuProgramGLES program(*gl.api, kTangentProgram, output);
    ASSERT_TRUE(program.IsSupported());
    const GLuint glProgram = GLuint(program.GetGLProgram());
    const std::pair<const char*, int> expected[] = {{"_glesVertex", 0},
                                                    {"_glesMultiTexCoord0", 3},
                                                    {"_glesMultiTexCoord1", 4},
                                                    {"_glesMultiTexCoord2", 5},
                                                    {"_glesTANGENT", 6}};
    for (const auto& [name, location] : expected)
        EXPECT_EQ(gl.api->glGetAttribLocation(glProgram, name), location) << name;
    // Texture coordinates 0-2 feed components 4-6, so the tangent takes component 7.
    EXPECT_EQ(output.FindChannelAssigns()->GetChannelForSlot(7), kShaderChannelTangent);

    // With fewer attributes than the table needs, no program is built.
    LogCapture log;
    gl.caps.maxVertexAttribs = 4;
    GpuProgramCreationOutput refusedOutput;
    GlslGpuProgramGLES refused(*gl.api, kTangentProgram, refusedOutput);
    EXPECT_FALSE(refused.IsSupported());
    EXPECT_LE(refused.GetGLProgram(), 0);
    EXPECT_EQ(log.Count("Shader uses too many vertex attributes for this platform"), 1);
}

TEST(MesaGlslProgram, LinkFailureLeavesTheProgramUnsupported)
{
    GlslMesaContext gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_GLSL_CONTEXT(gl);
    SetConsoleCallback(SilentConsole);
    GpuProgramCreationOutput output;
    // The fragment stage reads a varying the vertex stage never writes.
    GlslGpuProgramGLES program(
        *gl.api,
        "#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\nvoid main() { gl_Position = "
        "_glesVertex; }\n#endif\n#ifdef FRAGMENT\nprecision mediump float;\nin vec4 missing;\n"
        "out vec4 c;\nvoid main() { c = missing; }\n#endif\n",
        output);
    SetConsoleCallback(nullptr);
    EXPECT_FALSE(program.IsSupported());
    EXPECT_EQ(program.GetGLProgram(), -1);
}

const char* const kGeometryProgram = R"(#version 320 es
#ifdef VERTEX
in vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef GEOMETRY
layout(%s) in;
layout(points, max_vertices = 1) out;
void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 c;
void main() { c = vec4(1.0); }
#endif
)";

const char* const kTessellationProgram = R"(#version 320 es
#ifdef VERTEX
in vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef HULL
layout(vertices = 3) out;
void main()
{
    gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
    gl_TessLevelInner[0] = 1.0;
    gl_TessLevelOuter[0] = 1.0;
    gl_TessLevelOuter[1] = 1.0;
    gl_TessLevelOuter[2] = 1.0;
}
#endif
#ifdef DOMAIN
layout(triangles) in;
void main() { gl_Position = gl_in[0].gl_Position * gl_TessCoord.x + gl_in[1].gl_Position * gl_TessCoord.y + gl_in[2].gl_Position * gl_TessCoord.z; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 c;
void main() { c = vec4(1.0); }
#endif
)";

TEST(MesaGlslProgram, GeometryAndHullStagesAtTheExtensionPackLevel)
{
    GlslMesaContext gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES31AEP);
    REQUIRE_GLSL_CONTEXT(gl);
    if (gl.level != kGLLevelES31AEP || !gl.caps.hasGeometryShader || !gl.caps.hasTessellationShader)
        GTEST_SKIP() << "the driver offers no geometry and tessellation stages";

    const std::pair<const char*, int> inputs[] = {{"points", 5}, {"lines", 3}, {"triangles", 0}};
    for (const auto& [input, topology] : inputs)
    {
        char text[2048];
        std::snprintf(text, sizeof text, kGeometryProgram, input);
        GpuProgramCreationOutput output;
        GlslGpuProgramGLES program(*gl.api, text, output);
        EXPECT_TRUE(program.IsSupported()) << input;
        EXPECT_TRUE(program.HasStage(GlslGpuProgramGLES::kStageGeometry)) << input;
        EXPECT_EQ(program.GetGeometryInputTopology(), topology) << input;
    }

    LogCapture log;
    SetConsoleCallback(SilentConsole);
    char text[2048];
    std::snprintf(text, sizeof text, kGeometryProgram, "lines_adjacency");
    GpuProgramCreationOutput adjacencyOutput;
    GlslGpuProgramGLES adjacency(*gl.api, text, adjacencyOutput);
    SetConsoleCallback(nullptr);
    EXPECT_FALSE(adjacency.IsSupported());
    EXPECT_EQ(adjacency.GetGLProgram(), -1);
    EXPECT_EQ(log.Count("GLSL shader program has a geometry shader with unsupported primitive input type"),
              1);

    GpuProgramCreationOutput output;
    GlslGpuProgramGLES tessellated(*gl.api, kTessellationProgram, output);
    ASSERT_TRUE(tessellated.IsSupported());
    EXPECT_TRUE(tessellated.HasStage(GlslGpuProgramGLES::kStageHull));
    EXPECT_TRUE(tessellated.HasStage(GlslGpuProgramGLES::kStageDomain));
    EXPECT_EQ(tessellated.GetPatchVertexCount(), 3);
    EXPECT_EQ(gl.api->cache.patchVertices, 3);
}

// Counts uploads and forwards them to the driver.
struct UniformUploadCounts
{
    int vector4 = 0, integer1 = 0, matrix4 = 0, matrix3 = 0;
    decltype(GLFunctionsGLES::glUniform4fv) uniform4fv = nullptr;
    decltype(GLFunctionsGLES::glUniform1iv) uniform1iv = nullptr;
    decltype(GLFunctionsGLES::glUniformMatrix4fv) uniformMatrix4fv = nullptr;
    decltype(GLFunctionsGLES::glUniformMatrix3fv) uniformMatrix3fv = nullptr;
};
UniformUploadCounts g_UniformUploads;

void GL_APIENTRY CountUniform4fv(GLint location, GLsizei count, const GLfloat* values)
{
    ++g_UniformUploads.vector4;
    g_UniformUploads.uniform4fv(location, count, values);
}
void GL_APIENTRY CountUniform1iv(GLint location, GLsizei count, const GLint* values)
{
    ++g_UniformUploads.integer1;
    g_UniformUploads.uniform1iv(location, count, values);
}
void GL_APIENTRY CountUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                       const GLfloat* values)
{
    ++g_UniformUploads.matrix4;
    g_UniformUploads.uniformMatrix4fv(location, count, transpose, values);
}
void GL_APIENTRY CountUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose,
                                       const GLfloat* values)
{
    ++g_UniformUploads.matrix3;
    g_UniformUploads.uniformMatrix3fv(location, count, transpose, values);
}

const char* const kCachedProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform vec4 _Color;
uniform int _Count;
uniform mat4 _Matrix;
uniform mat3 _Rotation;
out vec4 v;
void main() { v = _Color * float(_Count) + vec4(_Rotation * _glesVertex.xyz, 1.0); gl_Position = _Matrix * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 v;
out vec4 c;
void main() { c = v; }
#endif
)";

TEST(MesaGlslProgram, UniformCacheSkipsUnchangedValues)
{
    GlslMesaContext gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_GLSL_CONTEXT(gl);
    GpuProgramCreationOutput output;
    GlslGpuProgramGLES program(*gl.api, kCachedProgram, output);
    ASSERT_TRUE(program.IsSupported());
    const GpuProgramParameters& parameters = *output.FindParameters();

    g_UniformUploads = UniformUploadCounts();
    g_UniformUploads.uniform4fv = gl.api->glUniform4fv;
    g_UniformUploads.uniform1iv = gl.api->glUniform1iv;
    g_UniformUploads.uniformMatrix4fv = gl.api->glUniformMatrix4fv;
    g_UniformUploads.uniformMatrix3fv = gl.api->glUniformMatrix3fv;
    gl.api->glUniform4fv = CountUniform4fv;
    gl.api->glUniform1iv = CountUniform1iv;
    gl.api->glUniformMatrix4fv = CountUniformMatrix4fv;
    gl.api->glUniformMatrix3fv = CountUniformMatrix3fv;

    const float matrix[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
    const std::initializer_list<float> matrixValue = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
    ValueStreamBuilder first(parameters);
    const uint8_t* stream = first.Value("_Color", {0.25f, 0.5f, 0.75f, 1.0f})
                                .Value("_Count", {2.7f})
                                .Value("_Matrix", matrixValue)
                                .Value("_Rotation", {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1})
                                .Finish();
    ApplyGlslProgram(program, parameters, stream);
    ApplyGlslProgram(program, parameters, stream);
    EXPECT_EQ(g_UniformUploads.vector4, 1) << "the same float4 uploads once";
    EXPECT_EQ(g_UniformUploads.integer1, 1);
    EXPECT_EQ(g_UniformUploads.matrix4, 1) << "so does the same matrix";
    EXPECT_EQ(g_UniformUploads.matrix3, 1);

    const GLuint glProgram = GLuint(program.GetGLProgram());
    GLint count = 0;
    gl.api->glGetUniformiv(glProgram, gl.Location(program, "_Count"), &count);
    EXPECT_EQ(count, 2) << "2.7 reaches an int uniform as 2";
    float color[4] = {};
    ::glGetUniformfv(glProgram, gl.Location(program, "_Color"), color);
    EXPECT_EQ(color[2], 0.75f);
    float readMatrix[16] = {};
    ::glGetUniformfv(glProgram, gl.Location(program, "_Matrix"), readMatrix);
    EXPECT_EQ(std::memcmp(readMatrix, matrix, sizeof(matrix)), 0);
    float rotation[9] = {};
    ::glGetUniformfv(glProgram, gl.Location(program, "_Rotation"), rotation);
    const float upperLeft[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(std::memcmp(rotation, upperLeft, sizeof(upperLeft)), 0);

    // A changed component uploads again, of a vector and of a matrix.
    ValueStreamBuilder second(parameters);
    std::initializer_list<float> moved = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 8, 1};
    ApplyGlslProgram(program, parameters,
                     second.Value("_Color", {0.25f, 0.5f, 0.75f, 0.5f}).Value("_Matrix", moved).Finish());
    EXPECT_EQ(g_UniformUploads.vector4, 2);
    EXPECT_EQ(g_UniformUploads.matrix4, 2);

    gl.api->glUniform4fv = g_UniformUploads.uniform4fv;
    gl.api->glUniform1iv = g_UniformUploads.uniform1iv;
    gl.api->glUniformMatrix4fv = g_UniformUploads.uniformMatrix4fv;
    gl.api->glUniformMatrix3fv = g_UniformUploads.uniformMatrix3fv;
}

const char* const kBoundProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 c;
void main() { c = _Color * texture(_MainTex, vec2(0.5)); }
#endif
)";

TEST(MesaGlslProgram, DeviceBindingOperations)
{
    GlslMesaContext gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_GLSL_CONTEXT(gl);
    GfxDevice* saved = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    GlslProgramBindingGLES binding(device);

    GpuProgramCreationOutput output;
    GlslGpuProgramGLES* program = new GlslGpuProgramGLES(*gl.api, kBoundProgram, output);
    ASSERT_TRUE(program->IsSupported());
    GpuProgram* programs[kShaderStageCount] = {program};
    const GpuProgramParameters* parameters[kShaderStageCount] = {output.FindParameters()};
    gl.api->glUseProgram(0);
    gl.api->cache.program = 0;
    binding.SetShadersThreadable(programs, parameters, nullptr);
    EXPECT_EQ(binding.GetCurrentProgram(), program);
    EXPECT_EQ(gl.api->cache.program, program->GetGLProgram());
    GLint used = 0;
    gl.api->glGetIntegerv(GL_CURRENT_PROGRAM, &used);
    EXPECT_EQ(used, program->GetGLProgram());
    EXPECT_EQ(device.GetBuiltinMatrixSlots(kShaderStageVertex),
              &output.FindParameters()->GetBuiltinMatrixSlots());
    EXPECT_TRUE(binding.IsShaderActive(kShaderStageVertex));
    EXPECT_TRUE(binding.IsShaderActive(kShaderStageFragment));
    EXPECT_FALSE(binding.IsShaderActive(kShaderStageGeometry));

    // A per-draw sheet reaches the uniforms and the device's texture binding.
    ShaderPropertySheet sheet(kMemMaterial);
    sheet.SetVector(ShaderPropertyID::GetID("_Color"), Vector4f(0.5f, 0.25f, 1.0f, 1.0f));
    sheet.SetTextureFromID(ShaderPropertyID::GetID("_MainTex"), 123, 2);
    device.ClearCalls();
    binding.SetShaderPropertiesCopied(sheet);
    float color[4] = {};
    ::glGetUniformfv(GLuint(program->GetGLProgram()), gl.Location(*program, "_Color"), color);
    EXPECT_EQ(color[1], 0.25f);
    EXPECT_EQ(device.GetCalls(), (std::vector<std::string>{"SetTextures 0 123:0"}));

    if (gl.caps.hasDebugLabel)
    {
        binding.SetGpuProgramName(program, "Custom/Bound");
        char label[64] = {};
        GetObjectLabel(*gl.api, 2, GLuint(program->GetGLProgram()), sizeof label, nullptr, label);
        EXPECT_STREQ(label, "Custom/Bound");
    }

    binding.DestroyGpuProgram(program);
    EXPECT_EQ(binding.GetCurrentProgram(), nullptr);
    EXPECT_FALSE(binding.IsShaderActive(kShaderStageVertex));
    GpuProgram* none[kShaderStageCount] = {};
    binding.SetShadersThreadable(none, parameters, nullptr);
    EXPECT_EQ(binding.GetCurrentProgram(), nullptr);
    SetGfxDevice(saved);
}
} // namespace
