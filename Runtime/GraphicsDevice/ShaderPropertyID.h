#pragma once
#include <cstdint>
#include <string>

// A shader property (uniform or texture) named by a 32-bit identifier. Bits 31-30 tell the kind:
// 00 a registered name (the value is its registration index), 01 a built-in vector, 10 a
// built-in matrix, 11 a built-in texture (the low 30 bits index that table). -1 is "not yet".
//
// Identifiers are often initialised by static objects while the program starts, before the
// registry exists; those requests wait in a queue and are served, in order, when it is created.
// Once created, the registry may be used from any thread (the loading thread registers the names
// it reads from materials).
struct ShaderPropertyID
{
    enum : uint32_t
    {
        kKindMask = 0xC0000000u,
        kIndexMask = 0x3FFFFFFFu,
        kBuiltinVector = 0x40000000u,
        kBuiltinMatrix = 0x80000000u,
        kBuiltinTexture = 0xC0000000u,
    };
    enum
    {
        kNotInitialized = -1,
        kMaxPendingInits = 500
    };

    int32_t index = kNotInitialized;

    bool IsInitialized() const { return index != kNotInitialized; }
    bool IsBuiltin() const { return index != kNotInitialized && (uint32_t(index) & kKindMask) != 0; }
    friend bool operator==(ShaderPropertyID a, ShaderPropertyID b) { return a.index == b.index; }
    friend bool operator!=(ShaderPropertyID a, ShaderPropertyID b) { return a.index != b.index; }

    // Gives the identifier the name's value, registering the name when new. Before the registry
    // exists the request is queued (the name must outlive start-up) and the identifier is left alone.
    static void Init(ShaderPropertyID& identifier, const char* name);
    static ShaderPropertyID GetID(const char* name);
    // "<noninit>" for -1 and for identifiers no name has.
    static const char* GetName(ShaderPropertyID identifier);
    // The identifier of the last name, in name order, whose 28-bit name hash is the given one; -1
    // when there is none.
    static ShaderPropertyID FindByHash(uint32_t hash);
    // The low 28 bits of the name's CRC-32.
    static uint32_t NameHash(const char* name);
};

// Start-up and clean-up of the registry (run by the engine's start-up table).
void InitShaderPropertyRegistry();
void CleanupShaderPropertyRegistry();
bool ShaderPropertyRegistryExists();
// The count of names registered in order of first use (built-in names not included).
int GetRegisteredShaderPropertyCount();

// The stored form of an identifier: a structure "FastPropertyName" holding its name, so files
// stay valid whatever numbers a run hands out. Reading registers the name.
struct FastPropertyName
{
    ShaderPropertyID id;

    static const char* GetTypeString() { return "FastPropertyName"; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Starts from the current name, so a read that finds no stored name keeps the identifier.
        std::string name;
        if (id.IsInitialized()) name = ShaderPropertyID::GetName(id);
        transfer.TransferString(name, "name");
        if constexpr (TransferFunction::IsReading()) ShaderPropertyID::Init(id, name.c_str());
    }
};
