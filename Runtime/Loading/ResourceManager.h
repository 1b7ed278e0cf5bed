#pragma once
#include <functional>
#include <map>
#include <unordered_set>
#include <vector>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/SerializedMap.h"

// A listed resource and the objects that must be loaded with it.
struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>> m_Dependencies;

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
};

// The table of assets that scripts fetch by path at run time, written by the build into the
// global managers file: resource path (lower case) to object, and for each listed object what
// must load with it. Filled by one read and not changed afterwards.
class ResourceManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ResourceManager, GlobalGameManager, 147, "ResourceManager")

    // Keys order bytewise; equal keys keep the order they were read in.
    typedef std::multimap<EngineString, PPtr<Object>> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    explicit ResourceManager(MemoryLabel label) : GlobalGameManager(label) {}

    bool BooleanClassQuery() const override { return true; }
    DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The entries whose key is the path with 'A'-'Z' lower-cased; nothing else of the path changes.
    Range GetPathRange(const char* path) const;
    Range GetAllResources() const { return Range(m_Container.begin(), m_Container.end()); }

    // Loads everything the listed object needs, transitively: scripts in a first pass, then all.
    void PreloadDependencies(int instanceID);
    // Appends the object and everything it needs, depth-first in record order, skipping what the
    // list already holds. The list is checked through a set, so collecting n objects costs O(n)
    // lookups; pass the same set to several calls that fill one list.
    void CollectDependencies(int instanceID, dynamic_array<int>& list);
    void CollectDependencies(int instanceID, dynamic_array<int>& list, std::unordered_set<int>& listed);

    // The first dependency record of the object (records are sorted by object), or null.
    const ResourceManager_Dependency* FindDependencies(int instanceID) const;

    // Test and tool access to the raw tables; SortDependentAssets restores the lookup order.
    Container& GetContainer() { return m_Container; }
    std::vector<ResourceManager_Dependency>& GetDependentAssets() { return m_DependentAssets; }
    void SortDependentAssets();

private:
    enum PreloadMode
    {
        kPreloadScriptsOnly,
        kPreloadAll
    };
    void PreloadDependencies(int instanceID, PreloadMode mode);

    std::vector<ResourceManager_Dependency> m_DependentAssets;
    Container m_Container;
};

// The manager in global slot 12, or null when none is loaded.
ResourceManager* GetResourceManager();

template <class TransferFunction> void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);

    // The map goes through its stored form; starting from the current entries keeps them when a
    // stored layout lacks the field.
    SerializedMap<EngineString, PPtr<Object>> container;
    container.reserve(m_Container.size());
    for (const auto& entry : m_Container)
        container.push_back({entry.first, entry.second});
    transfer.Transfer(container, "m_Container");
    if constexpr (TransferFunction::IsReading())
    {
        m_Container.clear();
        for (const auto& entry : container)
            m_Container.emplace(entry.first, entry.second);
    }
    else if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        auto stored = container.begin();
        for (auto& entry : m_Container)
            entry.second = (stored++)->second;
    }

    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    if constexpr (TransferFunction::IsReading())
        SortDependentAssets();
    else if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
        SortDependentAssets(); // remapped identifiers change the lookup order
}
