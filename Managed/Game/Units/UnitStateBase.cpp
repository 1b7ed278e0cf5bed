#include "Managed/Game/Units/UnitStateBase.h"

#include <cmath>

#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Mathf.h"

namespace Game
{
namespace te = TovraEngine;

void UnitStateBase::ctor(Unit* owner)
{
    enabled = true;
    children = qorvax::New<ChildList>();
    unit = owner;
}

// Walked as the list's enumerator walks it: a change to the list during the walk is an error.
template <class Step> void UnitStateBase::ForEachEnabledChild(Step step)
{
    const int32_t version = children->_version;
    for (int32_t i = 0;; ++i)
    {
        if (children->_version != version)
            qorvax::RaiseCollectionModified();
        if (i >= children->get_Count())
            return;
        UnitStateBase* child = children->get_Item(i);
        if (child == nullptr)
            qorvax::RaiseNullReference("");
        if (child->enabled)
            step(child);
    }
}

void UnitStateBase::Enter()
{
    ForEachEnabledChild([](UnitStateBase* child) { child->Enter(); });
}

void UnitStateBase::Update()
{
    ForEachEnabledChild([](UnitStateBase* child) { child->Update(); });
}

void UnitStateBase::Exit()
{
    ForEachEnabledChild([](UnitStateBase* child) { child->Exit(); });
}

bool UnitStateBase::InCone(te::Vector3 position, te::Quaternion rotation, te::Vector3 target, float degrees)
{
    const te::Vector3 forward = te::Vector3::Normalize(rotation * te::Vector3{0.0f, 0.0f, 1.0f});
    const te::Vector3 toTarget = te::Vector3::Normalize(target - position);
    return te::Vector3::Dot(forward, toTarget) >= std::cos(degrees * te::Mathf::Deg2Rad);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitStateBase);
