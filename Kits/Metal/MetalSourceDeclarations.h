#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The declarations of Metal shading-language source, as far as a pipeline needs them: each vertex
// or fragment function with the indices it reads. Nothing else of the language is understood: a
// function's body is skipped whole, and preprocessor lines other than #error and #warning are
// ignored (conditionals are not evaluated).
namespace mtl
{
enum MTLFunctionType : uint32_t
{
    MTLFunctionTypeVertex = 1,
    MTLFunctionTypeFragment = 2,
};

struct MTLFunctionDeclaration
{
    std::string name;
    MTLFunctionType type = MTLFunctionTypeVertex;
    // Each sorted, each index once: [[attribute(n)]] (of the function's [[stage_in]] structure or
    // its own parameters), [[buffer(n)]], [[texture(n)]], [[sampler(n)]].
    std::vector<uint32_t> attributes;
    std::vector<uint32_t> buffers;
    std::vector<uint32_t> textures;
    std::vector<uint32_t> samplers;
};

struct MTLSourceDeclarations
{
    std::vector<MTLFunctionDeclaration> functions;
    // As the compiler prints them: "program_source:LINE: error: TEXT" (and "warning:").
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// Errors: a byte beyond ASCII, an #error line, an unterminated comment, string or body, a function
// declaration that does not parse, an index out of its table's range, an unknown [[stage_in]]
// structure, a function defined twice, and source without any vertex or fragment function.
MTLSourceDeclarations ReadMetalSourceDeclarations(const char* text, size_t length);

// Highest index of each argument table.
inline constexpr uint32_t kMTLMaxBufferIndex = 30;
inline constexpr uint32_t kMTLMaxAttributeIndex = 30;
inline constexpr uint32_t kMTLMaxTextureIndex = 30;
inline constexpr uint32_t kMTLMaxSamplerIndex = 15;
} // namespace mtl
