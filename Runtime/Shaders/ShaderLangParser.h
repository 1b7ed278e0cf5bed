#pragma once
#include <cstddef>
#include <string>

#include "Runtime/Shaders/ParserShader.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

namespace ShaderLang
{
// Scans and parses one shader text into a new tree (delete it), or null when the grammar
// stopped. Messages go into errors with their line; an error that did not stop the grammar
// still gives a tree. One parse at a time: the parser state is process-wide.
ParserShader* ParseShaderText(const char* text, size_t length, int rendererKind, ShaderErrors* errors);

// The name of the shader being parsed (or last parsed).
const std::string& GetCurrentShaderName();
void ReleaseCurrentShaderName();
} // namespace ShaderLang

// The stack of render states that the blocks of the text push; empty between parses.
void PushParserState();
void PopParserState();
size_t GetParserStateStackSize();
