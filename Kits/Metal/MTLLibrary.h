#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Kits/Metal/MetalSourceDeclarations.h"
#include "Kits/Metal/NSError.h"
#include "Kits/Metal/NSObject.h"

// Libraries compiled from Metal shading-language source (MTLDevice::newLibraryWithSource) and the
// functions in them. The kit runs no shader: a function is its declaration, what a pipeline and a
// draw need to know of what it reads.
namespace mtl
{
class MTLFunction : public NSObject
{
public:
    explicit MTLFunction(MTLFunctionDeclaration declaration) : m_Declaration(std::move(declaration)) {}

    const std::string& name() const { return m_Declaration.name; }
    MTLFunctionType functionType() const { return m_Declaration.type; }
    const std::vector<uint32_t>& attributes() const { return m_Declaration.attributes; }
    const std::vector<uint32_t>& buffers() const { return m_Declaration.buffers; }
    const std::vector<uint32_t>& textures() const { return m_Declaration.textures; }
    const std::vector<uint32_t>& samplers() const { return m_Declaration.samplers; }
    std::string label;

private:
    MTLFunctionDeclaration m_Declaration;
};
using MTLFunctionRef = std::shared_ptr<MTLFunction>;

class MTLLibrary : public NSObject
{
public:
    explicit MTLLibrary(std::vector<MTLFunctionDeclaration> functions) : m_Functions(std::move(functions)) {}

    std::vector<std::string> functionNames() const;
    // A new function object each call; nil for a name the library lacks.
    MTLFunctionRef newFunctionWithName(const std::string& name) const;
    std::string label;

private:
    std::vector<MTLFunctionDeclaration> m_Functions;
};
using MTLLibraryRef = std::shared_ptr<MTLLibrary>;

// Compile options; the kit has none to honour.
class MTLCompileOptions : public NSObject
{
};

// newLibraryWithSource:options:error:'s answer: a library and no error, a library with an error
// listing the warnings ("Compilation succeeded with warnings"), or no library and an error
// listing the errors ("Compilation failed").
MTLLibraryRef NewMTLLibraryWithSource(const std::string& source, NSErrorRef* error);
} // namespace mtl
