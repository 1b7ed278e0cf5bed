#pragma once
#include <utility>
#include <vector>

#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ParserShader.h"
#include "Runtime/Shaders/ShaderPass.h"

class SubProgramBlobSource;

namespace ShaderLang
{
// The render state of a parsed pass as the pass keeps it, with the device states of key 0;
// property-named stencil references join stateProperties.
void BuildPassState(PassState& state, const ParserShaderState& parsed, std::vector<int>& stateProperties);
// A normal pass with its render state, tags and programs; null for a deferred pass on a device
// without deferred shading.
Pass* BuildPass(const ParserPass& parsed, SubProgramBlobSource* shader);
// A grab pass: name, tags and the texture's property id (-1 for the shared grab texture).
Pass* BuildGrabPass(const ParserGrabPass& parsed);
} // namespace ShaderLang
