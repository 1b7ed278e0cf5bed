#pragma once
#include <string>
#include <vector>

#include "Runtime/Objects/PPtr.h"

class Shader;

// The shader a fallback, use-pass or dependency names, parsed. Mode 1 (baked shaders) searches
// only the dependency list by parsed name (old built-in names accepted); other modes ask the
// shader name map, and mode 0 records the shader it finds in the list once. Built in ScriptMapper.cpp.
Shader* FindShaderForReference(const std::string& name, std::vector<PPtr<Shader>>& dependencies, int mode);
