#include "Kits/Qorvax/Runtime.h"

#include "Kits/Qorvax/HeapInternal.h"

#include <map>
#include <memory>
#include <mutex>

namespace qorvax
{

class Domain
{
public:
    explicit Domain(std::string name) : m_Name(std::move(name)) {}
    const std::string& GetName() const { return m_Name; }

private:
    std::string m_Name;
};

void RegisterCoreClasses();

namespace
{

struct Registry
{
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<Image>> images;
    std::map<std::string, std::unique_ptr<Assembly>> assemblies;
    std::map<std::string, AssemblyClassDeclarer> definitions;
    std::unique_ptr<Domain> rootDomain;
    std::string rootDomainName = "Qorvax Domain";
    RuntimeOptions options;
    std::string metadataFolder;
    int option = 1;
    bool initialized = false;
};

Registry& GetRegistry()
{
    static Registry* registry = new Registry();
    return *registry;
}

} // namespace

void SetRuntimeOption(int value)
{
    GetRegistry().option = value;
}

int GetRuntimeOption()
{
    return GetRegistry().option;
}

void SetCommandLine(int argc, const char* const* argv)
{
    GetRegistry().options.argc = argc;
    GetRegistry().options.argv = argv;
}

void SetFolders(const std::string& configFolder, const std::string& dataFolder)
{
    Registry& r = GetRegistry();
    r.options.configFolder = configFolder;
    r.options.dataFolder = dataFolder;
    r.metadataFolder = dataFolder + "/Metadata";
}

const std::string& GetMetadataFolder()
{
    return GetRegistry().metadataFolder;
}

const RuntimeOptions& GetOptions()
{
    return GetRegistry().options;
}

void Initialize(const std::string& rootDomainName, const std::string&, const RuntimeOptions& options)
{
    Registry& r = GetRegistry();
    if (r.initialized)
        return;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.rootDomainName = rootDomainName;
        int argc = r.options.argc;
        const char* const* argv = r.options.argv;
        std::string config = r.options.configFolder, data = r.options.dataFolder;
        r.options = options;
        if (!options.argc)
        {
            r.options.argc = argc;
            r.options.argv = argv;
        }
        if (options.configFolder.empty())
            r.options.configFolder = config;
        if (options.dataFolder.empty())
            r.options.dataFolder = data;
        else
            r.metadataFolder = options.dataFolder + "/Metadata";
    }
    SetCollectionThreshold(r.options.collectionThreshold);
    RegisterThread(GetRootDomain());
    RegisterCoreClasses();
    StartFinalizerThread();
    r.initialized = true;
}

bool IsInitialized()
{
    return GetRegistry().initialized;
}

void Shutdown()
{
    Registry& r = GetRegistry();
    if (!r.initialized)
        return;
    WaitForPendingFinalizers();
    StopFinalizerThread();
    UnregisterThread(CurrentRecord());
    r.initialized = false;
}

Domain* GetRootDomain()
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.rootDomain)
        r.rootDomain = std::make_unique<Domain>(r.rootDomainName);
    return r.rootDomain.get();
}

const std::string& GetDomainName(Domain* domain)
{
    return domain->GetName();
}

Image* GetOrCreateImage(const std::string& name)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto& image = r.images[name];
    if (!image)
    {
        image = std::make_unique<Image>(name);
        r.assemblies[name] = std::make_unique<Assembly>(Assembly{name, image.get()});
    }
    return image.get();
}

void RegisterAssemblyDefinition(const std::string& name, AssemblyClassDeclarer declareClasses)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.definitions[name] = declareClasses;
}

Assembly* AssemblyOpen(Domain*, const std::string& name)
{
    Registry& r = GetRegistry();
    AssemblyClassDeclarer declare = nullptr;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        for (const std::string& candidate : {name, name + ".dll", name + ".exe"})
        {
            auto it = r.definitions.find(candidate);
            if (it != r.definitions.end())
            {
                declare = it->second;
                break;
            }
        }
    }
    // Declaring builds classes, which takes the registry's lock itself; declaring twice is harmless.
    if (declare)
        declare();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const std::string& candidate : {name, name + ".dll", name + ".exe"})
    {
        auto it = r.assemblies.find(candidate);
        if (it != r.assemblies.end())
            return it->second.get();
    }
    return nullptr;
}

Image* AssemblyGetImage(Assembly* assembly)
{
    return assembly ? assembly->image : nullptr;
}

Image* GetCorlibImage()
{
    return GetOrCreateImage("mscorlib.dll");
}

const std::string& ImageGetName(Image* image)
{
    return image->GetName();
}

Class* FindClass(Image* image, const std::string& nameSpace, const std::string& name)
{
    if (!image)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(detail::ClassBuildMutex());
    return image->FindClass(nameSpace, name);
}

Class* FindClassAnywhere(const std::string& nameSpace, const std::string& name)
{
    Registry& r = GetRegistry();
    std::vector<Image*> images;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        for (auto& [imageName, image] : r.images)
            images.push_back(image.get());
    }
    for (Image* image : images)
        if (Class* k = FindClass(image, nameSpace, name))
            return k;
    return nullptr;
}

} // namespace qorvax
