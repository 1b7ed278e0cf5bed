#pragma once
// The script assets a bundle lists and how its files refer to them.
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializationTypes.h"

class ContentFileBuilder;
namespace Tovra
{
class GameObject;
}
class QorvaxManager;
class QorvaxScript;

// Script assets follow the preload list in the global managers' assets file.
inline const char* const kGlobalManagerAssets = "globalgamemanagers.assets";
constexpr SInt64 kFirstScriptIdentifier = 2;

// The script assets of the requested classes and the QorvaxManager that lists them, made with the
// managed runtime's classes; they leave the registry with it.
class ScriptAssetSet
{
public:
    ScriptAssetSet() = default;
    ScriptAssetSet(const ScriptAssetSet&) = delete;
    ScriptAssetSet& operator=(const ScriptAssetSet&) = delete;
    ~ScriptAssetSet();

    // One script per class ("Namespace.Name") found in the assemblies, with the execution orders
    // in class order (0 for those not given); false with a reason for a class they lack.
    bool Create(const std::vector<std::string>& assemblyNames, const std::vector<std::string>& classes,
                const std::vector<int>& executionOrders, std::string& error);

    QorvaxManager* GetManager() const { return m_Manager; }
    const std::vector<QorvaxScript*>& GetScripts() const { return m_Scripts; }
    QorvaxScript* Find(const std::string& fullName) const;
    // What a build records as "some script uses mouse events": a bundled class handles one of the
    // messages the player's mouse dispatch sends. Without one the player skips that dispatch.
    bool UseMouseEvents() const;
    // Lets the file store references to the scripts as references into the assets file.
    void AddExternals(ContentFileBuilder& file) const;

private:
    QorvaxManager* m_Manager = nullptr;
    std::vector<QorvaxScript*> m_Scripts;
};

// A script component of the script, bound as loading binds it; the script runs only in the player.
void AddScriptComponent(Tovra::GameObject& go, QorvaxScript& script);
