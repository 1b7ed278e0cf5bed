#include "Managed/Game/Units/TextMeshPanel.h"

#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Renderer.h"

namespace Game::panel_detail
{
namespace te = TovraEngine;

namespace
{
template <class T> T* Required(T* object, const char* what)
{
    if (object == nullptr)
        qorvax::RaiseNullReference(what);
    return object;
}
} // namespace

void CopyPanelMaterial(te::GameObject* panel)
{
    te::Renderer* renderer = Required(panel, "TextMeshPanel: no panel object")->GetComponent<te::Renderer>();
    auto* own = qorvax::New<te::Material>();
    own->ctorWithMaterial(renderer->get_material());
    renderer->set_material(own);
}

void ClearLabels(std::initializer_list<te::TextMesh*> labels, te::GameObject* panel)
{
    qorvax::String* empty = qorvax::StringNew("");
    for (te::TextMesh* label : labels)
        Required(label, "TextMeshPanel: a label is not set")->set_text(empty);
    Required(panel, "TextMeshPanel: no panel object")->GetComponent<te::Renderer>()->set_enabled(false);
}
} // namespace Game::panel_detail

QORVAX_DESCRIBE_CLASS(Game::TextMeshPanel);
QORVAX_DESCRIBE_CLASS(Game::TextMeshPanelB);
