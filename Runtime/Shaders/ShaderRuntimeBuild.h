#pragma once
#include <utility>
#include <vector>

#include "Runtime/Shaders/ParserShader.h"
#include "Runtime/Shaders/ShaderPass.h"

namespace ShaderLang
{
// The render state of a parsed pass as the pass keeps it; property-named stencil references
// join stateProperties.
void BuildPassState(PassState& state, const ParserShaderState& parsed, std::vector<int>& stateProperties);
// A grab pass: name, tags and the texture's property id (-1 for the shared grab texture).
Pass* BuildGrabPass(const ParserGrabPass& parsed);
} // namespace ShaderLang

// Inserts into an ascending list without duplicates: the position, and whether it inserted.
std::pair<size_t, bool> SortedIntSetInsert(std::vector<int>& list, int value);
