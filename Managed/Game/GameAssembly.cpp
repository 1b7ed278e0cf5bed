#include "Managed/Game/GameAssembly.h"

#include "Managed/Game/Data/BinaryTableIO.h"
#include "Managed/Game/Data/SceneFlow.h"
#include "Managed/Game/Data/TypedValue.h"
#include "Managed/Game/Data/ValueReader.h"
#include "Managed/Game/Data/XmlTableIO.h"
#include "Managed/Game/Screens/CameraFollowZoom.h"
#include "Managed/Game/Screens/PlayArea.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Screens/ShopPanel.h"
#include "Managed/Game/Screens/UIBootScreen.h"
#include "Managed/Game/Screens/UIGameHud.h"
#include "Managed/Game/Screens/UILoadingScene.h"
#include "Managed/Game/Screens/UIMainMenu.h"
#include "Managed/Game/Tween/TweenComponent.h"
#include "Managed/Game/Units/GameFlowRunner.h"
#include "Managed/Game/Units/SpawnDirector.h"

namespace
{
void DeclareGameClasses()
{
    qorvax::ClassOf<Game::EaseType>();
    qorvax::ClassOf<Game::LoopType>();
    qorvax::ClassOf<Game::ColorProperty>();
    qorvax::ClassOf<Game::EasingFunction>();
    qorvax::ClassOf<Game::TweenComponent>();
    qorvax::ClassOf<Game::TweenComponent::Path>();
    qorvax::ClassOf<Game::TweenComponent::Routine>();
    qorvax::ClassOf<Game::TweenComponentCopy>();
    qorvax::ClassOf<Game::TweenComponentCopy::Path>();
    qorvax::ClassOf<Game::TweenComponentCopy::Routine>();
    qorvax::ClassOf<Game::BinaryTableIO>();
    qorvax::ClassOf<Game::BinaryTableIO::ReaderCallback>();
    qorvax::ClassOf<Game::BinaryTableIO::WriterCallback>();
    qorvax::ClassOf<Game::XmlTableIO>();
    qorvax::ClassOf<Game::XmlDocumentWriter>();
    qorvax::ClassOf<Game::ValueReader>();
    qorvax::ClassOf<Game::TypedValue<int32_t>>();
    qorvax::ClassOf<Game::TypedValue<float>>();
    qorvax::ClassOf<Game::ResourceUtil>();
    // The components of the skeleton scenes.
    qorvax::ClassOf<Game::SceneFlow>();
    qorvax::ClassOf<Game::GameFlowRunner>();
    qorvax::ClassOf<Game::PlayArea>();
    qorvax::ClassOf<Game::SpawnDirector>();
    qorvax::ClassOf<Game::CameraFollowZoom>();
    qorvax::ClassOf<Game::UIBootScreen>();
    qorvax::ClassOf<Game::UILoadingScene>();
    qorvax::ClassOf<Game::UIMainMenu>();
    qorvax::ClassOf<Game::UIGameHud>();
    qorvax::ClassOf<Game::ShopPanel>();
}
} // namespace

void RegisterGameAssembly()
{
    qorvax::RegisterAssemblyDefinition("Game.dll", &DeclareGameClasses);
}
