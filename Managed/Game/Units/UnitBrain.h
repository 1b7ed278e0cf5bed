#pragma once
// A unit's timed status effects in the order added: updated once per tick, a finished one ended
// and dropped in the same pass. The flags are the running effects' marks, raised by the effects.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/StatusEffect.h"

namespace Game
{
class Unit;

class UnitBrain : public qorvax::Object
{
public:
    using EffectList = qorvax::List<StatusEffect*>;

    EffectList* effects;
    Unit* unit;
    bool sizeBoostActive;
    bool holdActive;
    bool speedBoostActive;
    bool slowAllActive;
    bool sizeBoostEnding;
    bool speedBoostEnding;
    bool slowAllEnding;
    float sizeBoostLeft;
    float speedBoostLeft;
    float slowAllLeft;

    void ctor(Unit* owner)
    {
        effects = qorvax::New<EffectList>();
        unit = owner;
    }

    Unit* get_Unit() { return unit; }
    EffectList* get_Effects() { return effects; }
    int32_t get_Count() { return effects->get_Count(); }
    bool IsEmpty() { return effects->get_Count() < 1; }
    void AddEffect(StatusEffect* effect)
    {
        if (effect != nullptr)
            effects->Add(effect);
    }
    void EndAll();
    void UpdateEffects();

    QORVAX_CLASS(UnitBrain, qorvax::Object, "Game.dll", "Game", "UnitBrain")
    {
        c.Field("effects", &UnitBrain::effects, qorvax::kFieldPrivate);
        c.Field("unit", &UnitBrain::unit, qorvax::kFieldPrivate);
        c.Field("sizeBoostActive", &UnitBrain::sizeBoostActive);
        c.Field("holdActive", &UnitBrain::holdActive);
        c.Field("speedBoostActive", &UnitBrain::speedBoostActive);
        c.Field("slowAllActive", &UnitBrain::slowAllActive);
        c.Field("sizeBoostEnding", &UnitBrain::sizeBoostEnding);
        c.Field("speedBoostEnding", &UnitBrain::speedBoostEnding);
        c.Field("slowAllEnding", &UnitBrain::slowAllEnding);
        c.Field("sizeBoostLeft", &UnitBrain::sizeBoostLeft);
        c.Field("speedBoostLeft", &UnitBrain::speedBoostLeft);
        c.Field("slowAllLeft", &UnitBrain::slowAllLeft);
        c.Constructor(&UnitBrain::ctor);
        c.Property("Unit", &UnitBrain::get_Unit);
        c.Property("Effects", &UnitBrain::get_Effects);
        c.Property("Count", &UnitBrain::get_Count);
        c.Method("IsEmpty", &UnitBrain::IsEmpty);
        c.Method("AddEffect", &UnitBrain::AddEffect);
        c.Method("EndAll", &UnitBrain::EndAll);
        c.Method("UpdateEffects", &UnitBrain::UpdateEffects);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitBrain);
