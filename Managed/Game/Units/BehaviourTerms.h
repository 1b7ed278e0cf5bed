#pragma once
// The few terms every unit behaviour is written in: the unit's target as a unit, positions and
// sizes through the unit's parts, and the state requests. A missing part raises the null-reference
// error where it is read. The terms a scan asks of every unit it offers are always inline: a
// large file's inlining budget would otherwise leave each a call.
#include "Kits/Qorvax/Qorvax.h"
#include <type_traits>

#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace behaviour
{
template <class T> [[gnu::always_inline]] inline T* Checked(T* part)
{
    if (part == nullptr)
        qorvax::RaiseNullReference("");
    return part;
}

// The object as a T, or null when it is null, destroyed or of another class.
template <class T> [[gnu::always_inline]] inline T* As(qorvax::Object* object)
{
    if (object == nullptr || !object->GetClass()->IsSubclassOf(qorvax::ClassOf<T>()))
        return nullptr;
    auto* cast = static_cast<T*>(object);
    if constexpr (std::is_base_of_v<TovraEngine::Object, T>)
        if (TovraEngine::Object::op_Equality(cast, nullptr))
            return nullptr;
    return cast;
}

// Whether a state's message is one of the given kind.
inline bool IsMessageOfKind(qorvax::Object* message, int32_t kind)
{
    auto* said = As<StateMessage>(message);
    return said != nullptr && said->get_Kind() == kind;
}

inline UnitTargeting* TargetingOf(Unit* unit) { return Checked(Checked(unit)->get_Targeting()); }
// The live target unit, or null.
inline Unit* TargetOf(Unit* unit) { return As<Unit>(TargetingOf(unit)->get_Target()); }
inline void ClearTarget(Unit* unit) { TargetingOf(unit)->SetTarget(nullptr); }
[[gnu::always_inline]] inline TovraEngine::Vector3 PositionOf(Unit* unit) { return Checked(unit)->GetMoverChecked()->GetPosition(); }
inline float Distance(Unit* a, Unit* b) { return TovraEngine::Vector3::Distance(PositionOf(a), PositionOf(b)); }
// The view's base size plus its size.
[[gnu::always_inline]] inline float SizeOf(Unit* unit) { return Checked(Checked(unit)->get_View())->get_TotalSize(); }
inline bool InReach(Unit* a, Unit* b) { return Distance(a, b) < a->get_Reach() + b->get_Reach(); }
inline void RequestState(Unit* unit, int32_t code) { Checked(unit)->ChangeState(code, nullptr); }
inline void EnsureMoving(Unit* unit)
{
    if (!unit->IsInState(UnitState::Moving))
        RequestState(unit, UnitState::Moving);
}
// In the held state, current or requested.
inline bool IsHeld(Unit* unit) { return unit->IsInState(UnitState::Held); }
inline float FrameTime() { return TovraEngine::Time::get_deltaTime(); }
} // namespace behaviour
} // namespace Game

