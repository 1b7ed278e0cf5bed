#pragma once
// A sub-behaviour of a composite state: entered, updated, left and messaged with its state, in
// the state's list order. It forwards Enter, Update and Exit to its enabled children first, so a
// derived behaviour's own code runs after theirs. The AI's reusable behaviours derive from it.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class Unit;

class UnitStateBase : public qorvax::Object
{
public:
    using ChildList = qorvax::List<UnitStateBase*>;

    Unit* unit;
    bool enabled;
    ChildList* children;

    void ctor(Unit* owner);

    void AddChild(UnitStateBase* behaviour) { children->Add(behaviour); }
    bool get_Enabled() { return enabled; }
    void set_Enabled(bool value) { enabled = value; }
    Unit* get_Unit() { return unit; }

    virtual void Enter();
    virtual void Update();
    virtual void Exit();
    virtual void OnMessage(qorvax::Object*) {}

    // Whether the target lies within `degrees` of the facing's forward axis (0, 0, 1).
    static bool InCone(TovraEngine::Vector3 position, TovraEngine::Quaternion rotation, TovraEngine::Vector3 target,
                       float degrees);

    QORVAX_CLASS(UnitStateBase, qorvax::Object, "Game.dll", "Game", "UnitStateBase")
    {
        c.Field("unit", &UnitStateBase::unit, qorvax::kFieldPrivate);
        c.Field("enabled", &UnitStateBase::enabled, qorvax::kFieldPrivate);
        c.Field("children", &UnitStateBase::children, qorvax::kFieldPrivate);
        c.Constructor(&UnitStateBase::ctor);
        c.Method("AddChild", &UnitStateBase::AddChild);
        c.Property("Enabled", &UnitStateBase::get_Enabled, &UnitStateBase::set_Enabled);
        c.Property("Unit", &UnitStateBase::get_Unit);
        c.VirtualMethod("Enter", &UnitStateBase::Enter);
        c.VirtualMethod("Update", &UnitStateBase::Update);
        c.VirtualMethod("Exit", &UnitStateBase::Exit);
        c.VirtualMethod("OnMessage", &UnitStateBase::OnMessage);
        c.Method("InCone", &UnitStateBase::InCone);
    }

private:
    template <class Step> void ForEachEnabledChild(Step step);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitStateBase);
