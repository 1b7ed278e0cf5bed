#include <gtest/gtest.h>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Shadows/Tests/CullingTestSupport.h"
#include "Runtime/Transform/Transform.h"

namespace
{
void DeliverPreCull(Object* receiver, int, MessageData&)
{
    ++CullingPreCullHook::deliveries;
    if (CullingPreCullHook::action) CullingPreCullHook::action(*static_cast<Camera*>(receiver));
}

class CullingEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RunInitCallbacks();
        RegisterGeneratedClassList();
        RegisterAllClasses();
        CreateMessageRegistry();
        RegisterMessageHandler(Camera::kClassID, kPreCull, &DeliverPreCull, 0);
        InitializeGlobalManagerSlots();
        InitializeAllClasses();
        BuildMessageHandlerTable();
        InitBuiltinShaderParamNames();
    }
    void TearDown() override
    {
        CleanupAllClasses();
        RunCleanupCallbacks();
    }
};
::testing::Environment* const gCullingEnvironment = ::testing::AddGlobalTestEnvironment(new CullingEnvironment);
} // namespace

void CullingCameraFixture::SetUp()
{
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.getScreenWidth = [] { return 800; };
    services.getScreenHeight = [] { return 600; };
    SetGfxDevice(&m_Device);
    CreateRenderManager();
    CullingPreCullHook::action = nullptr;
    CullingPreCullHook::deliveries = 0;
}

void CullingCameraFixture::TearDown()
{
    CullingPreCullHook::action = nullptr;
    for (GameObject* gameObject : m_GameObjects)
    {
        while (gameObject->GetComponentCount() > 0)
        {
            Component* component = &gameObject->GetComponentAtIndex(0);
            if (Behaviour* behaviour = dynamic_cast<Behaviour*>(component)) behaviour->SetEnabled(false);
            gameObject->GetComponentContainerInternal().erase(gameObject->GetComponentContainerInternal().begin());
            component->CleanupBeforeDestroy();
            Object::DeleteObjectNow(component);
        }
        Object::DeleteObjectNow(gameObject);
    }
    m_GameObjects.clear();
    DestroyRenderManager();
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.getScreenWidth = nullptr;
    services.getScreenHeight = nullptr;
    SetGfxDevice(nullptr);
}

Camera* CullingCameraFixture::MakeCullingCamera(const Vector3f& position, bool active)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
    Transform* transform = static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(transform);
    Camera* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(camera);
    transform->SetPositionAndRotation(position, Quaternionf());
    m_GameObjects.push_back(gameObject);
    if (active) gameObject->Activate();
    return camera;
}
