#pragma once
// The game's world under a screen of the test's own size (scripts and cameras read it), with a
// main camera at the origin looking along +z: orthographic size 5 or a field of view of 60°.
#include <optional>

#include "Managed/Game/Tests/EngineClock.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/TovraEngine/Camera.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/Tests/RecordedScreen.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/Textures/ScreenManager.h"

namespace game_tests
{
class SizedScreenWorld : public GameWorld
{
protected:
    // The size until a test changes it.
    SizedScreenWorld(int width, int height) : m_StartWidth(width), m_StartHeight(height) {}
    void SetUp() override
    {
        GameWorld::SetUp();
        s_Width = m_StartWidth;
        s_Height = m_StartHeight;
        m_SavedScreen = GetScreenManagerPtr();
        SetScreenManager(&m_ScriptScreen);
        m_Screen.emplace([] { return s_Width; }, [] { return s_Height; });
    }
    void TearDown() override
    {
        GameWorld::TearDown();
        m_Screen.reset();
        SetScreenManager(m_SavedScreen);
    }
    TovraEngine::Camera* MainCamera(bool orthographic)
    {
        Tovra::GameObject& gameObject =
            *CreateGameObjectWithHideFlags("Main Camera", true, 0, "Transform", "Camera", nullptr);
        m_Objects.push_back(gameObject.GetInstanceID());
        gameObject.SetTag(kMainCameraTag);
        auto* camera = static_cast<Camera*>(gameObject.QueryComponentExactClassID(Camera::kClassID));
        camera->SetOrthographic(orthographic);
        camera->SetOrthographicSize(5.0f);
        camera->SetFieldOfView(60.0f);
        return reinterpret_cast<TovraEngine::Camera*>(GetOrCreateScriptingWrapper(camera));
    }

    static inline int s_Width = 0, s_Height = 0;

private:
    class SizedScreen : public ScreenManager
    {
    public:
        int GetWidth() override { return s_Width; }
        int GetHeight() override { return s_Height; }
    };
    int m_StartWidth, m_StartHeight;
    SizedScreen m_ScriptScreen;
    ScreenManager* m_SavedScreen = nullptr;
    std::optional<RecordedScreen> m_Screen;
};

// The same with an engine clock the frames move: each frame's time, its passes and its delayed
// calls.
class ClockedScreenWorld : public SizedScreenWorld
{
protected:
    using SizedScreenWorld::SizedScreenWorld;
    void Frame(double seconds)
    {
        m_Clock.Frame(seconds);
        RunFrame();
        EndFrame();
    }
    EngineClock m_Clock;
};
} // namespace game_tests
