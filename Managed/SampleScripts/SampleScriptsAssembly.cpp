#include "Managed/SampleScripts/SampleScriptsAssembly.h"

#include "Managed/SampleScripts/AnimationDriver.h"
#include "Managed/SampleScripts/CameraDirector.h"
#include "Managed/SampleScripts/CanvasPainter.h"
#include "Managed/SampleScripts/ClickReporter.h"
#include "Managed/SampleScripts/ClockWatcher.h"
#include "Managed/SampleScripts/CollisionLogger.h"
#include "Managed/SampleScripts/ControllerWalker.h"
#include "Managed/SampleScripts/FadeSequence.h"
#include "Managed/SampleScripts/AttackReporter.h"
#include "Managed/SampleScripts/FacetedSurface.h"
#include "Managed/SampleScripts/FallReporter.h"
#include "Managed/SampleScripts/EmissionChanger.h"
#include "Managed/SampleScripts/EventListener.h"
#include "Managed/SampleScripts/EventRaiser.h"
#include "Managed/SampleScripts/FieldReporter.h"
#include "Managed/SampleScripts/FollowerCourse.h"
#include "Managed/SampleScripts/GainFilter.h"
#include "Managed/SampleScripts/GUIPresser.h"
#include "Managed/SampleScripts/AnimatedLayoutReporter.h"
#include "Managed/SampleScripts/LayoutReporter.h"
#include "Managed/SampleScripts/LegacyEmitterReporter.h"
#include "Managed/SampleScripts/LifecycleLogger.h"
#include "Managed/SampleScripts/MeshBuilder.h"
#include "Managed/SampleScripts/NetSyncedMover.h"
#include "Managed/SampleScripts/NoticeBoard.h"
#include "Managed/SampleScripts/ObjectWorkshop.h"
#include "Managed/SampleScripts/ParticleDriver.h"
#include "Managed/SampleScripts/PathMover.h"
#include "Managed/SampleScripts/Ray2DReporter.h"
#include "Managed/SampleScripts/LobbyReporter.h"
#include "Managed/SampleScripts/ProgressReporter.h"
#include "Managed/SampleScripts/ShopReporter.h"
#include "Managed/SampleScripts/ServicesReporter.h"
#include "Managed/SampleScripts/SaveReporter.h"
#include "Managed/SampleScripts/SceneHopper.h"
#include "Managed/SampleScripts/ScoreReporter.h"
#include "Managed/SampleScripts/SkinReporter.h"
#include "Managed/SampleScripts/JoystickReporter.h"
#include "Managed/SampleScripts/MotionReporter.h"
#include "Managed/SampleScripts/RunReporter.h"
#include "Managed/SampleScripts/SpawnReporter.h"
#include "Managed/SampleScripts/UnitEffectReport.h"
#include "Managed/SampleScripts/PopupOpener.h"
#include "Managed/SampleScripts/TableReporter.h"
#include "Managed/SampleScripts/SoundPlayer.h"
#include "Managed/SampleScripts/TextGeneratorProbe.h"
#include "Managed/SampleScripts/TextSetter.h"
#include "Managed/SampleScripts/TexturePainter.h"
#include "Managed/SampleScripts/TouchLogger.h"
#include "Managed/SampleScripts/TransformDriver.h"
#include "Managed/SampleScripts/TweenStopper.h"
#include "Managed/SampleScripts/BehaviourCourse.h"
#include "Managed/SampleScripts/UnitCourse.h"
#include "Managed/SampleScripts/WallClockReporter.h"
#include "Managed/SampleScripts/WebFetcher.h"

namespace
{
void DeclareSampleScriptsClasses()
{
    qorvax::ClassOf<SampleScripts::LifecycleLogger>();
    qorvax::ClassOf<SampleScripts::NetSyncedMover>();
    qorvax::ClassOf<SampleScripts::AnimationDriver>();
    qorvax::ClassOf<SampleScripts::FieldReporter>();
    qorvax::ClassOf<SampleScripts::TouchLogger>();
    qorvax::ClassOf<SampleScripts::ClickReporter>();
    qorvax::ClassOf<SampleScripts::NoticeBoard>();
    qorvax::ClassOf<SampleScripts::WorkshopTool>();
    qorvax::ClassOf<SampleScripts::ObjectWorkshop>();
    qorvax::ClassOf<SampleScripts::TransformDriver>();
    qorvax::ClassOf<SampleScripts::FallReporter>();
    qorvax::ClassOf<SampleScripts::LegacyEmitterReporter>();
    qorvax::ClassOf<SampleScripts::AnimatedLayoutReporter>();
    qorvax::ClassOf<SampleScripts::ControllerWalker>();
    qorvax::ClassOf<SampleScripts::Ray2DReporter>();
    qorvax::ClassOf<SampleScripts::TextSetter>();
    qorvax::ClassOf<SampleScripts::TextGeneratorProbe>();
    qorvax::ClassOf<SampleScripts::ClockWatcher>();
    qorvax::ClassOf<SampleScripts::TexturePainter>();
    qorvax::ClassOf<SampleScripts::MeshBuilder>();
    qorvax::ClassOf<SampleScripts::CameraDirector>();
    qorvax::ClassOf<SampleScripts::GainFilter>();
    qorvax::ClassOf<SampleScripts::SceneHopper>();
    qorvax::ClassOf<SampleScripts::Marker>();
    qorvax::ClassOf<SampleScripts::HopRecord>();
    qorvax::ClassOf<SampleScripts::EventListener>();
    qorvax::ClassOf<SampleScripts::EventRaiser>();
    qorvax::ClassOf<SampleScripts::CanvasPainter>();
    qorvax::ClassOf<SampleScripts::scene_hopper::HopRoutine>();
    qorvax::ClassOf<SampleScripts::PathMover>();
    qorvax::ClassOf<SampleScripts::TweenStopper>();
    qorvax::ClassOf<SampleScripts::FadeSequence>();
    qorvax::ClassOf<SampleScripts::SoundPlayer>();
    qorvax::ClassOf<SampleScripts::WebFetcher>();
    qorvax::ClassOf<SampleScripts::ParticleDriver>();
    qorvax::ClassOf<SampleScripts::LayoutReporter>();
    qorvax::ClassOf<SampleScripts::SkinReporter>();
    qorvax::ClassOf<SampleScripts::CollisionLogger>();
    qorvax::ClassOf<SampleScripts::GUIPresser>();
    qorvax::ClassOf<SampleScripts::web_fetcher::FetchRoutine>();
    qorvax::ClassOf<SampleScripts::ScoreReporter>();
    qorvax::ClassOf<SampleScripts::WallClockReporter>();
    qorvax::ClassOf<SampleScripts::TableReporter>();
    qorvax::ClassOf<SampleScripts::PopupOpener>();
    qorvax::ClassOf<SampleScripts::SampleProgress>();
    qorvax::ClassOf<SampleScripts::SaveReporter>();
    qorvax::ClassOf<SampleScripts::ProgressReporter>();
    qorvax::ClassOf<SampleScripts::LobbyReporter>();
    qorvax::ClassOf<SampleScripts::ShopReporter>();
    qorvax::ClassOf<SampleScripts::ServicesReporter>();
    qorvax::ClassOf<SampleScripts::MotionReporter>();
    qorvax::ClassOf<SampleScripts::JoystickReporter>();
    qorvax::ClassOf<SampleScripts::MotionReportState>();
    qorvax::ClassOf<SampleScripts::EffectReportPhase>();
    qorvax::ClassOf<SampleScripts::UnitEffectReport>();
    qorvax::ClassOf<SampleScripts::RunReporter>();
    qorvax::ClassOf<SampleScripts::SpawnReporter>();
    qorvax::ClassOf<SampleScripts::ReportUnit>();
    qorvax::ClassOf<SampleScripts::ReportUnitFactory>();
    qorvax::ClassOf<SampleScripts::WalkReportState>();
    qorvax::ClassOf<SampleScripts::GlideReportState>();
    qorvax::ClassOf<SampleScripts::FlyReportState>();
    qorvax::ClassOf<SampleScripts::SampleUnit>();
    qorvax::ClassOf<SampleScripts::SampleActor>();
    qorvax::ClassOf<SampleScripts::SampleCreature>();
    qorvax::ClassOf<SampleScripts::SampleActor>();
    qorvax::ClassOf<SampleScripts::FollowerCourse>();
    qorvax::ClassOf<SampleScripts::AttackReporter>();
    qorvax::ClassOf<SampleScripts::EmissionChanger>();
    qorvax::ClassOf<SampleScripts::UnitCourse>();
    qorvax::ClassOf<SampleScripts::BehaviourCourse>();
    qorvax::ClassOf<SampleScripts::CourseHunter>();
    qorvax::ClassOf<SampleScripts::CourseActor>();
    qorvax::ClassOf<SampleScripts::HunterSeekState>();
    qorvax::ClassOf<SampleScripts::HunterCatchState>();
    qorvax::ClassOf<SampleScripts::CourseWalkBackState>();
    qorvax::ClassOf<SampleScripts::CourseUnit>();
    qorvax::ClassOf<SampleScripts::CourseWaitState>();
    qorvax::ClassOf<SampleScripts::CourseWalkState>();
    qorvax::ClassOf<SampleScripts::FacetedSurface>();
}
} // namespace

void RegisterSampleScriptsAssembly()
{
    qorvax::RegisterAssemblyDefinition("SampleScripts.dll", &DeclareSampleScriptsClasses);
}
