#include "Managed/Game/Screens/UIEntryScene.h"

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/EntryScene.h"

namespace te = TovraEngine;

namespace Game
{
void UIEntryScene::Awake()
{
    SceneSingleton::Awake();
    DataTableRegistry::get_Instance()->LoadAll();
    if (!te::Object::op_Equality(startButton, nullptr))
        startButton->get_onClick()->AddListener(
            te::Events::NewEventCallback<>(this, qorvax::ClassOf<UIEntryScene>()->GetMethod("LoadMainScene")));
}

void UIEntryScene::StartEntry() { EntryScene::StartProgressLoad(nullptr); }

void UIEntryScene::LoadMainScene() { EntryScene::LoadScene(Literals::kSceneMain); }
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIEntryScene);
