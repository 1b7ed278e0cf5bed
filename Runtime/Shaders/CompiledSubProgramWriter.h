#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Shaders/ParserSubProgram.h"

// The compiled entry of a sub-program record, in the form ReadCompiledSubProgram reads: content
// tools write shader blobs with it.
std::vector<uint8_t> WriteCompiledSubProgram(const ShaderLang::ParserSubProgram& record);
