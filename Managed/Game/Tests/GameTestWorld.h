#pragma once
// The game's world for tests on live engine objects: the script-component world of the bridge's
// tests with "Game.dll" loaded, scripts added to game objects as loading adds them, built-in text
// assets registered by path, and a persistent data folder and a tools output folder of the test's
// own (the files the game may touch, removed afterwards).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Managed/TovraEngine/Object.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/Tests/ScriptComponentTestSupport.h"

class Object;
class ResourceManager;

namespace game_tests
{
// The tests' own script classes, declared in "GameTests.dll" before the world's manager opens it:
// `const game_tests::DeclareForTests<A, B> kDeclaredFileName;` in the test file (the files compile
// in batches, so the name carries the file's).
std::vector<void (*)()>& TestClassDeclarers();
template <class... T> struct DeclareForTests
{
    DeclareForTests()
    {
        TestClassDeclarers().push_back([] { (qorvax::ClassOf<T>(), ...); });
    }
};

// Stores the object under the resource path (any letter case finds it) in the resource manager,
// which is made and installed on the first call; the caller removes it.
void AddResourceTo(ResourceManager*& resources, const std::string& path, ::Object& object);

class GameWorld : public script_tests::ScriptWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // A script component of class T on the game object, woken as loading wakes it; its managed
    // instance.
    template <class T> T* AddScript(Tovra::GameObject& gameObject)
    {
        QorvaxBehaviour& behaviour = LoadBehaviour(gameObject, &ScriptFor(scripting_detail::Engine(qorvax::ClassOf<T>())));
        return static_cast<T*>(scripting_detail::Kit(behaviour.GetInstance()));
    }
    // A managed object whose engine object the world destroys at the end (objects scripts make).
    template <class T> T* Tracked(T* object)
    {
        if (object != nullptr)
            m_Objects.push_back(object->GetInstanceID());
        return object;
    }
    // The frame's later delayed calls: what scripts destroyed during it goes.
    void EndFrame();
    // The managed side of a game object of the world.
    static TovraEngine::GameObject* Managed(Tovra::GameObject& gameObject);
    // The script asset of class T, owned by the world, for the components scripts add by type.
    template <class T> void OwnScriptOf() { ScriptFor(scripting_detail::Engine(qorvax::ClassOf<T>())); }
    // A text asset with these bytes under the resource path.
    void AddTextAsset(const std::string& path, const std::string& bytes);
    // Any engine object (a prefab's game object, a texture, a clip) under the resource path, after
    // those added before it.
    void AddResource(const std::string& path, ::Object& object);

    const std::filesystem::path& PersistentFolder() const { return m_Persistent; }
    const std::filesystem::path& ToolsFolder() const { return m_Tools; }

private:
    std::filesystem::path m_Root;
    std::filesystem::path m_Persistent;
    std::filesystem::path m_Tools;
    PlatformLayer m_Layer{};
    ApplicationFolderServices m_Folders{};
    ResourceManager* m_Resources = nullptr;
};
} // namespace game_tests
