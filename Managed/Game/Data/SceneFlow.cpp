#include "Managed/Game/Data/SceneFlow.h"

#include "Managed/Game/Data/AdDisplayManager.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/GameState.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Application.h"

namespace te = TovraEngine;

namespace Game
{
void SceneFlow::Awake()
{
    SceneSingleton::Awake();
    DataTableRegistry::get_Instance()->LoadAll();
    GameDataHub::get_Instance()->LoadAll();
}

void SceneFlow::Start()
{
    switch (GameState::get_Instance()->get_State())
    {
    case GameState::kStarted:
        StartFromBoot();
        break;
    case GameState::kMenu:
        EnterMenu();
        break;
    case GameState::kLevel:
        EnterLevel();
        break;
    default:
        break;
    }
}

void SceneFlow::StartFromBoot()
{
    AdDisplayManager::get_Instance()->ShowBanner();
    GameState::get_Instance()->ChangeState(GameState::kMenu);
}

void SceneFlow::ResetScene()
{
    GameFlow::get_Instance()->set_EffectFlag(false);
    UnitSpawner::get_Instance()->DestroyAll();
    NamedObjectSpawner::get_Instance()->ClearAll();
    SoundPlayer::get_Instance()->ClearSounds();
}

void SceneFlow::ShowScreens(bool menu, bool level, bool shop)
{
    if (!te::Object::op_Equality(menuScreen, nullptr))
        menu ? menuScreen->ShowMenu() : menuScreen->HideMenu();
    if (!te::Object::op_Equality(levelScreen, nullptr))
        level ? levelScreen->ResetHud() : levelScreen->HideHud();
    if (!te::Object::op_Equality(levelSelectPanel, nullptr))
        shop ? levelSelectPanel->Show() : levelSelectPanel->Hide();
}

void SceneFlow::EnterMenu()
{
    AdDisplayManager::get_Instance()->ShowBanner();
    ResetScene();
    ShowScreens(true, false, false);
    // A level scene holds no menu: the main scene's flow shows it when it starts in the menu state.
    if (te::Object::op_Equality(menuScreen, nullptr))
        te::Application::LoadSceneByName(qorvax::StringLiteral(Literals::kSceneMain));
}

void SceneFlow::EnterLevel()
{
    ResetScene();
    ShowScreens(false, true, false);
}

void SceneFlow::EnterLevelSelect()
{
    ResetScene();
    ShowScreens(false, false, true);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SceneFlow);
