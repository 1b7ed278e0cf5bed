// Hostile shader text through the whole parser: every parse ends with a tree or null, frees what
// its blocks built, and leaves no block state for the next parse.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Shaders/ShaderLangParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so any over-read lands outside the allocation.
    const std::vector<char> text(data, data + size);
    ShaderErrors errors;
    // The null device keeps every sub-program, so their items are built too.
    delete ShaderLang::ParseShaderText(text.data(), text.size(), 4, &errors);
    if (GetParserStateStackSize() != 0)
        __builtin_trap();
    return 0;
}
