#pragma once
// The global manager that finds shaders by name (global manager slot 4), with the table of old
// built-in shader names still accepted.
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/SerializedMap.h"
#include "Runtime/Serialize/TransferFlags.h"

class Shader;
class ScriptMapper;

// Transfer flag of data made for a released game: the shader name map is left out when the
// shaders are not preloaded.
enum : UInt32
{
    kTransferReleaseBuild = 0x02000000
};

// Every findable shader with its name (the stored part) and the name index rebuilt from it after
// each read. Several shaders may share a name; the index keeps them in instance-ID order.
class NameToObjectMap
{
public:
    typedef std::map<SInt32, std::string> ObjectToName;
    typedef std::multimap<std::string, SInt32> NameIndex;

    explicit NameToObjectMap(ScriptMapper* owner) : m_Owner(owner) {}

    static const char* GetTypeString() { return "NameToObjectMap"; }

    // A shader already listed keeps its first name.
    void Add(Shader* shader, const std::string& name);
    void Clear();
    void Rebuild();
    const ObjectToName& GetObjectToName() const { return m_ObjectToName; }
    // The shader for the name by the hide-flag rule; null when none of that name resolves.
    Shader* Find(const std::string& name) const;
    ScriptMapper* GetOwner() const { return m_Owner; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        SerializedMap<PPtr<Shader>, std::string> stored;
        for (const auto& [instanceID, name] : m_ObjectToName)
        {
            stored.emplace_back();
            stored.back().first = PPtr<Shader>(instanceID);
            stored.back().second = name;
        }
        transfer.Transfer(stored, "m_ObjectToName");
        if constexpr (TransferFunction::IsWriting()) return;
        // Reads and remaps bring new identifiers; an entry listed twice keeps its first name.
        m_ObjectToName.clear();
        for (const auto& entry : stored)
            m_ObjectToName.emplace(entry.first.GetInstanceID(), entry.second);
        Rebuild();
    }

private:
    ObjectToName m_ObjectToName;
    NameIndex m_NameIndex;
    ScriptMapper* m_Owner;
};

class ScriptMapper : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager, 94, "ScriptMapper")
    DECLARE_OBJECT_SERIALIZE()

    explicit ScriptMapper(MemoryLabel label);
    ~ScriptMapper() override;

    Shader* FindShader(const std::string& name) const;
    // Makes a shader findable under a name (tools and tests; the player only reads the map).
    void AddShader(Shader* shader, const std::string& name) { m_Shaders.Add(shader, name); }
    const NameToObjectMap& GetShaders() const { return m_Shaders; }
    bool GetPreloadShaders() const { return m_PreloadShaders; }
    void SetPreloadShaders(bool preload) { m_PreloadShaders = preload; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // A release build without preloading leaves the map out; readers skip it by the same rule.
        const bool skipShaders = (transfer.GetFlags() & kTransferReleaseBuild) != 0 && !m_PreloadShaders;
        if (!skipShaders) transfer.Transfer(m_Shaders, "m_Shaders");
        transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
    }

private:
    bool m_PreloadShaders = false;
    NameToObjectMap m_Shaders;
};

// The manager of global manager slot 4; null until the settings are loaded.
ScriptMapper* GetScriptMapper();

// The current name of an old built-in shader name (exact, case-sensitive); null when not renamed.
const char* GetUpdatedShaderName(const std::string& name);
