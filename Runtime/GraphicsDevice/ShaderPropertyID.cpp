#include "Runtime/GraphicsDevice/ShaderPropertyID.h"

#include <cstring>
#include <map>
#include <mutex>

#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
const char kNotInitializedName[] = "<noninit>";

struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct ShaderPropertyRegistry
{
    // Keys are the name copies, also held by the list for registered names.
    std::map<const char*, int32_t, CStringLess> names;
    dynamic_array<const char*> registered{kMemShader};
    // Every copy made, built-in names included, freed at clean-up.
    dynamic_array<char*> copies{kMemShader};
};

struct PendingInit
{
    ShaderPropertyID* identifier;
    const char* name;
};

// Filled during static initialisation, so it is plain static storage that never allocates.
PendingInit gPendingInits[ShaderPropertyID::kMaxPendingInits];
int gPendingInitCount = 0;
int gDroppedPendingInits = 0;

ShaderPropertyRegistry* gRegistry = nullptr;

std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

BuiltinShaderParamNameTables* gBuiltinTables = nullptr;

char* CopyName(const char* name)
{
    const size_t length = std::strlen(name);
    char* copy = static_cast<char*>(MallocWithLabel(length + 1, 1, kMemShader));
    std::memcpy(copy, name, length + 1);
    return copy;
}

int32_t BuiltinIdentifier(const char* name)
{
    if (gBuiltinTables == nullptr) return ShaderPropertyID::kNotInitialized;
    int index = 0;
    if (gBuiltinTables->FindVector(name, index))
        return int32_t(ShaderPropertyID::kBuiltinVector | uint32_t(index));
    if (gBuiltinTables->FindMatrix(name, index))
        return int32_t(ShaderPropertyID::kBuiltinMatrix | uint32_t(index));
    if (gBuiltinTables->FindTexture(name, index))
        return int32_t(ShaderPropertyID::kBuiltinTexture | uint32_t(index));
    return ShaderPropertyID::kNotInitialized;
}

// The registry's lock is held.
int32_t LookUpOrRegister(const char* name)
{
    auto found = gRegistry->names.find(name);
    if (found != gRegistry->names.end()) return found->second;

    char* copy = CopyName(name);
    gRegistry->copies.push_back(copy);
    int32_t identifier = BuiltinIdentifier(copy);
    if (identifier == ShaderPropertyID::kNotInitialized)
    {
        identifier = int32_t(gRegistry->registered.size());
        gRegistry->registered.push_back(copy);
    }
    gRegistry->names.emplace(copy, identifier);
    return identifier;
}

const char* BuiltinName(uint32_t identifier)
{
    if (gBuiltinTables == nullptr) return nullptr;
    const int index = int(identifier & ShaderPropertyID::kIndexMask);
    switch (identifier & ShaderPropertyID::kKindMask)
    {
    case ShaderPropertyID::kBuiltinVector:
        return gBuiltinTables->GetVectorName(index);
    case ShaderPropertyID::kBuiltinMatrix:
        return gBuiltinTables->GetMatrixName(index);
    default:
        return gBuiltinTables->GetTextureName(index);
    }
}

void InitRegistryCallback(void*)
{
    InitShaderPropertyRegistry();
}

void CleanupRegistryCallback(void*)
{
    CleanupShaderPropertyRegistry();
}

InitCleanupRegistrar gShaderPropertyRegistrar(&InitRegistryCallback, &CleanupRegistryCallback);
} // namespace

void SetBuiltinShaderParamNameTables(BuiltinShaderParamNameTables* tables)
{
    gBuiltinTables = tables;
}

BuiltinShaderParamNameTables* GetBuiltinShaderParamNameTables()
{
    return gBuiltinTables;
}

void InitShaderPropertyRegistry()
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    if (gRegistry != nullptr) return;
    if (gBuiltinTables != nullptr) gBuiltinTables->Initialize();
    gRegistry = NewObjectWithLabel<ShaderPropertyRegistry>(kMemShader);

    for (int i = 0; i < gPendingInitCount; ++i)
        gPendingInits[i].identifier->index = LookUpOrRegister(gPendingInits[i].name);
    gPendingInitCount = 0;
    if (gDroppedPendingInits > 0)
    {
        ErrorString(
            FormatString("%d shader property names were asked for before start-up beyond the first %d; "
                         "they stay uninitialised.",
                         gDroppedPendingInits, int(ShaderPropertyID::kMaxPendingInits)));
        gDroppedPendingInits = 0;
    }
}

void CleanupShaderPropertyRegistry()
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    if (gRegistry == nullptr) return;
    for (char* copy : gRegistry->copies)
        FreeWithLabel(copy, kMemShader);
    DeleteObjectWithLabel(gRegistry, kMemShader);
    gRegistry = nullptr;
    if (gBuiltinTables != nullptr) gBuiltinTables->Cleanup();
}

bool ShaderPropertyRegistryExists()
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    return gRegistry != nullptr;
}

int GetRegisteredShaderPropertyCount()
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    return gRegistry != nullptr ? int(gRegistry->registered.size()) : 0;
}

void ShaderPropertyID::Init(ShaderPropertyID& identifier, const char* name)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    if (gRegistry == nullptr)
    {
        // The table is never overrun: requests beyond it are counted and reported at start-up.
        if (gPendingInitCount < kMaxPendingInits)
            gPendingInits[gPendingInitCount++] = {&identifier, name};
        else
            ++gDroppedPendingInits;
        return;
    }
    identifier.index = LookUpOrRegister(name);
}

ShaderPropertyID ShaderPropertyID::GetID(const char* name)
{
    ShaderPropertyID identifier;
    Init(identifier, name);
    return identifier;
}

const char* ShaderPropertyID::GetName(ShaderPropertyID identifier)
{
    if (identifier.index == kNotInitialized) return kNotInitializedName;
    if (identifier.IsBuiltin())
    {
        const char* name = BuiltinName(uint32_t(identifier.index));
        return name != nullptr ? name : kNotInitializedName;
    }
    std::lock_guard<std::mutex> lock(RegistryMutex());
    if (gRegistry == nullptr || size_t(identifier.index) >= gRegistry->registered.size())
        return kNotInitializedName;
    return gRegistry->registered[identifier.index];
}

uint32_t ShaderPropertyID::NameHash(const char* name)
{
    return Crc32Finalize(Crc32Update(Crc32Init(), name, std::strlen(name))) & 0x0FFFFFFFu;
}

ShaderPropertyID ShaderPropertyID::FindByHash(uint32_t hash)
{
    ShaderPropertyID result;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    if (gRegistry == nullptr) return result;
    for (const auto& entry : gRegistry->names)
        if (NameHash(entry.first) == hash) result.index = entry.second;
    return result;
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_BuiltinShaderParamNameTablesCensus("SetBuiltinShaderParamNameTables",
                                                       [] { return gBuiltinTables != nullptr; });
