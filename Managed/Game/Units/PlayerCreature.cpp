#include "Managed/Game/Units/PlayerCreature.h"

#include "Managed/Game/Data/ConstantTable.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/CreatureEatState.h"
#include "Managed/Game/Units/CreatureStates.h"
#include "Managed/Game/Units/FollowerUnit.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/UnitKindKey.h"
#include "Managed/Game/Units/UnitKindTable.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace te = TovraEngine;
namespace bt = behaviour;

bool PlayerCreature::Init(UnitDataRecord* data, qorvax::Object* settings, float px, float py, float pz, float rx,
                          float ry, float rz, float rw)
{
    auto* creatureRecord = bt::As<CreatureRecord>(data);
    auto* creatureProfile = bt::As<CreatureProfile>(settings);
    if (creatureRecord == nullptr || creatureProfile == nullptr)
    {
        te::Debug::LogError(qorvax::StringLiteral("PlayerCreature: no creature record or profile"));
        return false;
    }
    record = creatureRecord;
    this->data = creatureRecord;
    profile = creatureProfile;
    LevelRecord* level = bt::Checked(bt::Checked(profile->levelState)->GetCurrentRecord());
    if (!Setup(level->get_Level(), px, py, pz, rx, ry, rz, rw))
        return false;
    const float size = level->get_Size();
    view->SetSize(size);
    sizeSmoothing->SetCurrent(size);
    sizeSmoothing->SetTarget(size);
    UnitTargeting::ObjectList* candidates = targeting->get_Candidates();
    for (qorvax::Object* extra : *bt::Checked(record->get_Extras()))
        if (auto* key = bt::As<UnitKindKey>(extra))
            candidates->Add(qorvax::New<UnitKindRef>(key->first, key->second));
    targeting->SetSelection(targeting->GetFirstCandidate());
    view->SetFade(1.0f);
    AddCreatureStates();
    stateMachine->ChangeState(UnitState::Idle);
    return true;
}

void PlayerCreature::AddCreatureStates()
{
    UnitStateMachine* machine = bt::Checked(stateMachine);
    machine->AddState(UnitState::Idle, qorvax::New<CreatureIdleState>(this));
    machine->AddState(UnitState::EngageFirst, qorvax::New<CreatureTurnState>(this));
    machine->AddState(UnitState::EngageSecond, qorvax::New<CreatureEatState>(this));
    machine->AddState(UnitState::EngageThird, qorvax::New<CreatureRecoverState>(this));
    machine->AddState(UnitState::Held, qorvax::New<CreatureHeldState>(this));
    machine->AddState(UnitState::Dead, qorvax::New<CreatureDeathState>(this));
    machine->AddState(UnitState::Reaction, qorvax::New<CreatureReactionState>(this));
    machine->AddState(UnitState::Growth, qorvax::New<CreatureGrowState>(this));
    machine->AddState(UnitState::Moving, qorvax::New<CreatureMoveState>(this));
    machine->AddState(UnitState::EffectHeld, qorvax::New<CreatureFrozenState>(this));
}

void PlayerCreature::Tick()
{
    Unit::Tick();
    sizeSmoothing->Update();
    bt::Checked(view)->SetSize(sizeSmoothing->get_Current());
    if (noticeQueue != nullptr)
        noticeQueue->Tick();
    StepStarvation();
}

void PlayerCreature::StepStarvation()
{
    if (!(starveTimer > 0.0f))
        return;
    UnitBrain* effects = bt::Checked(brain);
    if (effects->slowAllActive || effects->speedBoostActive || effects->sizeBoostActive)
        return;
    GameFlow* flow = GameFlow::get_Instance();
    const float full = GetStarveTime();
    if (full > 0.0f)
        flow->starvationFraction = 1.0f - starveTimer / full;
    starveTimer -= bt::FrameTime();
    if (starveTimer <= kStarveWarningSeconds)
    {
        flow->starvationWarning = true;
        if (!starveWarned)
        {
            NamedObjectSpawner::get_Instance()->SpawnAttached(this, qorvax::StringNew(Literals::kEffectEndingWarning),
                                                              view->get_TotalSize(), 1, kVisualAttachment);
            starveWarned = true;
        }
    }
    if (starveTimer > 0.0f)
        return;
    LevelState* levels = bt::Checked(bt::Checked(profile)->levelState);
    levels->SetLevel(levels->get_Level() - 1);
    // The size of the level dropped to; a level number is no size.
    sizeSmoothing->SetTarget(bt::Checked(levels->GetCurrentRecord())->get_Size());
    flow->starvationWarning = false;
    starveWarned = false;
}

bool PlayerCreature::DropGoneFollowers()
{
    bool dropped = false;
    for (int32_t i = followers->get_Count() - 1; i >= 0; --i)
        if (te::Object::op_Equality(followers->get_Item(i), nullptr))
        {
            followers->RemoveAt(i);
            dropped = true;
        }
    return dropped;
}

void PlayerCreature::AddFollower(Unit* unit)
{
    DropGoneFollowers();
    for (int32_t i = followers->get_Count() - 1; i >= 0; --i)
        if (followers->get_Item(i) == unit)
            followers->RemoveAt(i);
    followers->Add(unit);
    RelinkFollowers();
}

void PlayerCreature::RelinkFollowers()
{
    DropGoneFollowers();
    Unit* ahead = this;
    for (Unit* unit : *followers)
    {
        if (auto* follower = bt::As<FollowerUnit>(unit))
            follower->set_Leader(ahead);
        ahead = unit;
    }
}

Unit* PlayerCreature::GetFirstReadyFollower()
{
    for (Unit* follower : *followers)
        if (!te::Object::op_Equality(follower, nullptr) &&
            (follower->IsCurrentState(UnitState::Idle) || follower->IsCurrentState(UnitState::Moving)))
            return follower;
    return nullptr;
}

te::Vector3 PlayerCreature::GetLineEnd()
{
    UnitMover* body = GetMoverChecked();
    const te::Vector3 at = body->GetPosition();
    const te::Vector3 back = body->GetRotation() * te::Vector3{0.0f, 0.0f, -float(followers->get_Count())};
    return {at.x + back.x, at.y, at.z + back.z};
}

float PlayerCreature::GetStarveTime()
{
    if (starveTime == std::numeric_limits<float>::lowest())
    {
        ConstantTable* constants = DataTableRegistry::get_Instance()->get_ConstantTable();
        starveTime = float(bt::Checked(constants)->GetValue(kStarveTimeConstantId));
    }
    return starveTime;
}

void PlayerCreature::SetSizeTarget(float size)
{
    sizeSmoothing->SetTarget(size);
    starveTimer = GetStarveTime();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::PlayerCreature);
