#pragma once
#include <cstdint>

#include "Runtime/Shaders/GpuProgramParamSet.h"

class Object;

// What the program-blob parser and the shader variant warm-up ask of the shader system (keywords,
// parsed shaders, passes). The shader area installs it; without it no keyword has an index and
// no shader can be warmed up.
class ShaderSystemServices
{
public:
    virtual ~ShaderSystemServices() = default;

    // The global index (0 to 127) of a shader keyword; -1 when it has none.
    virtual int GetShaderKeywordIndex(const char* keyword) = 0;
    virtual ShaderKeywordSet GetGlobalShaderKeywords() = 0;
    virtual void SetGlobalShaderKeywords(const ShaderKeywordSet& keywords) = 0;
    virtual int GetGlobalMaximumShaderLOD() = 0;

    // The shader's parsed data: the subshader count, -1 when the object is no shader or its data
    // is not parsed.
    virtual int GetSubShaderCount(Object& shader) = 0;
    virtual int GetSubShaderLOD(Object& shader, int subShader) = 0;
    virtual int GetPassCount(Object& shader, int subShader) = 0;
    virtual int GetPassType(Object& shader, int subShader, int pass) = 0;
    virtual bool IsPassDisabled(Object& shader, int subShader, int pass) = 0;
    // Applies the pass with the current global keywords; answers the vertex channels it needs.
    virtual uint32_t ApplyPass(Object& shader, int subShader, int pass) = 0;
    // The built-in clear shader ("Internal-Clear.shader") and a shader's active subshader; none
    // and the first for services that do not keep shaders (test doubles).
    virtual Object* GetClearShader() { return nullptr; }
    virtual int GetActiveSubShaderIndex(Object&) { return 0; }
};

void SetShaderSystemServices(ShaderSystemServices* services);
ShaderSystemServices* GetShaderSystemServices();
