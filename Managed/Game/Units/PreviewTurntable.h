#pragma once
// Turns a shown model slowly about the vertical axis through its renderer's centre, and keeps a
// spend-and-refund budget (with the level the unlocks are measured against) for the screen that
// shows it; the item carousel uses it as its purse.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class PreviewTurntable : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t budget;
    int32_t spent;
    TovraEngine::Component* target;
    bool turning;
    float speed;
    int32_t level;

    void ctor() { speed = 10.0f; }
    TovraEngine::Transform* GetFirstChild();
    void SetFirstChildActive(bool active);
    void Spend(int32_t amount)
    {
        if (budget < amount)
            return;
        budget -= amount;
        spent += amount;
    }
    void Refund()
    {
        budget += spent;
        spent = 0;
    }
    // The screen calls it after changing target; nothing follows from it here.
    void OnTargetChanged(TovraEngine::Object* chosen) { (void)chosen; }
    void Update();

    QORVAX_CLASS(PreviewTurntable, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "PreviewTurntable")
    {
        c.Field("budget", &PreviewTurntable::budget);
        c.Field("spent", &PreviewTurntable::spent);
        c.Field("target", &PreviewTurntable::target);
        c.Field("turning", &PreviewTurntable::turning);
        c.Field("speed", &PreviewTurntable::speed);
        c.Field("level", &PreviewTurntable::level);
        c.Constructor(&PreviewTurntable::ctor);
        c.Method("GetFirstChild", &PreviewTurntable::GetFirstChild);
        c.Method("SetFirstChildActive", &PreviewTurntable::SetFirstChildActive);
        c.Method("Spend", &PreviewTurntable::Spend);
        c.Method("Refund", &PreviewTurntable::Refund);
        c.Method("OnTargetChanged", &PreviewTurntable::OnTargetChanged);
        c.Method("Update", &PreviewTurntable::Update);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::PreviewTurntable);
