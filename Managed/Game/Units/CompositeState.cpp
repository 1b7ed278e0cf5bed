#include "Managed/Game/Units/CompositeState.h"

#include <cmath>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace
{
Unit* Checked(Unit* owner)
{
    if (owner == nullptr)
        qorvax::RaiseNullReference("");
    return owner;
}

UnitStateBase* Behaviour(CompositeState::BehaviourList* list, int32_t index)
{
    UnitStateBase* behaviour = list->get_Item(index);
    if (behaviour == nullptr)
        qorvax::RaiseNullReference("");
    return behaviour;
}
} // namespace

void CompositeState::EnterBehaviours()
{
    for (int32_t i = 0; i < behaviours->get_Count(); ++i)
        Behaviour(behaviours, i)->Enter();
}

void CompositeState::UpdateBehaviours()
{
    for (int32_t i = 0; i < behaviours->get_Count(); ++i)
        Behaviour(behaviours, i)->Update();
}

void CompositeState::ExitBehaviours()
{
    for (int32_t i = 0; i < behaviours->get_Count(); ++i)
        Behaviour(behaviours, i)->Exit();
}

void CompositeState::MessageBehaviours(qorvax::Object* message)
{
    for (int32_t i = 0; i < behaviours->get_Count(); ++i)
        Behaviour(behaviours, i)->OnMessage(message);
}

void CompositeState::UpdateGroundMarker()
{
    markerTimer += TovraEngine::Time::get_deltaTime();
    if (!(markerTimer > 0.2f))
        return;
    UnitMover* mover = Checked(owner)->GetMoverChecked();
    const TovraEngine::Vector3 from = mover->GetPosition() + TovraEngine::Vector3{0.0f, 10.0f, 0.0f};
    const int32_t layer = TovraEngine::LayerMask::NameToLayer(qorvax::StringNew(Literals::kLayerGround));
    TovraEngine::Ray ray{};
    ray.ctor(from, {0.0f, -1.0f, 0.0f});
    TovraEngine::RaycastHit hit{};
    const bool hits = TovraEngine::Physics::Raycast(ray, hit, 10000.0f,
                                                    int32_t(1u << (uint32_t(layer) & 31u)));
    bool shown = false;
    if (hits)
        shown = std::fabs(mover->GetPosition().y - hit.get_point().y) <= 0.5f;
    UnitView* view = owner->get_View();
    if (view == nullptr)
        qorvax::RaiseNullReference("");
    view->SetGroundMarkerVisible(shown);
    markerTimer = 0.0f;
}

void HaltState::Enter(qorvax::Object* argument)
{
    StateBase::Enter(argument);
    EnterBehaviours();
    Checked(owner)->GetMoverChecked()->Halt();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::CompositeState);
QORVAX_DESCRIBE_CLASS(Game::HaltState);
