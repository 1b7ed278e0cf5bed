#include "Managed/Game/Screens/RenderQueueSetter.h"

#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace te = TovraEngine;

void RenderQueueSetter::Apply()
{
    if (!te::Object::op_Equality(targetRenderer, nullptr))
    {
        qorvax::Array<te::Material*>* materials = targetRenderer->get_materials();
        if (materials != nullptr && materials->Length() > 0)
            material = (*materials)[0];
    }
    if (!te::Object::op_Equality(canvasRenderer, nullptr))
        material = canvasRenderer->GetMaterial();
    if (te::Object::op_Equality(material, nullptr))
        return;
    if (te::Time::get_timeSinceLevelLoad() > 0.0f)
    {
        te::Object::Destroy(this);
        return;
    }
    material->set_renderQueue(renderQueue);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::RenderQueueSetter);
