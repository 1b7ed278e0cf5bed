// Points carried from one camera's view into another's, on live cameras: two orthographic cameras
// side by side over a 400 × 200 screen, so every screen point follows from the cameras' sizes.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "Managed/Game/Data/MathUtil.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/TovraEngine/Camera.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/Tests/RecordedScreen.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Transform/Transform.h"

namespace
{
using Game::MathUtil;
using TovraEngine::Vector3;
using game_tests::ExpectVectorNear;

class CameraConversions : public game_tests::GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        m_Screen.emplace([] { return 400; }, [] { return 200; });
    }
    void TearDown() override
    {
        GameWorld::TearDown();
        m_Screen.reset();
    }

    // An orthographic camera at the position looking along +z, half as high as `size`.
    TovraEngine::Camera* OrthographicCamera(const char* name, Vector3f position, float size,
                                            Tovra::GameObject** made = nullptr)
    {
        Tovra::GameObject& gameObject = *CreateGameObjectWithHideFlags(name, true, 0, "Transform", "Camera", nullptr);
        m_Objects.push_back(gameObject.GetInstanceID());
        auto* camera = static_cast<Camera*>(gameObject.QueryComponentExactClassID(Camera::kClassID));
        if (made != nullptr)
            *made = &gameObject;
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(size);
        static_cast<Transform*>(gameObject.QueryTransform())->SetPosition(position);
        return reinterpret_cast<TovraEngine::Camera*>(GetOrCreateScriptingWrapper(camera));
    }

private:
    std::optional<RecordedScreen> m_Screen;
};

TEST_F(CameraConversions, PointsCrossFromOneViewIntoTheOther)
{
    // The first camera spans x −10 … 10 and y −5 … 5 around the origin, the second x 0 … 20 and
    // y −10 … 10: the world point (1, 2, 3) is at the screen point (220, 140) with depth 3 for the
    // first, where the second sees (12, 4).
    TovraEngine::Camera* first = OrthographicCamera("First", {0, 0, 0}, 5.0f);
    TovraEngine::Camera* second = OrthographicCamera("Second", {10, 0, 0}, 10.0f);
    ExpectVectorNear(first->WorldToScreenPoint({1, 2, 3}), {220, 140, 3}, 1e-4f);

    ExpectVectorNear(MathUtil::ConvertToSecondCamera(first, second, {1, 2, 3}), {12, 4, 3}, 1e-4f);
    ExpectVectorNear(MathUtil::ConvertToFirstCamera(first, second, {12, 4, 3}), {1, 2, 3}, 1e-4f);
    ExpectVectorNear(MathUtil::ProjectToCameraPlane(first, second, {1, 2, 3}, 0.5f, -1.0f, 7.0f), {12.5f, 3, 7}, 1e-4f);
}

TEST_F(CameraConversions, AMissingCameraGivesTheZeroVector)
{
    TovraEngine::Camera* live = OrthographicCamera("Live", {0, 0, 0}, 5.0f);
    Tovra::GameObject* goneObject = nullptr;
    TovraEngine::Camera* gone = OrthographicCamera("Gone", {0, 0, 0}, 5.0f, &goneObject);
    DestroyObjectWithChecks(goneObject, true);
    TovraEngine::Camera* none = nullptr;
    using Pair = std::pair<TovraEngine::Camera*, TovraEngine::Camera*>;
    for (auto [first, second] : {Pair{live, none}, Pair{none, live}, Pair{gone, live}, Pair{live, gone}})
    {
        ExpectVectorNear(MathUtil::ConvertToSecondCamera(first, second, {1, 2, 3}), {0, 0, 0}, 1e-4f);
        ExpectVectorNear(MathUtil::ConvertToFirstCamera(first, second, {1, 2, 3}), {0, 0, 0}, 1e-4f);
        ExpectVectorNear(MathUtil::ProjectToCameraPlane(first, second, {1, 2, 3}, 1, 1, 1), {0, 0, 0}, 1e-4f);
    }
}
} // namespace
