#pragma once
// What benchmark programs of engine components share: the object model's start-up, a game object
// with its transform, a renderer that draws nothing (for culling), and the application shell
// launched on a bundle as on the device.
#include <memory>
#include <string>

#include "Classes/TovraAppController.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "EngineShell/ScreenManagerIPhone.h"
#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/UIApplication.h"
#include "Platform/iOS/PlayerPlatformLayer.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace bench_world
{
// The class, message and manager tables as the engine starts them; `registerClasses` adds classes
// the player does not list (the tests' stand-ins) before the registration.
inline void StartEngineClasses(void (*registerClasses)() = nullptr)
{
    RegisterGeneratedClassList();
    if (registerClasses != nullptr) registerClasses();
    RegisterAllClasses();
    CreateMessageRegistry();
    InitializeGlobalManagerSlots();
    InitializeAllClasses();
    BuildMessageHandlerTable();
}

// The time manager in its slot with its clocks reset and a first update, as frames that take
// their time from it need.
inline TimeManager& StartTimeManager()
{
    auto* time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    time->Reset();
    SetGlobalManagerSlot(kTimeManager, time);
    time->ResetClocks(true);
    time->Update();
    return *time;
}

// An inactive game object with a transform at the position.
inline GameObject& MakeGameObject(const Vector3f& position = Vector3f::zero)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->Reset();
    Transform* transform =
        static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    transform->Reset();
    gameObject->AddComponentInternal(transform);
    transform->SetLocalPosition(position);
    return *gameObject;
}

template <class T> T& AddComponent(GameObject& gameObject)
{
    T* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    component->Reset();
    gameObject.AddComponentInternal(component);
    return *component;
}

// The renderer a scene node names when only the node's tests matter.
class NodeRenderer : public BaseRenderer
{
public:
    NodeRenderer() : BaseRenderer(1) {}
    void Render(int, const ChannelAssigns&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int GetMaterial(int) const override { return 0; }

protected:
    void UpdateTransformInfo() override {}
};

// Launches the shell on the bundle with the controller class (registered here when `make` is
// given), as the device does, through the deferred start on the run loop's next turn. False when
// the engine did not start.
inline bool LaunchShell(int argc, char** argv, const std::string& bundle, const char* controllerClass,
                        std::unique_ptr<TovraAppController> (*make)() = nullptr)
{
    uikit::NSBundle::SetMainBundlePath(bundle);
    InstallPlayerPlatformLayer();
    InstallScreenManagerIPhone();
    if (make != nullptr)
        uikit::RegisterDelegateClass(controllerClass, [make] { return std::unique_ptr<uikit::UIApplicationDelegate>(make()); });
    else
        RegisterTovraAppControllerClass();
    InitApplicationShell();
    PlayerInitWithCommandLine(argc, argv);
    RegisterScriptModules();
    uikit::UIApplication& application = uikit::UIApplication::sharedApplication();
    application.SetDelegate(uikit::MakeDelegateOfClass(controllerClass));
    application.Launch(nullptr);
    application.BecomeActive();
    uikit::NSRunLoop::mainRunLoop().RunOneTurn();
    return GetAppController() != nullptr && Shell().EngineStarted;
}
} // namespace bench_world
