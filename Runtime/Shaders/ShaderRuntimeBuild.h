#pragma once
#include <utility>
#include <vector>

#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/ParserShader.h"
#include "Runtime/Shaders/ShaderPass.h"

class Shader;
class SubProgramBlobSource;

namespace ShaderLang
{
class RuntimeShader;
class SubShader;

// The render state of a parsed pass as the pass keeps it, with the device states of key 0;
// property-named stencil references join stateProperties.
void BuildPassState(PassState& state, const ParserShaderState& parsed, std::vector<int>& stateProperties);
// A normal pass with its render state, tags and programs; null for a deferred pass on a device
// without deferred shading.
Pass* BuildPass(const ParserPass& parsed, SubProgramBlobSource* shader);
// A grab pass: name, tags and the texture's property id (-1 for the shared grab texture).
Pass* BuildGrabPass(const ParserGrabPass& parsed);
// The sub-shader's passes, use-passes resolved against other shaders; null when a use-pass found
// nothing (the whole sub-shader is dropped).
SubShader* BuildSubShader(const ParserSubShader& parsed, std::vector<PPtr<Shader>>& dependencies, bool baked,
                          ShaderErrors* errors, Shader* shader);
// The runtime shader of a parse tree: default properties, sub-shaders, then the fallback's
// sub-shaders and the dependencies. A shader that is not baked refills its dependency list.
RuntimeShader* BuildRuntimeShader(const ParserShader& tree, std::vector<PPtr<Shader>>& dependencies, bool baked,
                                  ShaderErrors* errors, Shader* shader);
} // namespace ShaderLang
