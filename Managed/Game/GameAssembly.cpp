#include "Managed/Game/GameAssembly.h"

#include "Managed/Game/Data/BinaryTableIO.h"
#include "Managed/Game/Data/CompositeRecordTable.h"
#include "Managed/Game/Data/ConstantTable.h"
#include "Managed/Game/Data/ItemListTable.h"
#include "Managed/Game/Data/LabelledValueTable.h"
#include "Managed/Game/Data/LevelTable.h"
#include "Managed/Game/Data/RecordLookups.h"
#include "Managed/Game/Data/SceneFlow.h"
#include "Managed/Game/Data/TypedValue.h"
#include "Managed/Game/Data/ValueReader.h"
#include "Managed/Game/Data/XmlTableIO.h"
#include "Managed/Game/Screens/CameraFollowZoom.h"
#include "Managed/Game/Screens/ItemTable.h"
#include "Managed/Game/Screens/PlayArea.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Screens/ShopPanel.h"
#include "Managed/Game/Screens/UIBootScreen.h"
#include "Managed/Game/Screens/UIGameHud.h"
#include "Managed/Game/Screens/UILoadingScene.h"
#include "Managed/Game/Screens/UIMainMenu.h"
#include "Managed/Game/Tween/TweenComponent.h"
#include "Managed/Game/Units/AffinityMath.h"
#include "Managed/Game/Units/ByteCursor.h"
#include "Managed/Game/Units/CreatureTable.h"
#include "Managed/Game/Units/FollowerDataTable.h"
#include "Managed/Game/Units/GameFlowRunner.h"
#include "Managed/Game/Units/SpawnDirector.h"
#include "Managed/Game/Units/ThreeIntTable.h"
#include "Managed/Game/Units/UnitKindKey.h"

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
    // Data tables and their records.
    qorvax::ClassOf<Game::TableRows>();
    qorvax::ClassOf<Game::TableReading>();
    qorvax::ClassOf<Game::RecordLookups>();
    qorvax::ClassOf<Game::LevelTable>();
    qorvax::ClassOf<Game::ItemListTable>();
    qorvax::ClassOf<Game::ItemEntry>();
    qorvax::ClassOf<Game::LabelledValueTable>();
    qorvax::ClassOf<Game::CompositeRecordTable>();
    qorvax::ClassOf<Game::WeightedEntry>();
    qorvax::ClassOf<Game::PriceKind>();
    qorvax::ClassOf<Game::ItemKind>();
    qorvax::ClassOf<Game::WearSlot>();
    qorvax::ClassOf<Game::DisplayStand>();
    qorvax::ClassOf<Game::MaterialGrade>();
    qorvax::ClassOf<Game::ConstantTable>();
    qorvax::ClassOf<Game::ItemTable>();
    qorvax::ClassOf<Game::UnitKindKey>();
    qorvax::ClassOf<Game::CreatureTable>();
    qorvax::ClassOf<Game::ThreeIntTable>();
    qorvax::ClassOf<Game::FollowerDataTable>();
    qorvax::ClassOf<Game::ByteCursor>();
    qorvax::ClassOf<Game::AffinityMath>();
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
