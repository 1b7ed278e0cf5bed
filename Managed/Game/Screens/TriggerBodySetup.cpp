#include "Managed/Game/Screens/TriggerBodySetup.h"

#include "Managed/Game/GameLiterals.h"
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
    gameObject->set_layer(te::LayerMask::NameToLayer(qorvax::StringNew(Literals::kLayerTrigger)));
}
} // namespace Game
