#include "Managed/Game/Units/FlowStates.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "Managed/Game/Data/ConstantTable.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Screens/CameraFollowZoom.h"
#include "Managed/Game/Screens/LevelPanel.h"
#include "Managed/Game/Screens/PlayArea.h"
#include "Managed/Game/Screens/TweenSequencePanel.h"
#include "Managed/Game/Screens/UIGameHud.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/SlotSpawner.h"
#include "Managed/Game/Units/SpawnDirector.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Camera.h"

namespace Game
{
namespace te = TovraEngine;
namespace bt = behaviour;

namespace
{
GameFlow* Flow() { return GameFlow::get_Instance(); }

// The run's player unit, or null while there is none.
PlayerCreature* RunPlayer()
{
    PlayerCreature* player = Flow()->get_PlayerUnit();
    return te::Object::op_Equality(player, nullptr) ? nullptr : player;
}

template <class T> T* Stored()
{
    T* instance = T::get_StoredInstance();
    return te::Object::op_Equality(instance, nullptr) ? nullptr : instance;
}

void PauseSpawning(bool paused)
{
    if (SpawnDirector* director = Stored<SpawnDirector>())
        director->SetPaused(paused);
}

void AimCamera(te::Vector3 at)
{
    if (CameraFollowZoom* camera = Stored<CameraFollowZoom>())
        camera->SetAimOffset(at);
}

void AimCameraAtPlayer()
{
    if (PlayerCreature* player = RunPlayer())
        AimCamera(bt::PositionOf(player));
}

LevelPanel* Panel() { return Stored<LevelPanel>(); }

void ChangeFlow(int32_t code) { Flow()->get_StateMachine()->ChangeState(code); }

int32_t PlayerLevel(PlayerCreature* player) { return bt::Checked(player->get_Profile())->levelState->get_Level(); }
} // namespace

void FlowStartState::Enter(qorvax::Object* argument)
{
    StateBase::Enter(argument);
    timer = 0.0f;
}

void FlowStartState::Update()
{
    StateBase::Update();
    AimCameraAtPlayer();
    timer += bt::FrameTime();
    if (timer >= 0.0f)
        ChangeFlow(GameFlow::kPlayState);
}

void FlowPlayState::Enter(qorvax::Object* argument)
{
    StateBase::Enter(argument);
    PauseSpawning(false);
    Flow()->SetPaused(false);
}

void FlowPlayState::Update()
{
    StateBase::Update();
    GameFlow* flow = Flow();
    if (PlayerCreature* player = RunPlayer())
    {
        AimCamera(bt::PositionOf(player));
        if (UIGameHud* hud = Stored<UIGameHud>())
        {
            // The stick opens where the player touches, only while playing.
            hud->HandleTap();
            hud->SetTimeText(flow->get_RemainingTime());
            hud->SetCountText(PlayerLevel(player));
            hud->SetFill(flow->starvationFraction);
        }
    }
    if (!Unit::IsAlive(flow->get_PlayerUnit()))
        ChangeFlow(GameFlow::kGameOverState);
    flow->set_Elapsed(flow->get_Elapsed() + bt::FrameTime());
}

void FlowPlayState::OnInput(float x, float z, float strength)
{
    StateBase::OnInput(x, z, strength);
    if (strength <= kReleaseStrength)
    {
        OnInputReleased();
        return;
    }
    GameFlow* flow = Flow();
    PlayerCreature* player = flow->get_PlayerUnit();
    if (!Unit::IsAlive(player) || player->get_StateMachine()->get_RequestedStateCode() == UnitState::Held)
        return;
    if (!player->IsCurrentState(UnitState::Idle) && !player->IsCurrentState(UnitState::Moving) && !player->IsEngaged())
        return;
    te::Camera* camera = te::Camera::get_main();
    if (te::Object::op_Equality(camera, nullptr))
        return;
    te::Vector3 direction = camera->get_transform()->get_rotation() * te::Vector3{x, 0.0f, z};
    if (flow->get_InvertControls())
        direction = direction * -1.0f;
    direction.y = 0.0f;
    direction = direction.get_normalized();
    UnitMover* mover = player->GetMoverChecked();
    UnitMotion* motion = mover->get_Motion();
    const float reach = bt::FrameTime() * strength * std::max(motion->get_Speed() + motion->get_SpeedBonus(), 0.0f);
    const te::Vector3 destination = mover->GetPosition() + direction * reach;
    UnitStateMachine* machine = player->get_StateMachine();
    if (machine->get_RequestedStateCode() != UnitState::Moving && machine->get_CurrentStateCode() != UnitState::Moving &&
        !player->IsEngaged())
        player->ChangeState(UnitState::Moving, nullptr);
    UnitView* view = bt::Checked(player->get_View());
    view->SetSecondMarkerVisible(strength >= 1.0f);
    LevelRecord* level = bt::Checked(player->get_Profile()->levelState->GetCurrentRecord());
    motion->SetSpeed(strength * bt::Checked(player->get_Data())->speed * level->get_SpeedFactor());
    if (UnitAnimatorBase* animator = player->get_Animator())
        animator->SetSpeed(player->GetAnimationSpeedFactor());
    mover->MoveTo(destination.x, destination.y, destination.z);
}

void FlowPlayState::OnInputReleased()
{
    StateBase::OnInputReleased();
    PlayerCreature* player = Flow()->get_PlayerUnit();
    if (!Unit::IsAlive(player))
        return;
    bt::Checked(player->get_View())->SetSecondMarkerVisible(false);
    if (player->IsCurrentState(UnitState::Moving))
        player->get_StateMachine()->ChangeState(UnitState::Idle);
}

void FlowLevelUpState::ctor()
{
    StateBase::ctor();
    subMachine = qorvax::New<StateMachine<int32_t>>();
    subMachine->AddState(kPause, qorvax::New<LevelUpPauseState>(this));
    subMachine->AddState(kBossTour, qorvax::New<BossTourState>(this));
}

void FlowLevelUpState::Enter(qorvax::Object* argument)
{
    StateBase::Enter(argument);
    if (PlayerCreature* player = RunPlayer())
    {
        bt::Checked(player->get_Brain())->EndAll();
        CompositeRecord* stage = Flow()->get_LevelRecord();
        const te::Vector3 start =
            stage != nullptr ? PlayArea::GetRecordPosition(stage->get_SpawnPointId()) : te::Vector3{};
        player->GetMoverChecked()->SetPosition(start.x, start.y, start.z);
        player->ChangeState(UnitState::Idle, nullptr);
        AimCamera(start);
        bt::Checked(player->get_View())->SetSecondMarkerVisible(false);
    }
    subMachine->ChangeState(kPause);
}

void FlowLevelUpState::Update()
{
    StateBase::Update();
    subMachine->Update();
}

void FlowLevelUpState::Rescale()
{
    GameFlow* flow = Flow();
    CompositeRecord* stage = flow->get_LevelRecord();
    const float sum = flow->get_LevelIndexAsFloat() + (stage != nullptr ? stage->get_LevelOffset() : 0.0f);
    float scale = 1.0f;
    if (sum > 0.0f)
        scale = sum * bt::Checked(DataTableRegistry::get_Instance()->get_ConstantTable())->GetSecondValue(kScaleSettingId);
    std::vector<Unit*> leaving;
    UnitSpawner* spawner = UnitSpawner::get_Instance();
    spawner->get_GroupB()->ForEach([&](int32_t, Unit* follower) {
        if (!Unit::IsAlive(follower))
            return;
        const float ratio = bt::Checked(follower->get_Data())->value3 / scale;
        if (ratio < kLeastFollowerRatio)
            leaving.push_back(follower);
        else
            bt::Checked(follower->get_View())->SetSize(ratio);
    });
    for (Unit* follower : leaving)
        spawner->Despawn(follower);
}

void FlowGameOverState::Enter(qorvax::Object* argument)
{
    StateBase::Enter(argument);
    PauseSpawning(true);
    UIGameHud* hud = Stored<UIGameHud>();
    if (hud == nullptr || te::Object::op_Equality(hud->resultScreen, nullptr))
        return;
    if (!hud->resultScreen->get_IsVisible())
        hud->resultScreen->Show();
}

void LevelUpPauseState::Enter(qorvax::Object* argument)
{
    StateBase::Enter(argument);
    if (Stored<SpawnDirector>() == nullptr)
        return;
    timer = 0.0f;
    PauseSpawning(true);
    GameFlow* flow = Flow();
    flow->SetPaused(true);
    UnitSpawner::get_Instance()->DestroyMainGroup();
    NamedObjectSpawner::get_Instance()->ClearAll();
    if (LevelPanel* panel = Panel())
        panel->Show();
    PlayerCreature* player = RunPlayer();
    if (player == nullptr)
        return;
    flow->SetLevelIndex(PlayerLevel(player));
    if (CameraFollowZoom* camera = Stored<CameraFollowZoom>())
        camera->SetSizeNow(bt::Checked(player->get_Profile()->levelState->GetCurrentRecord())->get_CameraValue());
    owner->Rescale();
}

void LevelUpPauseState::Update()
{
    StateBase::Update();
    if (RunPlayer() == nullptr)
        return;
    timer += bt::FrameTime();
    if (timer < kSeconds)
        return;
    GameFlow* flow = Flow();
    flow->SetPaused(false);
    if (LevelPanel* panel = Panel())
        panel->Hide();
    CompositeRecord* stage = flow->get_LevelRecord();
    if (flow->IsLevelGoalNearlyReached() && stage != nullptr && stage->get_BossIntro())
    {
        owner->get_SubMachine()->ChangeState(FlowLevelUpState::kBossTour);
        return;
    }
    PauseSpawning(false);
    ChangeFlow(GameFlow::kPlayState);
}

void BossTourState::ctor(FlowLevelUpState* state)
{
    StateBase::ctor();
    owner = state;
    smoothX = qorvax::New<SmoothedValue>();
    smoothZ = qorvax::New<SmoothedValue>();
    phase = 1;
}

void BossTourState::ShowBanner()
{
    UIGameHud* hud = Stored<UIGameHud>();
    if (hud != nullptr && !te::Object::op_Equality(hud->startBanner, nullptr))
        hud->startBanner->Show();
}

void BossTourState::HideBanner()
{
    UIGameHud* hud = Stored<UIGameHud>();
    if (hud != nullptr && !te::Object::op_Equality(hud->startBanner, nullptr))
        hud->startBanner->Hide();
}

void BossTourState::Enter(qorvax::Object* argument)
{
    StateBase::Enter(argument);
    PauseSpawning(false);
    Flow()->SetPaused(false);
    timer = 0.0f;
    phase = 0;
    ShowBanner();
}

Unit* BossTourState::SpawnBoss()
{
    SpawnDirector* director = Stored<SpawnDirector>();
    SlotSpawner* slots = director != nullptr ? director->get_SlotSpawner() : nullptr;
    if (te::Object::op_Equality(slots, nullptr))
        return nullptr;
    Unit* boss = slots->SpawnBoss();
    return te::Object::op_Equality(boss, nullptr) ? nullptr : boss;
}

void BossTourState::Glide(float fromX, float fromZ, float toX, float toZ)
{
    for (auto [value, from, to] : {std::tuple{smoothX, fromX, toX}, std::tuple{smoothZ, fromZ, toZ}})
    {
        value->SetCurrent(from);
        value->SetRate(kGlideRate);
        value->SetTarget(to);
    }
}

bool BossTourState::Advance()
{
    smoothX->Update();
    smoothZ->Update();
    AimCamera({smoothX->get_Current(), 0.0f, smoothZ->get_Current()});
    return !smoothX->IsChanging() && !smoothZ->IsChanging();
}

void BossTourState::StepBanner()
{
    PlayerCreature* player = RunPlayer();
    if (player == nullptr)
        return;
    timer += bt::FrameTime();
    if (timer < kBannerSeconds)
        return;
    phase = 1;
    HideBanner();
    Unit* boss = SpawnBoss();
    if (boss == nullptr)
    {
        // Nothing to tour to: play goes on.
        ChangeFlow(GameFlow::kPlayState);
        return;
    }
    GameFlow* flow = Flow();
    flow->SetTarget(boss);
    const te::Vector3 from = bt::PositionOf(player), to = bt::PositionOf(boss);
    Glide(from.x, from.z, to.x, to.z);
}

void BossTourState::Update()
{
    StateBase::Update();
    GameFlow* flow = Flow();
    Unit* boss = bt::As<Unit>(flow->get_Target());
    switch (phase)
    {
    case 0:
        StepBanner();
        break;
    case 1:
        // A boss gone before the aim reached it: the tour turns back.
        if (boss == nullptr && RunPlayer() != nullptr && flow->get_HasTarget())
            phase = 2;
        if (RunPlayer() == nullptr || boss == nullptr || te::Object::op_Equality(te::Camera::get_main(), nullptr))
            break;
        if (Advance() && boss->IsCurrentState(UnitState::Idle))
        {
            phase = 2;
            boss->ChangeState(kRoarState, nullptr);
        }
        break;
    case 2:
    {
        PlayerCreature* player = RunPlayer();
        if (boss != nullptr && boss->IsCurrentState(kRoarState))
            break;
        if (player == nullptr)
            break;
        // A boss gone meanwhile: back from where the aim stands.
        const te::Vector3 from = boss != nullptr ? bt::PositionOf(boss)
                                                 : te::Vector3{smoothX->get_Current(), 0.0f, smoothZ->get_Current()};
        const te::Vector3 to = bt::PositionOf(player);
        Glide(from.x, from.z, to.x, to.z);
        phase = 3;
        break;
    }
    case 3:
        if (Advance())
        {
            HideBanner();
            ChangeFlow(GameFlow::kPlayState);
        }
        break;
    default:
        break;
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::FlowStartState);
QORVAX_DESCRIBE_CLASS(Game::FlowPlayState);
QORVAX_DESCRIBE_CLASS(Game::FlowLevelUpState);
QORVAX_DESCRIBE_CLASS(Game::FlowGameOverState);
QORVAX_DESCRIBE_CLASS(Game::LevelUpPauseState);
QORVAX_DESCRIBE_CLASS(Game::BossTourState);
