#include "Managed/Game/Screens/EntryScene.h"

#include "Managed/Game/Units/ProgressService.h"
#include "Managed/TovraEngine/Application.h"

namespace te = TovraEngine;

namespace Game::EntryScene
{
bool StartProgressLoad(te::Events::EventCallback<>* callback)
{
    if (ProgressService::get_Loaded())
        return false;
    ProgressService* service = ProgressService::get_Instance();
    service->StartCoroutine_Auto(service->ReloadAll(callback));
    return true;
}

void PlayPanel(CanvasTweens::CanvasTween* panel, qorvax::Object* owner, const char* onFinished)
{
    if (te::Object::op_Equality(panel, nullptr))
        return;
    panel->get_gameObject()->SetActive(true);
    panel->Restart();
    panel->get_onFinished()->AddListener(te::Events::NewEventCallback<>(owner, owner->GetClass()->GetMethod(onFinished)));
}

void LoadScene(const char* sceneName) { te::Application::LoadSceneByName(qorvax::StringLiteral(sceneName)); }
} // namespace Game::EntryScene
