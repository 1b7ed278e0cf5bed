#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

class BuildSettings;
class RuntimeScene;

// The engine tables scene code needs (classes, messages, manager slots), set up once.
void EnsureSceneTestEngine();

// Every log entry and console line while alive.
class SceneLogCapture
{
public:
    SceneLogCapture();
    ~SceneLogCapture();
    int Count(const std::string& part) const;
    const std::vector<std::string>& Entries() const { return m_Entries; }

private:
    static void OnLog(const char* message, const char*, int, bool);
    static int OnConsole(int, const char* format, va_list args);
    std::vector<std::string> m_Entries;
};

// Counts of the scene callbacks and the arguments they saw.
struct SceneCallbackLog
{
    std::vector<std::pair<RuntimeScene*, RuntimeScene*>> activeChanges;
    std::vector<int> unloadedHandles;
    int worldCleanups = 0;
    int loadsIntegrated = 0;
    // "OnLevelWasLoaded" as the transforms of active game objects heard it: (game object, index).
    std::vector<std::pair<std::string, int>> levelWasLoaded;
};

// Starts each test from a clean manager: no scenes, no kept objects, callbacks recorded.
class SceneFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game object with a Transform, made as scripts make it (joins the active scene).
    GameObject* MakeGameObject(const char* name, GameObject* parent = nullptr);
    Transform* TransformOf(GameObject* gameObject) const
    {
        return static_cast<Transform*>(gameObject->QueryTransform());
    }
    // Build settings in manager slot 10 with the given scene list.
    BuildSettings* InstallBuildSettings(const std::vector<std::string>& scenes);
    // Names of the root game objects of a scene, in list order.
    std::vector<std::string> RootNames(const RuntimeScene& scene) const;

    SceneCallbackLog& Callbacks();
};

bool IsAlive(int instanceID);
