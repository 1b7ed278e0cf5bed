#include "Managed/Game/Screens/GroundFollower.h"

namespace Game
{
namespace te = TovraEngine;

void GroundFollower::Start()
{
    get_transform()->set_localScale({flatScale.x, 1.0f, flatScale.y});
}

void GroundFollower::Update()
{
    if (te::Object::op_Equality(target, nullptr))
        return;
    const te::Vector3 followed = target->get_localPosition();
    get_transform()->set_localPosition({followed.x + offset.x, offset.y, followed.z + offset.z});
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::GroundFollower);
