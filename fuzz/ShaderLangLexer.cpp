// Hostile shader text: the scanner must end every token stream without reading past its copy,
// and leave no state behind for the next scan.
#include <cstddef>
#include <cstdint>

#include "Runtime/Shaders/ShaderLangLexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShaderErrors errors;
    ShaderLangStartScan(reinterpret_cast<const char*>(data), size, &errors);
    ShaderLangTokenValue value;
    // Every token consumes at least one byte, so the stream is bounded by the text.
    for (size_t i = 0; i <= size && ShaderLangNextToken(&value) != kTokEnd; ++i)
        ;
    ShaderLangEndScan();
    return 0;
}
