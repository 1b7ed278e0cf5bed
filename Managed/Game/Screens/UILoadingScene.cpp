#include "Managed/Game/Screens/UILoadingScene.h"

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/EntryScene.h"

namespace te = TovraEngine;

namespace Game
{
void UILoadingScene::Awake()
{
    SceneSingleton::Awake();
    DataTableRegistry::get_Instance()->LoadAll();
    if (!te::Object::op_Equality(panel, nullptr))
        panel->get_gameObject()->SetActive(false);
}

void UILoadingScene::StartLoading()
{
    EntryScene::StartProgressLoad(
        te::Events::NewEventCallback<>(this, qorvax::ClassOf<UILoadingScene>()->GetMethod("ShowPanel")));
}

void UILoadingScene::ShowPanel() { EntryScene::PlayPanel(panel, this, "LoadNextScene"); }

void UILoadingScene::LoadNextScene() { EntryScene::LoadScene(Literals::kSceneMain); }
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UILoadingScene);
