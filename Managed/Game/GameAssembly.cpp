#include "Managed/Game/GameAssembly.h"

#include "Managed/Game/Data/AdDisplayManager.h"
#include "Managed/Game/Data/AmountNoticeQueue.h"
#include "Managed/Game/Data/BannerSlot.h"
#include "Managed/Game/Data/BinaryTableIO.h"
#include "Managed/Game/Data/CompositeStat.h"
#include "Managed/Game/Data/CounterSection.h"
#include "Managed/Game/Data/DataFile.h"
#include "Managed/Game/Data/FixedDataFiles.h"
#include "Managed/Game/Data/GameSettings.h"
#include "Managed/Game/Data/WebAccount.h"
#include "Managed/Game/Data/WebRequestRunner.h"
#include "Managed/Game/Data/FloatGauge.h"
#include "Managed/Game/Data/GameCenterServicePlatform.h"
#include "Managed/Game/Data/MobileServicesManager.h"
#include "Managed/Game/Data/PermissionPrompt.h"
#include "Managed/Game/Data/ShareSheet.h"
#include "Managed/Game/Data/GameServiceManager.h"
#include "Managed/Game/Data/IdListSection.h"
#include "Managed/Game/Data/IntGauge.h"
#include "Managed/Game/Data/ItemInstance.h"
#include "Managed/Game/Data/OrderedListSection.h"
#include "Managed/Game/Data/SaveFile.h"
#include "Managed/Game/Data/TextDataParser.h"
#include "Managed/Game/Data/TextDataSerializer.h"
#include "Managed/Game/Data/CompositeRecordTable.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/ConstantTable.h"
#include "Managed/Game/Data/DirectionUtil.h"
#include "Managed/Game/Data/ItemListTable.h"
#include "Managed/Game/Data/LabelledValueTable.h"
#include "Managed/Game/Data/LanguagePreference.h"
#include "Managed/Game/Data/LanguageUtil.h"
#include "Managed/Game/Data/LevelTable.h"
#include "Managed/Game/Data/MathUtil.h"
#include "Managed/Game/Data/NumberFormat.h"
#include "Managed/Game/Data/PerformanceMonitor.h"
#include "Managed/Game/Data/PerformanceOverlayScreen.h"
#include "Managed/Game/Data/RecordLookups.h"
#include "Managed/Game/Data/FrameRateSetter.h"
#include "Managed/Game/Data/GameState.h"
#include "Managed/Game/Data/SceneFlow.h"
#include "Managed/Game/Data/SceneLoader.h"
#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/Data/TextTable.h"
#include "Managed/Game/Data/TimeUtil.h"
#include "Managed/Game/Data/TypedValue.h"
#include "Managed/Game/Data/UnitMotion.h"
#include "Managed/Game/Data/ValueReader.h"
#include "Managed/Game/Data/XmlTableIO.h"
#include "Managed/Game/Screens/ArcMotion.h"
#include "Managed/Game/Screens/CameraFollowZoom.h"
#include "Managed/Game/Screens/ItemTable.h"
#include "Managed/Game/Screens/MovingPlatform.h"
#include "Managed/Game/Screens/PlayArea.h"
#include "Managed/Game/Units/ActionSequencePlayer.h"
#include "Managed/Game/Units/ActorActionStates.h"
#include "Managed/Game/Units/ActorClipStates.h"
#include "Managed/Game/Units/ActorMotionStates.h"
#include "Managed/Game/Units/ActorSpawnStates.h"
#include "Managed/Game/Units/ActorStats.h"
#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/Game/Units/FollowerStates.h"
#include "Managed/Game/Units/FollowerUnit.h"
#include "Managed/Game/Units/MovementBehaviours.h"
#include "Managed/Game/Units/ScanBehaviours.h"
#include "Managed/Game/Units/TimingBehaviours.h"
#include "Managed/Game/Screens/MeshUv4Baker.h"
#include "Managed/Game/Data/FpsLabel.h"
#include "Managed/Game/Screens/BloomEffect.h"
#include "Managed/Game/Screens/ClosablePanel.h"
#include "Managed/Game/Screens/ColourShop.h"
#include "Managed/Game/Screens/DebugScreen.h"
#include "Managed/Game/Screens/ModelPicker.h"
#include "Managed/Game/Screens/ItemCarousel.h"
#include "Managed/Game/Units/ServiceStatusPanel.h"
#include "Managed/Game/Screens/PlaneMeshBuilder.h"
#include "Managed/Game/Screens/RenderQueueSetter.h"
#include "Managed/Game/Screens/ScreenPanel.h"
#include "Managed/Game/Screens/ScreenWidthFitter.h"
#include "Managed/Game/Screens/WaveMesh.h"
#include "Managed/Game/Screens/MessageTestButtons.h"
#include "Managed/Game/Screens/ObjectFramingCamera.h"
#include "Managed/Game/Screens/PageScroller.h"
#include "Managed/Game/Screens/PrefToggleItem.h"
#include "Managed/Game/Screens/ScreenAnchor.h"
#include "Managed/Game/Screens/ScreenHeightScaler.h"
#include "Managed/Game/Screens/ScreenPlacement.h"
#include "Managed/Game/Screens/SnapScrollSelector.h"
#include "Managed/Game/Screens/PopupManager.h"
#include "Managed/Game/Screens/AmbientEffectSpawner.h"
#include "Managed/Game/Screens/ItemModelView.h"
#include "Managed/Game/Screens/RaycastUtil.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Screens/RewardedAdTimer.h"
#include "Managed/Game/Screens/UIClosableScreen.h"
#include "Managed/Game/Screens/UIFadeTransition.h"
#include "Managed/Game/Screens/UIPopup.h"
#include "Managed/Game/Screens/UIScreen.h"
#include "Managed/Game/Screens/UITimerScreen.h"
#include "Managed/Game/Screens/ScreenWatcher.h"
#include "Managed/Game/Screens/ShopPanel.h"
#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Screens/SmoothedValue.h"
#include "Managed/Game/Screens/StraightMotion.h"
#include "Managed/Game/Screens/TransformUtil.h"
#include "Managed/Game/Screens/UIArrowPair.h"
#include "Managed/Game/Screens/UIBootScreen.h"
#include "Managed/Game/Screens/UIEntryScene.h"
#include "Managed/Game/Screens/UIGuidePanel.h"
#include "Managed/Game/Screens/UIIntroScene.h"
#include "Managed/Game/Screens/UILocalizedText.h"
#include "Managed/Game/Screens/UIMarkerComponent.h"
#include "Managed/Game/Screens/UIQuitPanel.h"
#include "Managed/Game/Screens/UIRedeemCodePanel.h"
#include "Managed/Game/Screens/UICurrencyOfferPanel.h"
#include "Managed/Game/Screens/UICurrencyBar.h"
#include "Managed/Game/Screens/GroundFollower.h"
#include "Managed/Game/Screens/TweenSequencePanel.h"
#include "Managed/Game/Screens/SlotRecords.h"
#include "Managed/Game/Screens/UIDataScreen.h"
#include "Managed/Game/Screens/UIFloatingLabel.h"
#include "Managed/Game/Screens/UIItemSelectScreen.h"
#include "Managed/Game/Screens/UIItemSlot.h"
#include "Managed/Game/Screens/UIItemSlotListView.h"
#include "Managed/Game/Screens/UIListView.h"
#include "Managed/Game/Screens/UIMakeItem.h"
#include "Managed/Game/Screens/UIMakeItemListView.h"
#include "Managed/Game/Screens/UIMiniMap.h"
#include "Managed/Game/Screens/UIRepeatScreen.h"
#include "Managed/Game/Screens/UISlot.h"
#include "Managed/Game/Screens/UISlotGridScreen.h"
#include "Managed/Game/Screens/UITextPairListView.h"
#include "Managed/Game/Screens/UIUnitLobby.h"
#include "Managed/Game/Screens/UIWorldAnchor.h"
#include "Managed/Game/Screens/UIWorldLabelRoot.h"
#include "Managed/Game/Screens/UICooldownFill.h"
#include "Managed/Game/Screens/UIDragInput.h"
#include "Managed/Game/Screens/UIGameHud.h"
#include "Managed/Game/Screens/UIPauseScreen.h"
#include "Managed/Game/Screens/UIResultScreen.h"
#include "Managed/Game/Screens/UIUnitInfoScreen.h"
#include "Managed/Game/Screens/UIJoystick.h"
#include "Managed/Game/Screens/UIScoreLabel.h"
#include "Managed/Game/Screens/UISharePanel.h"
#include "Managed/Game/Screens/UIStatusIndicator.h"
#include "Managed/Game/Units/TimeController.h"
#include "Managed/Game/Screens/UILoadingScene.h"
#include "Managed/Game/Screens/UIMainMenu.h"
#include "Managed/Game/Screens/WaypointMotion.h"
#include "Managed/Game/Tween/TweenComponent.h"
#include "Managed/Game/Units/AffinityMath.h"
#include "Managed/Game/Units/RewardRandom.h"
#include "Managed/Game/Units/UnitKindEnums.h"
#include "Managed/Game/Units/ByteCursor.h"
#include "Managed/Game/Units/CreatureTable.h"
#include "Managed/Game/Units/FollowerDataTable.h"
#include "Managed/Game/Units/GameConst.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/ProgressRoutines.h"
#include "Managed/Game/Units/ProgressService.h"
#include "Managed/Game/Units/GameFlowRunner.h"
#include "Managed/Game/Units/LevelState.h"
#include "Managed/Game/Units/ObjectPool.h"
#include "Managed/Game/Units/SampleHistory.h"
#include "Managed/Game/Units/SampleWindow.h"
#include "Managed/Game/Units/SpawnDirector.h"
#include "Managed/Game/Units/SpawnSlotMarker.h"
#include "Managed/Game/Units/Spinner.h"
#include "Managed/Game/Units/StateBase.h"
#include "Managed/Game/Units/ThreeIntTable.h"
#include "Managed/Game/Units/UnitKindKey.h"
#include "Managed/Game/Units/CompositeState.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/HeadingMotion.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/CreatureEatState.h"
#include "Managed/Game/Units/CreatureStates.h"
#include "Managed/Game/Units/FlowStates.h"
#include "Managed/Game/Screens/InfoService.h"
#include "Managed/Game/Screens/LevelPanel.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/Game/Units/AppearanceData.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/StatusEffects.h"
#include "Managed/Game/Units/UnitActionRelay.h"
#include "Managed/Game/Units/UnitLayer.h"

#include "Managed/Game/Screens/AttackDescription.h"
#include "Managed/Game/Screens/EffectFollower.h"
#include "Managed/Game/Screens/EffectSpawner.h"
#include "Managed/Game/Screens/Projectile.h"
#include "Managed/Game/Screens/TimedEffect.h"
#include "Managed/Game/Screens/TriggerBodySetup.h"
#include "Managed/Game/Screens/TriggerRelay.h"
#include "Managed/Game/Units/DepthCamera.h"
#include "Managed/Game/Units/DragRotator.h"
#include "Managed/Game/Units/GridSnap.h"
#include "Managed/Game/Units/LabelUtil.h"
#include "Managed/Game/Units/Oscillator.h"
#include "Managed/Game/Units/PersistentObject.h"
#include "Managed/Game/Units/RendererMaterialPair.h"
#include "Managed/Game/Units/RendererToggle.h"
#include "Managed/Game/Units/ShaderOrientationDriver.h"
#include "Managed/Game/Units/ShaderPositionDriver.h"
#include "Managed/Game/Units/ShaderSettingsDriver.h"
#include "Managed/Game/Units/TextMeshPanel.h"
#include "Managed/Game/Units/TextureToggle.h"
#include "Managed/Game/Units/UnitProjectile.h"
#include "Managed/Game/Units/UnitRemovalZone.h"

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
    qorvax::ClassOf<Game::RaycastUtil>();
    qorvax::ClassOf<Game::ItemModelView>();
    qorvax::ClassOf<Game::AmbientEffectSpawner>();
    qorvax::ClassOf<Game::TransformUtil>();
    qorvax::ClassOf<Game::ScreenWatcher>();
    qorvax::ClassOf<Game::PooledObject>();
    qorvax::ClassOf<Game::ObjectPool>();
    // The screen base, its screens, popups and the fade.
    qorvax::ClassOf<Game::UIScreen>();
    qorvax::ClassOf<Game::UIPlainScreen>();
    qorvax::ClassOf<Game::UIClosableScreen>();
    qorvax::ClassOf<Game::UITimerScreen>();
    qorvax::ClassOf<Game::UICountdownScreen>();
    qorvax::ClassOf<Game::UIPopup>();
    qorvax::ClassOf<Game::PopupManager>();
    qorvax::ClassOf<Game::WaitingIndicator>();
    qorvax::ClassOf<Game::UIFadeTransition>();
    qorvax::ClassOf<Game::PerformanceOverlayScreen>();
    qorvax::ClassOf<Game::SoundSource>();
    qorvax::ClassOf<Game::SoundPlayer>();
    // The unit core, its parts and states, and the run controller's state.
    qorvax::ClassOf<Game::UnitStateBase>();
    qorvax::ClassOf<Game::CompositeState>();
    qorvax::ClassOf<Game::HaltState>();
    // The units' reusable behaviours and the action player.
    qorvax::ClassOf<Game::MoveAwayBehaviour>();
    qorvax::ClassOf<Game::ChaseTargetBehaviour>();
    qorvax::ClassOf<Game::ApproachTargetBehaviour>();
    qorvax::ClassOf<Game::DropTargetBehaviour>();
    qorvax::ClassOf<Game::TargetTimeoutBehaviour>();
    qorvax::ClassOf<Game::WanderBehaviour>();
    qorvax::ClassOf<Game::PatrolBehaviour>();
    qorvax::ClassOf<Game::WeakUnitScanBehaviour>();
    qorvax::ClassOf<Game::TargetScanBehaviour>();
    qorvax::ClassOf<Game::ConeScanBehaviour>();
    qorvax::ClassOf<Game::AnchoredScanBehaviour>();
    qorvax::ClassOf<Game::CatchSmallerBehaviour>();
    qorvax::ClassOf<Game::HuntBehaviour>();
    qorvax::ClassOf<Game::PreyCatchBehaviour>();
    qorvax::ClassOf<Game::HeldByPartnerBehaviour>();
    qorvax::ClassOf<Game::FadeAwayBehaviour>();
    qorvax::ClassOf<Game::BehaviourCallback>();
    qorvax::ClassOf<Game::DelayedCallBehaviour>();
    qorvax::ClassOf<Game::GrowToSizeBehaviour>();
    qorvax::ClassOf<Game::ActionSequencePlayer>();
    qorvax::ClassOf<Game::ActorUnit>();
    qorvax::ClassOf<Game::ActorStats>();
    qorvax::ClassOf<Game::ActorStateBase>();
    qorvax::ClassOf<Game::RoamState>();
    qorvax::ClassOf<Game::MoveState>();
    qorvax::ClassOf<Game::FaceTargetState>();
    qorvax::ClassOf<Game::RiseState>();
    qorvax::ClassOf<Game::ResumeState>();
    qorvax::ClassOf<Game::CaughtState>();
    qorvax::ClassOf<Game::ReactionState>();
    qorvax::ClassOf<Game::DeathClipState>();
    qorvax::ClassOf<Game::LoopClipState>();
    qorvax::ClassOf<Game::BiteState>();
    qorvax::ClassOf<Game::PickupState>();
    qorvax::ClassOf<Game::SpawnBehindState>();
    qorvax::ClassOf<Game::RoarState>();
    qorvax::ClassOf<Game::ChooseTargetRequest>();
    qorvax::ClassOf<Game::ChooseTargetState>();
    qorvax::ClassOf<Game::UnitStateMachine>();
    qorvax::ClassOf<Game::UnitMover>();
    qorvax::ClassOf<Game::HeadingMotion>();
    qorvax::ClassOf<Game::EquipSlot>();
    qorvax::ClassOf<Game::UnitViewBase>();
    qorvax::ClassOf<Game::UnitView>();
    qorvax::ClassOf<Game::AppearanceData>();
    qorvax::ClassOf<Game::StatusEffect>();
    qorvax::ClassOf<Game::UnitBrain>();
    qorvax::ClassOf<Game::UnitTargeting>();
    qorvax::ClassOf<Game::UnitStats>();
    qorvax::ClassOf<Game::UnitAnimatorBase>();
    qorvax::ClassOf<Game::UnitAnimator>();
    qorvax::ClassOf<Game::UnitTallyEntry>();
    qorvax::ClassOf<Game::UnitTally>();
    qorvax::ClassOf<Game::Unit>();
    qorvax::ClassOf<Game::CreatureProfile>();
    qorvax::ClassOf<Game::PlayerCreature>();
    qorvax::ClassOf<Game::UnitBrainState>();
    qorvax::ClassOf<Game::CreatureIdleState>();
    qorvax::ClassOf<Game::CreatureMoveState>();
    qorvax::ClassOf<Game::CreatureTurnState>();
    qorvax::ClassOf<Game::CreatureEatState>();
    qorvax::ClassOf<Game::CreatureRecoverState>();
    qorvax::ClassOf<Game::CreatureHeldState>();
    qorvax::ClassOf<Game::CreatureDeathState>();
    qorvax::ClassOf<Game::CreatureReactionState>();
    qorvax::ClassOf<Game::CreatureGrowState>();
    qorvax::ClassOf<Game::CreatureFrozenState>();
    qorvax::ClassOf<Game::FlowStartState>();
    qorvax::ClassOf<Game::FlowPlayState>();
    qorvax::ClassOf<Game::FlowLevelUpState>();
    qorvax::ClassOf<Game::FlowGameOverState>();
    qorvax::ClassOf<Game::LevelUpPauseState>();
    qorvax::ClassOf<Game::BossTourState>();
    qorvax::ClassOf<Game::GameFlow>();
    qorvax::ClassOf<Game::TimeController>();
    qorvax::ClassOf<Game::UnitLayer>();
    qorvax::ClassOf<Game::ActorSpawnSettings>();
    qorvax::ClassOf<Game::FollowerSpawnSettings>();
    qorvax::ClassOf<Game::FollowerUnit>();
    qorvax::ClassOf<Game::FollowStateBase>();
    qorvax::ClassOf<Game::FollowerIdleState>();
    qorvax::ClassOf<Game::FollowerMoveState>();
    qorvax::ClassOf<Game::FollowerRiseState>();
    qorvax::ClassOf<Game::FollowerDeathState>();
    qorvax::ClassOf<Game::FollowerHeldState>();
    qorvax::ClassOf<Game::UnitFactory>();
    qorvax::ClassOf<Game::PlainUnitFactory>();
    qorvax::ClassOf<Game::UnitSpawner>();
    qorvax::ClassOf<Game::SpawnedEffect>();
    qorvax::ClassOf<Game::UnitAttachedEffect>();
    qorvax::ClassOf<Game::NamedObjectSpawner>();
    qorvax::ClassOf<Game::UnitActionRelay>();
    qorvax::ClassOf<Game::HoldEffect>();
    qorvax::ClassOf<Game::InvertControlsEffect>();
    qorvax::ClassOf<Game::SlowAllEffect>();
    qorvax::ClassOf<Game::SpeedBoostEffect>();
    qorvax::ClassOf<Game::ErraticSpeedEffect>();
    qorvax::ClassOf<Game::PanelEffect>();
    qorvax::ClassOf<Game::SizeBoostEffect>();
    qorvax::ClassOf<Game::MovingPlatform>();
    // Text data, saves and sections.
    qorvax::ClassOf<Game::TextDataParser>();
    qorvax::ClassOf<Game::TextDataSerializer>();
    qorvax::ClassOf<Game::TextDataSerializerCopy>();
    qorvax::ClassOf<Game::SaveFile>();
    qorvax::ClassOf<Game::SavedPart>();
    qorvax::ClassOf<Game::DataFile>();
    qorvax::ClassOf<Game::DataSection>();
    qorvax::ClassOf<Game::IdEntry>();
    qorvax::ClassOf<Game::IdListSection>();
    qorvax::ClassOf<Game::CounterSection>();
    qorvax::ClassOf<Game::ValueEntry>();
    qorvax::ClassOf<Game::CompanionCounter>();
    qorvax::ClassOf<Game::OrderedListSection>();
    qorvax::ClassOf<Game::ItemInstanceValues>();
    qorvax::ClassOf<Game::ItemExtra>();
    qorvax::ClassOf<Game::ItemInstance>();
    qorvax::ClassOf<Game::CompositeStat>();
    qorvax::ClassOf<Game::FloatGauge>();
    qorvax::ClassOf<Game::IntGauge>();
    qorvax::ClassOf<Game::NoticeScreen>();
    qorvax::ClassOf<Game::NoticeIntervalHolder>();
    qorvax::ClassOf<Game::AmountNotice>();
    qorvax::ClassOf<Game::AmountNoticeQueue>();
    // Progress, the data hub, the progress service and its saved parts, the web service client.
    qorvax::ClassOf<Game::PlayerData>();
    qorvax::ClassOf<Game::CreatureSave>();
    qorvax::ClassOf<Game::LevelProgress>();
    qorvax::ClassOf<Game::HubDataD>();
    qorvax::ClassOf<Game::GameDataHub>();
    qorvax::ClassOf<Game::GameSettings>();
    qorvax::ClassOf<Game::GameConst>();
    qorvax::ClassOf<Game::SlotA>();
    qorvax::ClassOf<Game::PlayerSlot>();
    qorvax::ClassOf<Game::ItemSlot>();
    qorvax::ClassOf<Game::SlotD>();
    qorvax::ClassOf<Game::ProgressService>();
    // Outside services: the ads.
    qorvax::ClassOf<Game::AdProvider>();
    qorvax::ClassOf<Game::BannerAdProvider>();
    qorvax::ClassOf<Game::AdDisplayManager>();
    qorvax::ClassOf<Game::BannerSlot>();
    qorvax::ClassOf<Game::InterstitialOnStart>();
    qorvax::ClassOf<Game::RewardedAdTimer>();
    // Outside services: the game services.
    qorvax::ClassOf<Game::GameServicePlatform>();
    qorvax::ClassOf<Game::GameCenterServicePlatform>();
    qorvax::ClassOf<Game::MobileServicesManager>();
    qorvax::ClassOf<Game::PermissionPrompt>();
    qorvax::ClassOf<Game::ShareSheet>();
    qorvax::ClassOf<Game::GameServiceRequest>();
    qorvax::ClassOf<Game::SignInRequest>();
    qorvax::ClassOf<Game::ShowAchievementsRequest>();
    qorvax::ClassOf<Game::ShowLeaderboardRequest>();
    qorvax::ClassOf<Game::ReportScoreRequest>();
    qorvax::ClassOf<Game::ReportAchievementRequest>();
    qorvax::ClassOf<Game::ExtraRequest1>();
    qorvax::ClassOf<Game::ExtraRequest2>();
    qorvax::ClassOf<Game::ExtraRequest3>();
    qorvax::ClassOf<Game::ExtraRequest5>();
    qorvax::ClassOf<Game::ExtraRequest6>();
    qorvax::ClassOf<Game::GameServiceManager>();
    qorvax::ClassOf<Game::SaveRoutine>();
    qorvax::ClassOf<Game::ReloadAllRoutine>();
    qorvax::ClassOf<Game::GrantCurrencyRoutine>();
    qorvax::ClassOf<Game::BuyRoutine>();
    qorvax::ClassOf<Game::WebAnswer>();
    qorvax::ClassOf<Game::WebAccount>();
    qorvax::ClassOf<Game::LoginRoutine>();
    qorvax::ClassOf<Game::WebRequestRunner>();
    qorvax::ClassOf<Game::SendRoutine>();
    qorvax::ClassOf<Game::EightValueRequest>();
    qorvax::ClassOf<Game::FourValueRequest>();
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
    qorvax::ClassOf<Game::TextTable>();
    qorvax::ClassOf<Game::DataTableRegistry>();
    qorvax::ClassOf<Game::RewardRandom>();
    qorvax::ClassOf<Game::SpawnEntry>();
    qorvax::ClassOf<Game::SpawnTable>();
    qorvax::ClassOf<Game::ActorKindTable>();
    qorvax::ClassOf<Game::SpawnSlotRecord>();
    qorvax::ClassOf<Game::SpawnPointSetTable>();
    qorvax::ClassOf<Game::ScanSubject>();
    qorvax::ClassOf<Game::UnitKindTier>();
    qorvax::ClassOf<Game::UnitKindStyle>();
    qorvax::ClassOf<Game::UnitKindTable>();
    qorvax::ClassOf<Game::UnitKindRef>();
    qorvax::ClassOf<Game::ActionEntryGroup>();
    qorvax::ClassOf<Game::UnitActionTable>();
    qorvax::ClassOf<Game::LanguageUtil>();
    qorvax::ClassOf<Game::LanguagePreference>();
    qorvax::ClassOf<Game::PerformanceMonitor>();
    qorvax::ClassOf<Game::ByteCursor>();
    qorvax::ClassOf<Game::AffinityMath>();
    // States, messages, motions and the small helpers.
    qorvax::ClassOf<Game::StateBase>();
    qorvax::ClassOf<Game::StateMessage>();
    qorvax::ClassOf<Game::MoveEndedMessage>();
    qorvax::ClassOf<Game::ClipFinishedMessage>();
    qorvax::ClassOf<Game::EffectFinishedMessage>();
    qorvax::ClassOf<Game::UnitMotion>();
    qorvax::ClassOf<Game::StraightMotion>();
    qorvax::ClassOf<Game::ArcMotion>();
    qorvax::ClassOf<Game::WaypointMotion>();
    qorvax::ClassOf<Game::DirectionUtil>();
    qorvax::ClassOf<Game::MathUtil>();
    qorvax::ClassOf<Game::TimeUtil>();
    qorvax::ClassOf<Game::NumberFormat>();
    qorvax::ClassOf<Game::LevelState>();
    qorvax::ClassOf<Game::SampleWindow>();
    qorvax::ClassOf<Game::SampleHistory>();
    qorvax::ClassOf<Game::SmoothedValue>();
    // The components of the skeleton scenes.
    qorvax::ClassOf<Game::GameState>();
    qorvax::ClassOf<Game::SceneFlow>();
    qorvax::ClassOf<Game::SceneLoader>();
    qorvax::ClassOf<Game::SceneLoadRoutine>();
    qorvax::ClassOf<Game::FrameRateSetter>();
    qorvax::ClassOf<Game::GameFlowRunner>();
    qorvax::ClassOf<Game::PlayArea>();
    qorvax::ClassOf<Game::SpawnDirector>();
    qorvax::ClassOf<Game::CreatureSpawner>();
    qorvax::ClassOf<Game::SlotSpawner>();
    qorvax::ClassOf<Game::SpawnRoutine>();
    qorvax::ClassOf<Game::CreatureSpawnRoutine>();
    qorvax::ClassOf<Game::SlotSpawnRoutine>();
    qorvax::ClassOf<Game::DelayedSpawnRoutine>();
    qorvax::ClassOf<Game::SpawnSlotMarker>();
    qorvax::ClassOf<Game::CameraFollowZoom>();
    qorvax::ClassOf<Game::LevelPanel>();
    qorvax::ClassOf<Game::InfoService>();
    qorvax::ClassOf<Game::UIBootScreen>();
    qorvax::ClassOf<Game::UIEntryScene>();
    qorvax::ClassOf<Game::UIIntroScene>();
    qorvax::ClassOf<Game::UIMarkerComponent>();
    qorvax::ClassOf<Game::UISecondMarkerComponent>();
    qorvax::ClassOf<Game::UIArrowPair>();
    qorvax::ClassOf<Game::UIGuidePanel>();
    qorvax::ClassOf<Game::UILocalizedText>();
    qorvax::ClassOf<Game::UIQuitPanel>();
    qorvax::ClassOf<Game::UIRedeemCodePanel>();
    qorvax::ClassOf<Game::UICurrencyOfferPanel>();
    qorvax::ClassOf<Game::UICurrencyBar>();
    qorvax::ClassOf<Game::UILoadingScene>();
    qorvax::ClassOf<Game::UIMainMenu>();
    qorvax::ClassOf<Game::UIGameHud>();
    qorvax::ClassOf<Game::UIPauseScreen>();
    qorvax::ClassOf<Game::UIResultScreen>();
    qorvax::ClassOf<Game::UIUnitInfoScreen>();
    // The HUD's widgets, touch controls, share panel and presentation helpers.
    qorvax::ClassOf<Game::UIStatusIndicator>();
    qorvax::ClassOf<Game::UICooldownFill>();
    qorvax::ClassOf<Game::UIScoreLabel>();
    qorvax::ClassOf<Game::UIJoystick>();
    qorvax::ClassOf<Game::UIJoystick::DirectionCallback>();
    qorvax::ClassOf<Game::UIJoystick::ReleaseCallback>();
    qorvax::ClassOf<Game::UIDragInput>();
    qorvax::ClassOf<Game::UIDragInput::DragHandler>();
    qorvax::ClassOf<Game::ShareCaptureRoutine>();
    qorvax::ClassOf<Game::UISharePanel>();
    qorvax::ClassOf<Game::GroundFollower>();
    qorvax::ClassOf<Game::TweenSequencePanel>();
    qorvax::ClassOf<Game::ShopPanel>();
    // The list views, item slots, lobby, slot screens, world anchors and the mini-map.
    qorvax::ClassOf<Game::UIListView>();
    qorvax::ClassOf<Game::UITextPairView>();
    qorvax::ClassOf<Game::UITextPairListView>();
    qorvax::ClassOf<Game::UIItemSlot>();
    qorvax::ClassOf<Game::UIItemSlot::ClickCallback>();
    qorvax::ClassOf<Game::UITypeBadge>();
    qorvax::ClassOf<Game::UIItemSlotListView>();
    qorvax::ClassOf<Game::SlotRecord>();
    qorvax::ClassOf<Game::SlotIconRecord>();
    qorvax::ClassOf<Game::SlotData>();
    qorvax::ClassOf<Game::SlotCountRecord>();
    qorvax::ClassOf<Game::SlotCountData>();
    qorvax::ClassOf<Game::SlotDataSet>();
    qorvax::ClassOf<Game::SlotTextRecord>();
    qorvax::ClassOf<Game::UIMakeItem>();
    qorvax::ClassOf<Game::UIMakeItem::ChangeCallback>();
    qorvax::ClassOf<Game::UIMakeItemListView>();
    qorvax::ClassOf<Game::UIUnitLobby>();
    qorvax::ClassOf<Game::UIItemSelectScreen>();
    qorvax::ClassOf<Game::UISlot>();
    qorvax::ClassOf<Game::UISlot::ClickCallback>();
    qorvax::ClassOf<Game::UISlotVariant>();
    qorvax::ClassOf<Game::UISlotGridScreen>();
    qorvax::ClassOf<Game::UIDataView>();
    qorvax::ClassOf<Game::UIDataScreen>();
    qorvax::ClassOf<Game::UIPagedScreen>();
    qorvax::ClassOf<Game::UIRepeatView>();
    qorvax::ClassOf<Game::UIRepeatScreen>();
    qorvax::ClassOf<Game::UIBusyScreen>();
    qorvax::ClassOf<Game::UIWorldLabelRoot>();
    qorvax::ClassOf<Game::UIFloatingLabel>();
    qorvax::ClassOf<Game::UIWorldAnchor>();
    qorvax::ClassOf<Game::UIUnitAnchor>();
    qorvax::ClassOf<Game::UIMiniMapMarker>();
    qorvax::ClassOf<Game::UIMiniMap>();
    qorvax::ClassOf<Game::Spinner>();
    // Presentation: framing, pages, the snap list, screen placement, world-space coordinates and
    // the message test buttons.
    qorvax::ClassOf<Game::ObjectFramingCamera>();
    qorvax::ClassOf<Game::PageScrollerPlain>();
    qorvax::ClassOf<Game::PageScroller>();
    qorvax::ClassOf<Game::PageSlide>();
    qorvax::ClassOf<Game::PrefToggleItem>();
    qorvax::ClassOf<Game::SnapScrollSelector>();
    qorvax::ClassOf<Game::ScreenPlacement>();
    qorvax::ClassOf<Game::ScreenAnchor>();
    qorvax::ClassOf<Game::ScreenHeightScaler>();
    qorvax::ClassOf<Game::MeshUv4Baker>();
    qorvax::ClassOf<Game::MessageTestButtons>();
    qorvax::ClassOf<Game::MessageTestReceiver>();
    // Image effects, built meshes, frame-rate displays, small components, the picker, the shop and
    // the debug screen.
    qorvax::ClassOf<Game::BloomEffect>();
    qorvax::ClassOf<Game::ScreenTextureBlend>();
    qorvax::ClassOf<Game::PlaneMeshBuilder>();
    qorvax::ClassOf<Game::FloaterBinding>();
    qorvax::ClassOf<Game::WaveMesh>();
    qorvax::ClassOf<Game::FpsLabel>();
    qorvax::ClassOf<Game::FpsLabelRoutine>();
    qorvax::ClassOf<Game::FpsWindow>();
    qorvax::ClassOf<Game::FpsWindowRoutine>();
    qorvax::ClassOf<Game::ScreenWidthFitter>();
    qorvax::ClassOf<Game::RenderQueueSetter>();
    qorvax::ClassOf<Game::ClosablePanel>();
    qorvax::ClassOf<Game::ModelPicker>();
    qorvax::ClassOf<Game::ShopItem>();
    qorvax::ClassOf<Game::ColourShop>();
    qorvax::ClassOf<Game::ScreenPanel>();
    qorvax::ClassOf<Game::DebugScreen>();
    qorvax::ClassOf<Game::DebugInfo>();
    // Shader-family drivers, the scene helpers and the drag rotator.
    qorvax::ClassOf<Game::ShaderSettingsDriver>();
    qorvax::ClassOf<Game::ShaderOrientationDriver>();
    qorvax::ClassOf<Game::ShaderPositionDriver>();
    qorvax::ClassOf<Game::RendererMaterialPair>();
    qorvax::ClassOf<Game::TextureToggle>();
    qorvax::ClassOf<Game::TextMeshPanel>();
    qorvax::ClassOf<Game::TextMeshPanelB>();
    qorvax::ClassOf<Game::Oscillator>();
    qorvax::ClassOf<Game::RendererToggle>();
    qorvax::ClassOf<Game::GridSnap>();
    qorvax::ClassOf<Game::DepthCamera>();
    qorvax::ClassOf<Game::PersistentObject>();
    qorvax::ClassOf<Game::LabelUtil>();
    qorvax::ClassOf<Game::PanelUtil>();
    qorvax::ClassOf<Game::DragRotator>();
    qorvax::ClassOf<Game::DragSnapRoutine>();
    // The shop's carousel: its layout and items, the purse (the preview turntable), and the
    // service status panel.
    qorvax::ClassOf<Game::CarouselItem>();
    qorvax::ClassOf<Game::ItemLayout>();
    qorvax::ClassOf<Game::ItemCarousel>();
    qorvax::ClassOf<Game::PreviewTurntable>();
    qorvax::ClassOf<Game::ServiceStatusPanel>();
    // Attacks: descriptions, projectiles, timed effects and trigger relays.
    qorvax::ClassOf<Game::HitEffect>();
    qorvax::ClassOf<Game::AttackDescription>();
    qorvax::ClassOf<Game::Projectile>();
    qorvax::ClassOf<Game::TimedEffect>();
    qorvax::ClassOf<Game::TriggerRelay>();
    qorvax::ClassOf<Game::TriggerBodySetup>();
    qorvax::ClassOf<Game::UnitRemovalZone>();
    qorvax::ClassOf<Game::UnitProjectile>();
    qorvax::ClassOf<Game::EffectFollower>();
    qorvax::ClassOf<Game::EffectSpawner>();
}
} // namespace

void RegisterGameAssembly()
{
    qorvax::RegisterAssemblyDefinition("Game.dll", &DeclareGameClasses);
}
