#include "Managed/Game/Screens/TimedEffect.h"

#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
bool OwnerFlagSet(Unit* owner)
{
    UnitDataRecord* data = owner->get_Data();
    return data != nullptr && data->value2 != 0;
}
} // namespace

void TimedEffect::Update()
{
    if (te::Object::op_Equality(owner, nullptr))
    {
        DestroySelf();
        return;
    }
    if (stopped)
        return;
    elapsed += te::Time::get_deltaTime();
    if (elapsed < lifetime)
        return;
    const bool mayEnd = !te::Object::op_Equality(te::Camera::get_main(), nullptr) && !OwnerFlagSet(owner);
    if (mayEnd || elapsed >= 2.0f * lifetime)
    {
        DestroySelf();
        stopped = true;
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::TimedEffect);
