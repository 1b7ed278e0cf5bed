#include "Runtime/GraphicsDevice/OpenGLES/ShadersGLES.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"

namespace
{
constexpr uint32_t kStageTypes[kGLShaderStageCount] = {
    GL_VERTEX_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
    GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER,
};
constexpr const char* kStageNames[kGLShaderStageCount] = {
    "vertex shader", "tessellation control shader", "tessellation evaluation shader",
    "geometry evaluation shader", "fragment evaluation shader", "compute evaluation shader",
};

std::vector<BuiltinUniformNameGLES> MakeBuiltinUniformNames()
{
    std::vector<BuiltinUniformNameGLES> names = {
        {"gl_ProjectionMatrix", "glstate_matrix_projection"},
        {"gl_ModelViewProjectionMatrix", "glstate_matrix_mvp"},
        {"gl_ModelViewMatrixTranspose", "glstate_matrix_transpose_modelview0"},
        {"gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0"},
        {"gl_ModelViewMatrix", "glstate_matrix_modelview0"},
    };
    const char* fields[4][2] = {
        {"diffuse", "tovra_LightColor"}, {"position", "tovra_LightPosition"},
        {"spotDirection", "tovra_SpotDirection"}, {"atten", "tovra_LightAtten"},
    };
    for (const auto& field : fields)
        for (int light = 0; light < 4; ++light)
            names.push_back({"_glesLightSource[" + std::to_string(light) + "]." + field[0],
                             field[1] + std::to_string(light)});
    names.push_back({"_glesLightModel.ambient", "glstate_lightmodel_ambient"});
    return names;
}
} // namespace

uint32_t GetGLShaderType(int stage)
{
    return stage >= 0 && stage < kGLShaderStageCount ? kStageTypes[stage] : 0;
}

int GetShaderStageForGLType(uint32_t glType)
{
    for (int stage = 0; stage < kGLShaderStageCount; ++stage)
        if (kStageTypes[stage] == glType)
            return stage;
    return -1;
}

const char* GetShaderStageName(int stage)
{
    return stage >= 0 && stage < kGLShaderStageCount ? kStageNames[stage] : "";
}

int32_t CompileGLShader(GLApiGLES& api, int stage, const char* source)
{
    const GLuint shader = api.glCreateShader(GetGLShaderType(stage));
    api.glShaderSource(shader, 1, &source, nullptr);
    api.glCompileShader(shader);
    return int32_t(shader);
}

bool CheckShaderCompiled(GLApiGLES& api, int32_t& shader)
{
    GLint status = 0;
    api.glGetShaderiv(GLuint(shader), GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;

    GLint logLength = 0;
    api.glGetShaderiv(GLuint(shader), GL_INFO_LOG_LENGTH, &logLength);
    if (logLength <= 0)
        ErrorString("GLSL compilation failed, no infolog provided");
    else
    {
        std::vector<char> log(size_t(logLength) + 1, '\0');
        api.glGetShaderInfoLog(GLuint(shader), logLength, nullptr, log.data());
        GLint sourceLength = 0;
        api.glGetShaderiv(GLuint(shader), GL_SHADER_SOURCE_LENGTH, &sourceLength);
        if (sourceLength > 0)
        {
            std::vector<char> source(size_t(sourceLength) + 1, '\0');
            api.glGetShaderSource(GLuint(shader), sourceLength, nullptr, source.data());
            GLint type = 0;
            api.glGetShaderiv(GLuint(shader), GL_SHADER_TYPE, &type);
            ConsolePrintf("-------- Shader compilation failed\n");
            ConsolePrintLines(source.data(), 1023);
            ConsolePrintf("-------- failed compiling:\n");
            ConsolePrintLines(GetShaderStageName(GetShaderStageForGLType(uint32_t(type))), 1023);
        }
        // The driver's own words are what locate the fault.
        ConsolePrintLines(log.data(), 1023);
    }
    api.glDeleteShader(GLuint(shader));
    shader = -1;
    return false;
}

void DeleteGLShader(GLApiGLES& api, int32_t& shader)
{
    if (shader != 0 && shader != -1)
        api.glDeleteShader(GLuint(shader));
    shader = -1;
}

int32_t CreateGLProgram(GLApiGLES& api, int32_t vs, int32_t tcs, int32_t tes, int32_t gs, int32_t fs)
{
    const GLuint program = api.glCreateProgram();
    for (int32_t shader : {vs, tcs, tes, gs, fs})
        if (shader != 0 && shader != -1)
            api.glAttachShader(program, GLuint(shader));
    return int32_t(program);
}

int32_t CreateComputeGLProgram(GLApiGLES& api, int32_t cs)
{
    const GLuint program = api.glCreateProgram();
    api.glAttachShader(program, GLuint(cs));
    api.glLinkProgram(program);
    return int32_t(program);
}

void LinkGLProgram(GLApiGLES& api, int32_t program)
{
    api.glLinkProgram(GLuint(program));
}

bool CheckProgramLinked(GLApiGLES& api, int32_t& program)
{
    GLint status = 0;
    api.glGetProgramiv(GLuint(program), GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    GLint logLength = 0;
    api.glGetProgramiv(GLuint(program), GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0)
    {
        std::vector<char> log(size_t(logLength) + 1, '\0');
        api.glGetProgramInfoLog(GLuint(program), logLength, nullptr, log.data());
        const std::string message = std::string("-------- GLSL link error: ") + log.data() + "\n\n";
        ErrorString(message.c_str());
    }
    else
        ErrorString("-------- GLSL link failed, no info log provided.");
    DeleteGLProgram(api, program);
    return false;
}

void DeleteGLProgram(GLApiGLES& api, int32_t& program)
{
    if (program == 0 || program == -1)
        return;
    if (api.cache.program == program)
    {
        api.glUseProgram(0);
        api.cache.program = 0;
        api.cache.programHasTessellation = false;
    }
    api.glDeleteProgram(GLuint(program));
    program = -1;
}

void UseGLProgram(GLApiGLES& api, int32_t program, bool hasTessellation)
{
    if (!api.cacheValid || api.cache.program != program)
        api.glUseProgram(GLuint(program));
    api.cache.program = program;
    api.cache.programHasTessellation = hasTessellation;
}

const BuiltinUniformNameGLES* GetBuiltinUniformNamesGLES()
{
    static const std::vector<BuiltinUniformNameGLES> names = MakeBuiltinUniformNames();
    return names.data();
}

const char* FindBuiltinUniformForGLSLName(const char* glslName)
{
    const BuiltinUniformNameGLES* names = GetBuiltinUniformNamesGLES();
    for (int i = 0; i < kBuiltinUniformNameCount; ++i)
        if (names[i].glslName == glslName)
            return names[i].engineName.c_str();
    return nullptr;
}

BlitShaderSources MakeBlitShaderSources(GLContextLevel level, int alphaMode, bool srgb)
{
    const char* version = IsGLES3Level(level) ? "#version 300 es" : level == kGLLevelES2 ? "" : "#version 150";
    const char* defines = level == kGLLevelES2
        ? "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT varying\n"
          "#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n"
        : "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n"
          "#define DECLARE_FRAG_COLOR out vec4 fragColor\n#define FRAG_COLOR fragColor\n#define SAMPLE_TEXTURE_2D texture\n";
    const char* convert = srgb ? "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - "
                                 "vec3(0.055), step(vec3(0.003130), c));\n}\n"
                               : "";
    const char* output = srgb ? (alphaMode == 1 ? "vec4(LinearToSRGB(c.rgb), c.a)" : "vec4(LinearToSRGB(c.rgb), 1.0)")
                              : (alphaMode == 1 ? "c" : "vec4(c.rgb, 1.0)");
    const std::string head = std::string(version) + "\n" + defines + "\n";
    BlitShaderSources sources;
    sources.vertex = head + "precision highp float;\nATTRIBUTE_IN vec4 vertex;\nuniform vec4 uvOffsetAndScale;\n"
                            "VARYING_OUT vec2 texCoord;\nvoid main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
                            "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n";
    sources.fragment = head + "precision mediump float;\nVARYING_IN vec2 texCoord;\n#ifdef DECLARE_FRAG_COLOR\n"
                              "    DECLARE_FRAG_COLOR;\n#endif\nuniform sampler2D tex;\n" + convert +
                       "void main()\n{\n    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    FRAG_COLOR = " + output +
                       ";\n}\n";
    return sources;
}
