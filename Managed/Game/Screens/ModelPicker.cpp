#include "Managed/Game/Screens/ModelPicker.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/TovraEngine/Mesh.h"
#include "Managed/TovraEngine/PlayerPrefs.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;
namespace lit = Literals;

void ModelPicker::ctor()
{
    open = true;
    prefKey = qorvax::StringNew(lit::kPrefFrontPage);
}

void ModelPicker::Start()
{
    TogglePanel();
    selectedIndex = te::PlayerPrefs::GetInt(prefKey, selectedIndex);
    if (te::Object::op_Implicit(scroller))
        ShowPage(scroller->GetPage(selectedIndex));
}

void ModelPicker::Update()
{
    if (!open && te::Object::op_Implicit(model))
        model->get_transform()->Rotate({0.0f, 1.0f, 0.0f}, kTurnDegreesPerSecond * te::Time::get_deltaTime(), te::Space::World);
}

void ModelPicker::TogglePanel()
{
    if (open)
    {
        open = false;
        SetActiveIfPresent(panel, false);
        SetActiveIfPresent(panelExtra, false);
        if (te::Object::op_Implicit(toggleLabel))
            toggleLabel->set_text(qorvax::StringNew(lit::kPickerClosedText));
        return;
    }
    open = true;
    SetActiveIfPresent(panel, true);
    if (te::Object::op_Implicit(toggleLabel))
        toggleLabel->set_text(qorvax::StringNew(lit::kPickerOpenText));
    SetActiveIfPresent(panelExtra, true);
    if (te::Object::op_Implicit(scroller))
        scroller->Arrange();
}

void ModelPicker::ApplyCurrent()
{
    if (te::Object::op_Implicit(model) && te::Object::op_Implicit(scroller))
        ShowPage(scroller->get_CurrentPage());
}

void ModelPicker::ShowPage(te::GameObject* page)
{
    if (!te::Object::op_Implicit(page) || !te::Object::op_Implicit(model))
        return;
    te::MeshFilter* from = page->GetComponent<te::MeshFilter>();
    te::MeshFilter* to = model->GetComponent<te::MeshFilter>();
    if (te::Object::op_Implicit(from) && te::Object::op_Implicit(to))
        to->set_mesh(from->get_sharedMesh());
    te::Renderer* source = page->GetComponent<te::Renderer>();
    te::Renderer* target = model->GetComponent<te::Renderer>();
    if (te::Object::op_Implicit(source) && te::Object::op_Implicit(target))
        target->set_material(source->get_material());
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ModelPicker);
