#pragma once
// The base of a timed condition on a unit: started on construction by the subclass, updated by
// the unit's brain each tick until it is finished, then ended.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class Unit;

class StatusEffect : public qorvax::Object
{
public:
    Unit* unit;
    bool finished;

    void ctor(Unit* owner) { unit = owner; }

    virtual void Stop() { finished = true; }
    virtual void Start() {}
    virtual void Update() {}
    virtual void End() {}

    Unit* get_Unit() { return unit; }
    bool get_Finished() { return finished; }
    void set_Finished(bool value) { finished = value; }

    QORVAX_CLASS(StatusEffect, qorvax::Object, "Game.dll", "Game", "StatusEffect")
    {
        c.Field("unit", &StatusEffect::unit, qorvax::kFieldPrivate);
        c.Field("finished", &StatusEffect::finished, qorvax::kFieldPrivate);
        c.Constructor(&StatusEffect::ctor);
        c.VirtualMethod("Stop", &StatusEffect::Stop);
        c.VirtualMethod("Start", &StatusEffect::Start);
        c.VirtualMethod("Update", &StatusEffect::Update);
        c.VirtualMethod("End", &StatusEffect::End);
        c.Property("Unit", &StatusEffect::get_Unit);
        c.Property("Finished", &StatusEffect::get_Finished, &StatusEffect::set_Finished);
    }
};
} // namespace Game
