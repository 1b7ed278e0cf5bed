#pragma once
#include <string>
#include <vector>

#include "Runtime/Objects/PPtr.h"

class Shader;

// The shader a fallback, use-pass or dependency names, parsed. Mode 1 (baked shaders) searches
// only the dependency list; mode 0 searches it, then every loaded shader, and records the shader
// it finds in the list.
Shader* FindShaderForReference(const std::string& name, std::vector<PPtr<Shader>>& dependencies, int mode);
