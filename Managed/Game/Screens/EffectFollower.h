#pragma once
// Keeps a spawned effect on the unit it follows, at the unit's position after the unit has moved
// in the frame; the effect goes with its unit.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class EffectFollower : public TovraEngine::QorvaxBehaviour
{
public:
    Unit* unit;

    void SetUnit(Unit* followed) { unit = followed; }
    Unit* get_Unit() { return unit; }
    void LateUpdate()
    {
        if (TovraEngine::Object::op_Equality(unit, nullptr))
        {
            TovraEngine::Object::Destroy(get_gameObject());
            return;
        }
        get_transform()->set_position(unit->get_transform()->get_position());
    }

    QORVAX_CLASS(EffectFollower, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "EffectFollower")
    {
        c.Field("unit", &EffectFollower::unit, qorvax::kFieldPrivate);
        c.Method("SetUnit", &EffectFollower::SetUnit);
        c.Property("Unit", &EffectFollower::get_Unit);
        c.Method("LateUpdate", &EffectFollower::LateUpdate);
    }
};
} // namespace Game
