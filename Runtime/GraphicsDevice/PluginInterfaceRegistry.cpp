#include "Runtime/GraphicsDevice/PluginInterfaceRegistry.h"

#include <map>

#include "Runtime/Core/InitCleanup.h"

namespace
{
struct GUIDLess
{
    bool operator()(const PluginInterfaceGUID& a, const PluginInterfaceGUID& b) const
    {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    }
};

typedef std::map<PluginInterfaceGUID, void*, GUIDLess> InterfaceMap;

InterfaceMap* gInterfaces = nullptr;
PluginInterfaces gPublicInterfaces = {};

void* GetInterface(PluginInterfaceGUID guid)
{
    if (gInterfaces == nullptr)
        return nullptr;
    InterfaceMap::const_iterator it = gInterfaces->find(guid);
    return it != gInterfaces->end() ? it->second : nullptr;
}

void RegisterInterface(PluginInterfaceGUID guid, void* pointer)
{
    if (gInterfaces != nullptr)
        gInterfaces->emplace(guid, pointer);
}

void InitRegistry(void*)
{
    InitPluginInterfaceRegistry();
}

void CleanupRegistry(void*)
{
    CleanupPluginInterfaceRegistry();
}

// Before the interfaces that register themselves in it (order 1).
InitCleanupRegistrar gPluginInterfaceRegistrar(&InitRegistry, &CleanupRegistry, 0);
} // namespace

PluginInterfaces* GetPluginInterfaces()
{
    return gInterfaces != nullptr ? &gPublicInterfaces : nullptr;
}

void InitPluginInterfaceRegistry()
{
    if (gInterfaces != nullptr)
        return;
    gInterfaces = new InterfaceMap();
    gPublicInterfaces.GetInterface = &GetInterface;
    gPublicInterfaces.RegisterInterface = &RegisterInterface;
}

void CleanupPluginInterfaceRegistry()
{
    delete gInterfaces;
    gInterfaces = nullptr;
}
