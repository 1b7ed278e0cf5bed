#include "Runtime/Objects/ComponentRequirement.h"

#include <algorithm>
#include <map>
#include <set>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Threads/RecursiveMutex.h"

namespace
{
struct Row
{
    int classID;
    int other;
};

// Renderer, MeshFilter, ParticleSystem, ParticleSystemRenderer, Camera, Light, SpriteRenderer,
// Rigidbody, Collider2D, GUIElement, AudioSource, AudioListener, TextMesh, Collider need a Transform.
const Row kRequired[] = {
    {25, 4},  {33, 4},  {198, 4}, {199, 4}, {20, 4}, {108, 4}, {212, 4},  {54, 4},  {53, 4},
    {133, 4}, {82, 4},  {81, 4},  {102, 4}, {102, 23}, {56, 4}, {124, 20}, {92, 20}, {223, 224},
};

const Row kConflicting[] = {
    {33, 102}, {33, 212}, {102, 33}, {23, 212}, {212, 33}, {212, 23}, {54, 53}, {56, 53}, {53, 54}, {53, 56},
};

const int kAllowMultiple[] = {58, 64, 65, 82, 114, 136, 148};

struct Tables
{
    std::map<int, dynamic_array<int>> required;
    std::map<int, dynamic_array<int>> conflicting;
    std::set<int> allowMultiple;
    dynamic_array<int> empty;
    Tables() : empty(kMemBaseObject) {}
};

void InsertSorted(dynamic_array<int>& set, int value)
{
    int* position = std::lower_bound(set.begin(), set.end(), value);
    if (position != set.end() && *position == value)
        return;
    set.insert(position, value);
}

void FillTable(const Row* rows, size_t count, std::map<int, dynamic_array<int>>& table)
{
    dynamic_array<int> derived(kMemBaseObject);
    for (size_t i = 0; i < count; ++i)
    {
        derived.clear();
        Object::CollectDerivedClassIDs(rows[i].classID, derived, 0);
        if (std::find(derived.begin(), derived.end(), rows[i].classID) == derived.end())
            derived.push_back(rows[i].classID);
        for (int classID : derived)
        {
            auto it = table.find(classID);
            if (it == table.end())
                it = table.emplace(classID, dynamic_array<int>(kMemBaseObject)).first;
            InsertSorted(it->second, rows[i].other);
        }
    }
}

// Built on first use (the class registry must be complete by then) and freed with the engine's
// clean-up, while the allocators they came from still run.
RecursiveMutex gTablesMutex;
Tables* gTables = nullptr;

Tables& GetTables()
{
    RecursiveMutexGuard lock(gTablesMutex);
    if (gTables == nullptr)
    {
        gTables = new Tables;
        FillTable(kRequired, std::size(kRequired), gTables->required);
        FillTable(kConflicting, std::size(kConflicting), gTables->conflicting);
        gTables->allowMultiple.insert(std::begin(kAllowMultiple), std::end(kAllowMultiple));
    }
    return *gTables;
}

InitCleanupRegistrar gTablesRegistrar(nullptr, [](void*) {
    RecursiveMutexGuard lock(gTablesMutex);
    delete gTables;
    gTables = nullptr;
});

const dynamic_array<int>& Lookup(const std::map<int, dynamic_array<int>>& table, int classID)
{
    auto it = table.find(classID);
    return it == table.end() ? GetTables().empty : it->second;
}
} // namespace

const dynamic_array<int>& GetRequiredComponentClasses(int classID)
{
    return Lookup(GetTables().required, classID);
}

const dynamic_array<int>& GetConflictingComponentClasses(int classID)
{
    return Lookup(GetTables().conflicting, classID);
}

bool DoesClassAllowMultiple(int classID)
{
    return GetTables().allowMultiple.count(classID) != 0;
}
