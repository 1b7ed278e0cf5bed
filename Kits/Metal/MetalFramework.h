#pragma once
#include <memory>
#include <string>

#include "Kits/Metal/NSObject.h"

// The Metal framework as the program finds it at run time: a bundle at its system path, loaded into
// the process, whose classes are reached by name and whose functions the dynamic loader finds in
// the global symbol scope while it is loaded.
namespace mtl
{
inline constexpr const char* kMetalFrameworkPath = "/System/Library/Frameworks/Metal.framework";

class FrameworkBundle : public NSObject
{
public:
    // The framework's bundle at its path, unless the framework is withdrawn; nil for other paths.
    static std::shared_ptr<FrameworkBundle> bundleWithPath(const std::string& path);

    bool load();
    void unload();
    bool isLoaded() const { return m_Loaded; }
    // A framework class by name (loading the bundle, as the platform does); nil for a name the
    // framework lacks or a withdrawn class.
    Class classNamed(const std::string& name);

private:
    bool m_Loaded = false;
};
using FrameworkBundleRef = std::shared_ptr<FrameworkBundle>;

// The dynamic loader's lookup by name in the program's global scope: the framework's functions
// ("MTLCreateSystemDefaultDevice") while some bundle of it is loaded, else null.
void* LookupGlobalSymbol(const char* name);

// ResetMetalKit's: the framework's image leaves the process whatever its bundles' loads.
void UnloadMetalFrameworkImage();
} // namespace mtl
