#include "Managed/Game/Units/LabelUtil.h"

#include "Managed/TovraEngine/TextRendering.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
qorvax::Array<te::TextMesh*>* TextMeshesUnder(te::Component* component)
{
    if (component == nullptr)
        qorvax::RaiseNullReference("LabelUtil: no component");
    return component->get_gameObject()->GetComponentsInChildren<te::TextMesh>();
}
} // namespace

void LabelUtil::SetAllTextMeshes(te::Component* component, qorvax::String* text)
{
    qorvax::Array<te::TextMesh*>* meshes = TextMeshesUnder(component);
    for (int32_t i = 0; meshes != nullptr && i < meshes->Length(); ++i)
        (*meshes)[i]->set_text(text);
}

qorvax::String* LabelUtil::GetFirstText(te::Component* component)
{
    qorvax::Array<te::TextMesh*>* meshes = TextMeshesUnder(component);
    if (meshes == nullptr || meshes->Length() == 0)
        return nullptr;
    return (*meshes)[0]->get_text();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::LabelUtil);
QORVAX_DESCRIBE_CLASS(Game::PanelUtil);
