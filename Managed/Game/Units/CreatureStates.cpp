#include "Managed/Game/Units/CreatureStates.h"

#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/LevelPanel.h"
#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/ScanBehaviours.h"
#include "Managed/Game/Units/UnitActionRelay.h"

namespace Game
{
namespace te = TovraEngine;
namespace bt = behaviour;

namespace
{
// The scan category of the spawner's main group, where the prey lives.
constexpr int32_t kPreyCategory = 1;

void AddPreyCatch(CompositeState* state, PlayerCreature* creature)
{
    auto* scan = qorvax::New<PreyCatchBehaviour>(static_cast<Unit*>(creature));
    scan->AddCategory(kPreyCategory);
    state->AddBehaviour(scan);
}

UnitActionRelay* Relay() { return UnitActionRelay::get_Instance(); }
} // namespace

void UnitBrainState::Update()
{
    CompositeState::Update();
    if (bt::Checked(creature)->DropGoneFollowers())
        creature->RelinkFollowers();
}

void CreatureIdleState::ctor(PlayerCreature* unit)
{
    UnitBrainState::ctor(unit);
    AddPreyCatch(this, unit);
}

void CreatureIdleState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    creature->GetMoverChecked()->Halt();
    Relay()->PlayIdle(creature);
}

void CreatureIdleState::Update()
{
    UnitBrainState::Update();
    UpdateGroundMarker();
}

void CreatureMoveState::ctor(PlayerCreature* unit)
{
    UnitBrainState::ctor(unit);
    AddPreyCatch(this, unit);
}

void CreatureMoveState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    Relay()->PlayRun(creature, creature->GetAnimationSpeedFactor());
}

void CreatureMoveState::Update()
{
    UnitBrainState::Update();
    UpdateGroundMarker();
}

void CreatureTurnState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    snapped = false;
    Unit* target = bt::TargetOf(creature);
    if (target != nullptr)
    {
        const te::Vector3 at = bt::PositionOf(target);
        creature->GetMoverChecked()->FaceTowards(at.x, at.y, at.z);
    }
    prey = bt::As<ActorUnit>(target);
}

void CreatureTurnState::Update()
{
    UnitBrainState::Update();
    if (!Unit::IsAlive(prey))
    {
        bt::RequestState(creature, UnitState::Idle);
        return;
    }
    ActorKindRecord* kind = prey->get_Record();
    if (kind != nullptr && kind->traitCode == kShyTrait && !prey->IsCurrentState(UnitState::Rising) &&
        bt::Checked(prey->get_View())->get_Fade() < kShyFade)
    {
        snapped = true;
        bt::Checked(creature->get_Animator())
            ->Play(qorvax::StringNew(Literals::kClipMiss), 1.0f, UnitActionRelay::kWrapOnce);
        SoundPlayer::get_Instance()->PlaySound(qorvax::StringNew(Literals::kSoundSnap), {0.0f, 0.0f, 0.0f}, 1);
        return;
    }
    if (!snapped)
        bt::RequestState(creature, UnitState::EngageSecond);
}

void CreatureTurnState::OnMessage(qorvax::Object* message)
{
    CompositeState::OnMessage(message);
    if (snapped && bt::IsMessageOfKind(message, ClipFinishedMessage::kKind))
        bt::RequestState(creature, UnitState::Idle);
}

void CreatureRecoverState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    timer = 0.0f;
}

void CreatureRecoverState::Update()
{
    UnitBrainState::Update();
    timer += bt::FrameTime();
    if (!(timer > kSeconds))
        return;
    const bool atRest = creature->GetMoverChecked()->get_Motion()->get_IsIdle();
    bt::RequestState(creature, atRest ? UnitState::Idle : UnitState::Moving);
}

void CreatureHeldState::ctor(PlayerCreature* unit)
{
    UnitBrainState::ctor(unit);
    AddBehaviour(qorvax::New<HeldByPartnerBehaviour>(static_cast<Unit*>(unit)));
}

void CreatureHeldState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    bt::Checked(creature->get_Brain())->EndAll();
    for (Unit* follower : *bt::Checked(creature->get_Followers()))
        if (Unit::IsAlive(follower))
            bt::RequestState(follower, UnitState::Idle);
    auto* catcher = bt::As<ActorUnit>(bt::TargetingOf(creature)->GetPartner());
    if (catcher != nullptr && catcher->get_Record() != nullptr &&
        catcher->get_Record()->actorKind == kSilentCatcherKind)
        return;
    SoundPlayer* sounds = SoundPlayer::get_Instance();
    sounds->StopMusic();
    sounds->PlaySound(qorvax::StringNew(Literals::kSoundCaught), {0.0f, 0.0f, 0.0f}, 1);
}

void CreatureDeathState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    Relay()->PlayDeath(creature);
}

void CreatureReactionState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    Relay()->PlayReaction(creature);
    bt::Checked(creature->get_Brain())->EndAll();
}

void CreatureFrozenState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    creature->GetMoverChecked()->Halt();
    bt::Checked(creature->get_Animator())->Pause(true);
}

void CreatureFrozenState::Exit()
{
    CompositeState::Exit();
    bt::Checked(creature->get_Animator())->Pause(false);
}

void CreatureGrowState::ctor(PlayerCreature* unit)
{
    UnitBrainState::ctor(unit);
    grow = qorvax::New<GrowToSizeBehaviour>(static_cast<Unit*>(unit));
    AddBehaviour(grow);
}

bool CreatureGrowState::AtRecordStage()
{
    LevelRecord* record = bt::Checked(bt::Checked(creature->get_Profile())->levelState)->GetCurrentRecord();
    return GameFlow::get_Instance()->get_LevelIndexAsFloat() == bt::Checked(record)->get_StageValue();
}

void CreatureGrowState::Enter(qorvax::Object* argument)
{
    UnitView* view = bt::Checked(creature->get_View());
    grow->SetStart(view->get_Size());
    LevelRecord* record = bt::Checked(bt::Checked(creature->get_Profile())->levelState->GetCurrentRecord());
    GameFlow* flow = GameFlow::get_Instance();
    bool showPanel = true;
    if (AtRecordStage())
        grow->SetTarget(record->get_Size());
    else if (flow->get_HasTarget())
        showPanel = false;
    else
        grow->SetTarget(view->get_Size() + kGrowth);
    if (showPanel)
        if (LevelPanel* panel = LevelPanel::get_StoredInstance(); !te::Object::op_Equality(panel, nullptr))
            panel->Show(record->get_PanelValue());
    CompositeState::Enter(argument);
    Relay()->PlayGrow(creature);
    visual = NamedObjectSpawner::get_Instance()->SpawnAttached(creature, qorvax::StringNew(Literals::kEffectGrow),
                                                               view->get_TotalSize(), kVisualMode,
                                                               PlayerCreature::kVisualAttachment);
}

void CreatureGrowState::Exit()
{
    CompositeState::Exit();
    GameFlow* flow = GameFlow::get_Instance();
    if (!flow->get_HasTarget() && !AtRecordStage())
    {
        bt::Checked(creature->get_Brain())->EndAll();
        LevelRecord* record = bt::Checked(creature->get_Profile()->levelState->GetCurrentRecord());
        bt::Checked(creature->get_View())->SetSize(record->get_Size());
        bt::RequestState(creature, UnitState::Idle);
        flow->get_StateMachine()->ChangeState(GameFlow::kLevelUpState);
    }
    if (!te::Object::op_Equality(visual, nullptr))
        NamedObjectSpawner::get_Instance()->Remove(visual->get_Id());
    visual = nullptr;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitBrainState);
QORVAX_DESCRIBE_CLASS(Game::CreatureIdleState);
QORVAX_DESCRIBE_CLASS(Game::CreatureMoveState);
QORVAX_DESCRIBE_CLASS(Game::CreatureTurnState);
QORVAX_DESCRIBE_CLASS(Game::CreatureRecoverState);
QORVAX_DESCRIBE_CLASS(Game::CreatureHeldState);
QORVAX_DESCRIBE_CLASS(Game::CreatureDeathState);
QORVAX_DESCRIBE_CLASS(Game::CreatureReactionState);
QORVAX_DESCRIBE_CLASS(Game::CreatureFrozenState);
QORVAX_DESCRIBE_CLASS(Game::CreatureGrowState);
