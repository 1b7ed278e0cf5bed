#include "Managed/Game/Screens/UIIntroScene.h"

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/EntryScene.h"

namespace te = TovraEngine;

namespace Game
{
void UIIntroScene::Awake()
{
    SceneSingleton::Awake();
    DataTableRegistry::get_Instance()->LoadAll();
    if (!te::Object::op_Equality(panel, nullptr))
        panel->get_gameObject()->SetActive(false);
}

void UIIntroScene::StartIntro() { EntryScene::StartProgressLoad(nullptr); }

void UIIntroScene::WaitForEffect()
{
    if (!te::Object::op_Equality(introEffect, nullptr) && introEffect->get_isPlaying())
        return;
    ShowPanel();
}

void UIIntroScene::ShowPanel()
{
    if (te::Object::op_Equality(panel, nullptr) || panel->get_gameObject()->get_activeSelf())
        return;
    EntryScene::PlayPanel(panel, this, "LoadMainScene");
}

void UIIntroScene::LoadMainScene() { EntryScene::LoadScene(Literals::kSceneMain); }
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIIntroScene);
