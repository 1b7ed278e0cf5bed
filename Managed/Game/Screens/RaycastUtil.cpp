#include "Managed/Game/Screens/RaycastUtil.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Physics.h"

namespace Game
{
bool RaycastUtil::HitsLayer(TovraEngine::Vector3 origin, TovraEngine::Vector3 direction)
{
    TovraEngine::Ray ray{};
    ray.ctor(origin, direction);
    TovraEngine::RaycastHit hit{};
    if (!TovraEngine::Physics::Raycast(ray, hit))
        return false;
    TovraEngine::Collider* collider = hit.get_collider();
    if (TovraEngine::Object::op_Equality(collider, nullptr))
        return false;
    const int32_t layer = TovraEngine::LayerMask::NameToLayer(qorvax::StringLiteral(Literals::kLayerTapBlocking));
    return layer >= 0 && collider->get_gameObject()->get_layer() == layer;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::RaycastUtil);
