#pragma once
#include <functional>
#include <vector>

#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"

// What the pre-cull message does in the current test; it counts every delivery.
struct CullingPreCullHook
{
    static inline std::function<void(Camera&)> action;
    static inline int deliveries = 0;
};

// Screen, device and render manager for cameras culled by the tests.
class CullingCameraFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    Camera* MakeCullingCamera(const Vector3f& position = Vector3f(0, 0, 0), bool active = true);

    RecordingGfxDevice m_Device;
    std::vector<GameObject*> m_GameObjects;
};
