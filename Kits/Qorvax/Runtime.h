#pragma once
// Runtime start and stop, the root domain, assemblies and images.
#include "Kits/Qorvax/Metadata.h"

#include <string>
#include <vector>

namespace qorvax
{

class Domain;
struct Assembly
{
    std::string name;
    Image* image;
};

struct RuntimeOptions
{
    int argc = 0;
    const char* const* argv = nullptr;
    std::string configFolder;
    std::string dataFolder;                // metadata folder is dataFolder + "/Metadata"
    std::vector<std::string> fileRoots;    // folders File and FileStream may touch
    size_t collectionThreshold = 64 << 20; // bytes allocated before a collection is requested
};

// The option that start-up turns from its default 1 to 0 before initialising.
void SetRuntimeOption(int value);
int GetRuntimeOption();
void SetCommandLine(int argc, const char* const* argv);
void SetFolders(const std::string& configFolder, const std::string& dataFolder);
const std::string& GetMetadataFolder();

// Starts the runtime: registers the core library ("mscorlib.dll"), attaches the calling thread
// and starts the finaliser thread. Safe to call again (no-op when running).
void Initialize(const std::string& rootDomainName, const std::string& version = "v2.0.50727",
                const RuntimeOptions& options = {});
bool IsInitialized();
// Runs pending finalisers, collects everything unreachable and detaches the calling thread.
void Shutdown();

Domain* GetRootDomain();
const std::string& GetDomainName(Domain* domain);
// An assembly linked into the program: opening it declares every class it lists, so that all of
// them are found by name from then on, not only those that code has touched.
typedef void (*AssemblyClassDeclarer)();
void RegisterAssemblyDefinition(const std::string& name, AssemblyClassDeclarer declareClasses);
// "X" finds the assembly "X", else "X.dll", else "X.exe"; null when none is registered.
Assembly* AssemblyOpen(Domain* domain, const std::string& name);
Image* AssemblyGetImage(Assembly* assembly);
Image* GetCorlibImage();
const std::string& ImageGetName(Image* image);
// The image of that name, created when first named by a class declaration.
Image* GetOrCreateImage(const std::string& name);
Class* FindClass(Image* image, const std::string& nameSpace, const std::string& name);
// Searches every image.
Class* FindClassAnywhere(const std::string& nameSpace, const std::string& name);
const RuntimeOptions& GetOptions();

} // namespace qorvax
