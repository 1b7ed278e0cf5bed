// Hostile shader text: the scanner must end every token stream without reading past its copy,
// and leave no state behind for the next scan.
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Shaders/ShaderLangLexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShaderErrors errors;
    StackAllocator strings(1024, kMemShader, "FuzzLexerStrings");
    ShaderLangStartScan(reinterpret_cast<const char*>(data), size, &errors, &strings);
    // Every token consumes at least one byte, so the stream is bounded by the text.
    for (size_t i = 0; i <= size; ++i)
    {
        ShaderLangTokenValue value;
        if (ShaderLangNextToken(&value) == kTokEnd) break;
        ShaderLangFreeText(value.text);
    }
    ShaderLangEndScan();
    if (!strings.IsEmpty() || strings.GetOverflowBytes() != 0) __builtin_trap();
    return 0;
}
