#include "Managed/Game/Screens/TriggerBodySetup.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Physics.h"

namespace Game
{
namespace te = TovraEngine;

void TriggerBodySetup::Start()
{
    if (te::Object::op_Equality(GetComponent<te::Collider>(), nullptr))
        return;
    te::GameObject* gameObject = get_gameObject();
    if (te::Object::op_Equality(gameObject->GetComponent<te::Rigidbody>(), nullptr))
        gameObject->AddComponent<te::Rigidbody>()->set_isKinematic(true);
    const int32_t layer = te::LayerMask::NameToLayer(qorvax::StringNew(Literals::kLayerTrigger));
    if (layer < 0)
    {
        te::Debug::LogError(qorvax::StringNew("TriggerBodySetup: the trigger layer is not defined; the layer is kept"));
        return;
    }
    gameObject->set_layer(layer);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::TriggerBodySetup);
