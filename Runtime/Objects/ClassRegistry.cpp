#include "Runtime/Objects/ClassRegistry.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/Log.h"

namespace
{
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

typedef std::map<int, ClassRecord, std::less<int>, LabelAllocator<std::pair<const int, ClassRecord>, kMemPermanent>>
    RecordsByID;
typedef std::map<const char*, int, CStringLess> IDsByName;
typedef dynamic_array<uint32_t> BitSet;

struct ClassCallbacks
{
    ClassCallback registerCallback;
    ClassCallback initCallback;
    ClassCallback postInitCallback;
    ClassCallback cleanupCallback;
};
typedef dynamic_array<ClassCallbacks> CallbackTable;

enum : size_t
{
    kDerivationBitCount = size_t(kClassIDCount) * kClassIDCount,
};

IDsByName* gIDsByName = nullptr;
RecordsByID* gRecordsByID = nullptr;
// The records of the identifiers below kClassIDCount by identifier (null: none), so that the
// lookups of every object made or read skip the map's walk; map nodes do not move.
dynamic_array<const ClassRecord*>* gRecordsByIndex = nullptr;
BitSet* gRegisteredBits = nullptr;
BitSet* gDerivationBits = nullptr;
CallbackTable* gCallbackTable = nullptr;

void ResizeBits(BitSet& bits, size_t bitCount)
{
    bits.clear();
    bits.resize_initialized((bitCount + 31) / 32, 0);
}

void SetBit(BitSet& bits, size_t index, bool value)
{
    if (value)
        bits[index >> 5] |= 1u << (index & 31);
    else
        bits[index >> 5] &= ~(1u << (index & 31));
}

bool TestBit(const BitSet* bits, size_t index)
{
    if (bits == nullptr || (index >> 5) >= bits->size())
        return false;
    return ((*bits)[index >> 5] >> (index & 31)) & 1u;
}

template <class T>
void FreeTable(T*& table)
{
    DeleteObjectWithLabel(table, kMemBaseObject);
    table = nullptr;
}
} // namespace

void InitializeClassRegistryTables()
{
    if (gIDsByName == nullptr)
        gIDsByName = NewObjectWithLabel<IDsByName>(kMemBaseObject);
    if (gRecordsByID == nullptr)
        gRecordsByID = NewObjectWithLabel<RecordsByID>(kMemBaseObject);
    if (gRecordsByIndex == nullptr)
    {
        gRecordsByIndex = NewObjectWithLabel<dynamic_array<const ClassRecord*>>(kMemBaseObject, kMemBaseObject);
        gRecordsByIndex->resize_initialized(kClassIDCount, nullptr);
    }
    if (gRegisteredBits == nullptr)
        gRegisteredBits = NewObjectWithLabel<BitSet>(kMemBaseObject, kMemBaseObject);
    if (gDerivationBits == nullptr)
        gDerivationBits = NewObjectWithLabel<BitSet>(kMemBaseObject, kMemBaseObject);
}

void CleanupClassRegistryTables()
{
    FreeTable(gIDsByName);
    FreeTable(gRecordsByID);
    FreeTable(gRecordsByIndex);
    FreeTable(gRegisteredBits);
    FreeTable(gDerivationBits);
}

void Object::InsertClassRecord(int classID, int baseClassID, const char* name, int size, ObjectFactory factory,
                               bool isAbstract)
{
    if (gRecordsByID == nullptr || gRecordsByID->count(classID) != 0)
        return;
    ClassRecord record;
    record.base = baseClassID == -1 ? nullptr : FindClassRecord(baseClassID);
    record.factory = factory;
    record.classID = classID;
    record.className = name;
    record.size = size;
    record.isAbstract = isAbstract;
    const ClassRecord& inserted = gRecordsByID->insert(std::make_pair(classID, record)).first->second;
    if (classID >= 0 && classID < kClassIDCount && gRecordsByIndex != nullptr) (*gRecordsByIndex)[classID] = &inserted;
    gIDsByName->insert(std::make_pair(name, classID));
}

const ClassRecord* Object::FindClassRecord(int classID)
{
    if (gRecordsByID == nullptr)
        return nullptr;
    if (classID >= 0 && classID < kClassIDCount && gRecordsByIndex != nullptr) return (*gRecordsByIndex)[classID];
    RecordsByID::const_iterator found = gRecordsByID->find(classID);
    return found == gRecordsByID->end() ? nullptr : &found->second;
}

const char* Object::GetClassNameForID(int classID)
{
    const ClassRecord* record = FindClassRecord(classID);
    return record ? record->className : "";
}

const char* Object::GetClassName(const Object& object)
{
    return GetClassNameForID(object.GetRegisteredClassID());
}

int Object::GetBaseClassID(int classID)
{
    const ClassRecord* record = FindClassRecord(classID);
    return record && record->base ? record->base->classID : 0;
}

int Object::FindClassIDByName(const char* name)
{
    if (gIDsByName == nullptr || name == nullptr)
        return -1;
    IDsByName::const_iterator found = gIDsByName->find(name);
    return found == gIDsByName->end() ? -1 : found->second;
}

bool Object::IsDerivedFrom(int derivedClassID, int baseClassID)
{
    if (derivedClassID < 0 || baseClassID < 0 || derivedClassID >= kClassIDCount || baseClassID >= kClassIDCount)
        return false;
    return TestBit(gDerivationBits, size_t(baseClassID) + size_t(derivedClassID) * kClassIDCount);
}

void Object::CollectDerivedClassIDs(int baseClassID, dynamic_array<int>& out, int excludeAbstract)
{
    if (gRecordsByID == nullptr)
        return;
    for (const auto& entry : *gRecordsByID)
    {
        if (!IsDerivedFrom(entry.first, baseClassID))
            continue;
        if (excludeAbstract == 1 && entry.second.isAbstract)
            continue;
        out.push_back(entry.first);
    }
}

void Object::RegisterInClassRegistry()
{
    if (Object::FindClassRecord(0) == nullptr)
        Object::InsertClassRecord(0, -1, "Object", sizeof(Object), nullptr, true);
}

void RegisterClassIDCallbacks(int classID, ClassCallback registerCallback, ClassCallback initCallback,
                              ClassCallback postInitCallback, ClassCallback cleanupCallback)
{
    if (gCallbackTable == nullptr)
        gCallbackTable = NewObjectWithLabel<CallbackTable>(kMemBaseObject, kMemPermanent);
    if (gCallbackTable->size() <= size_t(classID))
        gCallbackTable->resize_initialized(size_t(classID) + 1, ClassCallbacks{});

    ClassCallbacks& entry = (*gCallbackTable)[classID];
    if (entry.registerCallback || entry.initCallback || entry.postInitCallback || entry.cleanupCallback)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "ClassID: %d is already registered. ClassID's have to be unique",
                      classID);
        TOVRA_LOG_AT(static_cast<const char*>(message), 0x8011, 0);
    }
    entry = ClassCallbacks{registerCallback, initCallback, postInitCallback, cleanupCallback};
}

namespace
{
// Callbacks may register further classes, so the table is read again after every call.
void RunCallbacks(ClassCallback ClassCallbacks::*which)
{
    for (size_t i = 0; gCallbackTable != nullptr && i < gCallbackTable->size(); ++i)
    {
        ClassCallback callback = (*gCallbackTable)[i].*which;
        if (callback != nullptr)
            callback();
    }
}
} // namespace

void RegisterAllClasses()
{
    if (gCallbackTable == nullptr)
        return;
    RunCallbacks(&ClassCallbacks::registerCallback);

    ResizeBits(*gDerivationBits, kDerivationBitCount);
    ResizeBits(*gRegisteredBits, kClassIDCount);
    for (int i = 0; i < kClassIDCount; ++i)
    {
        const ClassRecord* derived = Object::FindClassRecord(i);
        SetBit(*gRegisteredBits, size_t(i), derived != nullptr);
        if (derived == nullptr)
            continue;
        for (const ClassRecord* base = derived; base != nullptr; base = base->base)
            SetBit(*gDerivationBits, size_t(base->classID) + size_t(i) * kClassIDCount, true);
    }
}

void InitializeAllClasses()
{
    RunCallbacks(&ClassCallbacks::initCallback);
}

void PostInitializeAllClasses()
{
    RunCallbacks(&ClassCallbacks::postInitCallback);
}

void CleanupAllClasses()
{
    RunCallbacks(&ClassCallbacks::cleanupCallback);
    DeleteObjectWithLabel(gCallbackTable, kMemBaseObject);
    gCallbackTable = nullptr;
}
