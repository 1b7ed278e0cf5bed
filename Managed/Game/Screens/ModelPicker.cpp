#include "Managed/Game/Screens/ModelPicker.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Mesh.h"
#include "Managed/TovraEngine/PlayerPrefs.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;
namespace lit = Literals;

namespace
{
bool Alive(te::Object* object)
{
    return !te::Object::op_Equality(object, nullptr);
}

void SetActive(te::GameObject* gameObject, bool active)
{
    if (Alive(gameObject))
        gameObject->SetActive(active);
}
} // namespace

void ModelPicker::ctor()
{
    open = true;
    prefKey = qorvax::StringNew(lit::kPrefFrontPage);
}

void ModelPicker::Start()
{
    TogglePanel();
    selectedIndex = te::PlayerPrefs::GetInt(prefKey, selectedIndex);
    if (Alive(scroller))
        ShowPage(scroller->GetPage(selectedIndex));
}

void ModelPicker::Update()
{
    if (!open && Alive(model))
        model->get_transform()->Rotate({0.0f, 1.0f, 0.0f}, kTurnDegreesPerSecond * te::Time::get_deltaTime(), te::Space::World);
}

void ModelPicker::TogglePanel()
{
    if (open)
    {
        open = false;
        SetActive(panel, false);
        SetActive(panelExtra, false);
        if (Alive(toggleLabel))
            toggleLabel->set_text(qorvax::StringNew(lit::kPickerClosedText));
        return;
    }
    open = true;
    SetActive(panel, true);
    if (Alive(toggleLabel))
        toggleLabel->set_text(qorvax::StringNew(lit::kPickerOpenText));
    SetActive(panelExtra, true);
    if (Alive(scroller))
        scroller->Arrange();
}

void ModelPicker::ApplyCurrent()
{
    if (Alive(model) && Alive(scroller))
        ShowPage(scroller->get_CurrentPage());
}

void ModelPicker::ShowPage(te::GameObject* page)
{
    if (!Alive(page) || !Alive(model))
        return;
    te::MeshFilter* from = page->GetComponent<te::MeshFilter>();
    te::MeshFilter* to = model->GetComponent<te::MeshFilter>();
    if (Alive(from) && Alive(to))
        to->set_mesh(from->get_sharedMesh());
    te::Renderer* source = page->GetComponent<te::Renderer>();
    te::Renderer* target = model->GetComponent<te::Renderer>();
    if (Alive(source) && Alive(target))
        target->set_material(source->get_material());
}
} // namespace Game
