#include "Kits/Metal/MTLLibrary.h"

namespace mtl
{
namespace
{
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}
} // namespace

std::vector<std::string> MTLLibrary::functionNames() const
{
    std::vector<std::string> names;
    for (const MTLFunctionDeclaration& function : m_Functions) names.push_back(function.name);
    return names;
}

MTLFunctionRef MTLLibrary::newFunctionWithName(const std::string& name) const
{
    for (const MTLFunctionDeclaration& function : m_Functions)
        if (function.name == name) return std::make_shared<MTLFunction>(function);
    return nullptr;
}

MTLLibraryRef NewMTLLibraryWithSource(const std::string& source, NSErrorRef* error)
{
    MTLSourceDeclarations read = ReadMetalSourceDeclarations(source.data(), source.size());
    if (error != nullptr) error->reset();
    if (!read.errors.empty())
    {
        std::vector<std::string> all = read.errors;
        all.insert(all.end(), read.warnings.begin(), read.warnings.end());
        if (error != nullptr) *error = std::make_shared<NSError>("Compilation failed", Lines(all));
        return nullptr;
    }
    if (!read.warnings.empty() && error != nullptr)
        *error = std::make_shared<NSError>("Compilation succeeded with warnings", Lines(read.warnings));
    return std::make_shared<MTLLibrary>(std::move(read.functions));
}
} // namespace mtl
