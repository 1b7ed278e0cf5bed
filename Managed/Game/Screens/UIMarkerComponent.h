#pragma once
// Two components that only mark objects in the scene data: their message handlers are empty, so
// they load and run without effect.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UIMarkerComponent : public TovraEngine::QorvaxBehaviour
{
public:
    void Awake() {}
    void Start() {}
    void Update() {}

    QORVAX_CLASS(UIMarkerComponent, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIMarkerComponent")
    {
        c.Method("Awake", &UIMarkerComponent::Awake);
        c.Method("Start", &UIMarkerComponent::Start);
        c.Method("Update", &UIMarkerComponent::Update);
    }
};

class UISecondMarkerComponent : public TovraEngine::QorvaxBehaviour
{
public:
    void OnEnable() {}
    void OnDisable() {}

    QORVAX_CLASS(UISecondMarkerComponent, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UISecondMarkerComponent")
    {
        c.Method("OnEnable", &UISecondMarkerComponent::OnEnable);
        c.Method("OnDisable", &UISecondMarkerComponent::OnDisable);
    }
};
} // namespace Game
