#pragma once
#include <cstdint>
#include <string>

#include "Runtime/GraphicsDevice/OpenGLES/GLContextLevel.h"

class GLApiGLES;

enum { kGLShaderStageCount = 6, kBuiltinUniformNameCount = 22 };

// Stages 0 vertex, 1 tessellation control, 2 tessellation evaluation, 3 geometry, 4 fragment,
// 5 compute; -1 for a GL type of none of them.
uint32_t GetGLShaderType(int stage);
int GetShaderStageForGLType(uint32_t glType);
const char* GetShaderStageName(int stage);

int32_t CompileGLShader(GLApiGLES& api, int stage, const char* source);
// On failure prints the report, deletes the shader and sets its name to -1.
bool CheckShaderCompiled(GLApiGLES& api, int32_t& shader);
void DeleteGLShader(GLApiGLES& api, int32_t& shader);
int32_t CreateGLProgram(GLApiGLES& api, int32_t vs, int32_t tcs, int32_t tes, int32_t gs, int32_t fs);
int32_t CreateComputeGLProgram(GLApiGLES& api, int32_t cs);
void LinkGLProgram(GLApiGLES& api, int32_t program);
// On failure logs the driver's message and deletes the program (unbinding it when current).
bool CheckProgramLinked(GLApiGLES& api, int32_t& program);
void DeleteGLProgram(GLApiGLES& api, int32_t& program);
void UseGLProgram(GLApiGLES& api, int32_t program, bool hasTessellation);

// Legacy GLSL names of converted shaders and the engine built-in each stands for.
struct BuiltinUniformNameGLES
{
    std::string glslName;
    std::string engineName;
};
const BuiltinUniformNameGLES* GetBuiltinUniformNamesGLES();
// Null when the name is not one of them.
const char* FindBuiltinUniformForGLSLName(const char* glslName);

// The full-screen copy program's sources. alphaMode 0 writes opaque colour, 1 keeps alpha.
struct BlitShaderSources
{
    std::string vertex;
    std::string fragment;
};
BlitShaderSources MakeBlitShaderSources(GLContextLevel level, int alphaMode, bool srgb);
