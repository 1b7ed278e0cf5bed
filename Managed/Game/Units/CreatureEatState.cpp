#include "Managed/Game/Units/CreatureEatState.h"

#include <vector>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/InfoService.h"
#include "Managed/Game/Screens/UIGameHud.h"
#include "Managed/Game/Screens/UIScoreLabel.h"
#include "Managed/Game/Units/ActorSpawnSettings.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/StatusEffects.h"
#include "Managed/Game/Units/UnitActionRelay.h"
#include "Managed/Game/Units/UnitActionTable.h"
#include "Managed/Game/Units/UnitKindTable.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace te = TovraEngine;
namespace bt = behaviour;

namespace
{
// Actor kinds as the consume rules read them.
constexpr int32_t kPreyKind = 0, kBoostKind = 1, kSecondPreyKind = 2, kSmallKind = 3, kSecondPickupKind = 4,
                  kFirstPickupKind = 5, kInfoKind = 6, kHunterKind = 7, kTransformerKind = 8;
// Effect codes of a kind-1 prey.
constexpr int32_t kSlowAllCode = 1, kSizeBoostCode = 2, kSpeedBoostCode = 3;
constexpr float kBoostSeconds = 10.0f, kSpeedBoost = 5.0f, kSizeBoost = 2.0f, kSlowAll = -10.0f;

// The running game's score label on the HUD, or null.
UIScoreLabel* ScorePanel()
{
    UIGameHud* hud = UIGameHud::get_StoredInstance();
    if (te::Object::op_Equality(hud, nullptr))
        return nullptr;
    UIScoreLabel* label = hud->GetComponentInChildren<UIScoreLabel>(true);
    return te::Object::op_Equality(label, nullptr) ? nullptr : label;
}

void RefreshScore()
{
    if (UIScoreLabel* label = ScorePanel())
        label->Refresh();
}

PlayerData* Progress() { return bt::Checked(GameDataHub::get_Instance()->get_PlayerData()); }

bool HasPlayer() { return !te::Object::op_Equality(GameFlow::get_Instance()->get_PlayerUnit(), nullptr); }

int32_t KindOf(ActorUnit* actor) { return bt::Checked(actor->get_Record())->actorKind; }
} // namespace

void CreatureEatState::ctor(PlayerCreature* unit)
{
    UnitBrainState::ctor(unit);
    player = qorvax::New<ActionSequencePlayer>(static_cast<Unit*>(unit));
    delayedCall = qorvax::New<DelayedCallBehaviour>(static_cast<Unit*>(unit));
    delayedCall->SetCallback(
        BehaviourCallback::Create(this, qorvax::ClassOf<CreatureEatState>()->GetMethod("Consume")));
    AddBehaviour(delayedCall);
}

void CreatureEatState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    UnitTargeting* targeting = bt::TargetingOf(creature);
    targeting->SetSelection(targeting->GetFirstCandidate());
    missed = false;
    if (bt::TargetOf(creature) == nullptr)
        return;
    auto* kind = bt::As<UnitKindRef>(targeting->GetSelection());
    UnitActionTable* actions = DataTableRegistry::get_Instance()->get_UnitActionTable();
    UnitAction* action = kind != nullptr && kind->get_Record() != nullptr && actions != nullptr
                             ? actions->Get(kind->get_Record()->value1)
                             : nullptr;
    const bool atRest = creature->GetMoverChecked()->get_Motion()->get_IsIdle();
    if (action == nullptr && atRest)
    {
        // Without an action there is no time to wait for: the meal is called off.
        te::Debug::LogError(qorvax::StringLiteral("CreatureEatState: the chosen unit kind names no action"));
        bt::RequestState(creature, UnitState::Idle);
        return;
    }
    player->Begin(action);
    delayedCall->SetDelay(atRest ? action->duration : kMovingDelay);
}

void CreatureEatState::PlayMissOnce()
{
    if (!missed)
        UnitActionRelay::get_Instance()->PlayMiss(creature);
    missed = true;
}

void CreatureEatState::Update()
{
    UnitBrainState::Update();
    if (Unit::IsAlive(creature) && Unit::IsAlive(bt::TargetOf(creature)))
        player->Update();
    else
        PlayMissOnce();
}

void CreatureEatState::Exit()
{
    CompositeState::Exit();
    Unit* target = bt::TargetOf(creature);
    auto* prey = bt::As<ActorUnit>(target);
    if (prey != nullptr && prey->get_Record() != nullptr && prey->get_Record()->actorKind == kBoostKind &&
        prey->get_Record()->effectCode == kSizeBoostCode)
    {
        UnitBrain* brain = bt::Checked(creature->get_Brain());
        brain->EndAll();
        brain->AddEffect(qorvax::New<SizeBoostEffect>(static_cast<Unit*>(creature), kSizeBoost, kBoostSeconds));
    }
    if (target != nullptr)
        UnitSpawner::get_Instance()->Despawn(target);
}

void CreatureEatState::OnMessage(qorvax::Object* message)
{
    CompositeState::OnMessage(message);
    if (!bt::IsMessageOfKind(message, ClipFinishedMessage::kKind))
        return;
    if (missed)
        bt::RequestState(creature, UnitState::Idle);
    else if (!creature->IsCurrentState(UnitState::Held))
        bt::RequestState(creature, UnitState::EngageThird);
}

void CreatureEatState::Consume()
{
    auto* prey = bt::As<ActorUnit>(bt::TargetOf(creature));
    if (prey == nullptr)
    {
        PlayMissOnce();
        return;
    }
    bt::RequestState(prey, UnitState::Held);
    switch (KindOf(prey))
    {
    case kPreyKind:
    case kSecondPreyKind:
        Reward(prey);
        break;
    case kTransformerKind:
        if (HasPlayer())
            Transform();
        break;
    case kSmallKind:
    case kHunterKind:
        break;
    default:
        PickUp(prey);
        break;
    }
}

void CreatureEatState::Reward(ActorUnit* prey)
{
    PlayerData* progress = Progress();
    progress->SetCounterE(progress->GetCounterE() + int64_t(prey->get_Record()->value));
    if (!HasPlayer())
        return;
    RefreshScore();
    GameFlow* flow = GameFlow::get_Instance();
    LevelState* levels = bt::Checked(bt::Checked(creature->get_Profile())->levelState);
    const int32_t before = levels->get_Level();
    levels->SetExperience(levels->get_Experience() + 1);
    if (levels->get_Level() != before)
    {
        if (levels->get_Level() >= levels->get_MaxLevel())
            levels->SetLevel(levels->get_MaxLevel());
        flow->starvationWarning = false;
        creature->SetSizeTarget(bt::Checked(levels->GetCurrentRecord())->get_Size());
    }
    if (before < levels->get_Level())
    {
        NamedObjectSpawner::get_Instance()->SpawnAttached(creature, qorvax::StringNew(Literals::kEffectLevelUp),
                                                          bt::SizeOf(creature), 1, PlayerCreature::kVisualAttachment);
        // The grow state presents the new level and hands the run on to its level-up sequence.
        bt::RequestState(creature, UnitState::Growth);
    }
    flow->runCount1 += 1;
    progress->tally1 += 1;
}

void CreatureEatState::PickUp(ActorUnit* prey)
{
    GameFlow* flow = GameFlow::get_Instance();
    PlayerData* progress = Progress();
    ActorKindRecord* record = prey->get_Record();
    switch (record->actorKind)
    {
    case kBoostKind:
    {
        flow->runCount2 += 1;
        progress->tally2 += 1;
        UnitBrain* brain = bt::Checked(creature->get_Brain());
        Unit* self = creature;
        if (record->effectCode == kSpeedBoostCode)
        {
            brain->EndAll();
            brain->AddEffect(qorvax::New<SpeedBoostEffect>(self, kSpeedBoost, kBoostSeconds));
        }
        else if (record->effectCode == kSizeBoostCode)
            brain->sizeBoostActive = true;
        else if (record->effectCode == kSlowAllCode)
        {
            brain->EndAll();
            brain->AddEffect(qorvax::New<SlowAllEffect>(self, kSlowAll, kBoostSeconds));
        }
        break;
    }
    case kSecondPickupKind:
        flow->runCount0 += 1;
        if (CompositeRecord* level = flow->get_LevelRecord())
            flow->set_RunAmountB(flow->get_RunAmountB() + level->get_SecondPickupAmount());
        RefreshScore();
        progress->tally3 += 1;
        break;
    case kFirstPickupKind:
        if (CompositeRecord* level = flow->get_LevelRecord())
            flow->set_RunAmountA(flow->get_RunAmountA() + level->get_FirstPickupAmount());
        break;
    case kInfoKind:
        flow->runCount3 += 1;
        InfoService::get_Instance()->ShowFor(record->id);
        break;
    default:
        break;
    }
}

void CreatureEatState::Transform()
{
    std::vector<Unit*> small;
    UnitSpawner* spawner = UnitSpawner::get_Instance();
    spawner->get_MainGroup()->ForEach([&](int32_t, Unit* unit) {
        auto* actor = bt::As<ActorUnit>(unit);
        if (actor == nullptr || actor->get_Record() == nullptr || actor->IsCurrentState(UnitState::Rising))
            return;
        const int32_t kind = actor->get_Record()->actorKind;
        if (kind == kPreyKind || kind == kSmallKind)
            small.push_back(actor);
    });
    for (Unit* unit : small)
    {
        auto* settings = qorvax::New<ActorSpawnSettings>();
        settings->id = kTransformedId;
        settings->kind = 1;
        settings->size = kTransformedSize;
        const te::Vector3 at = bt::PositionOf(unit);
        Unit* made = spawner->Spawn(settings, at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f);
        if (!te::Object::op_Equality(made, nullptr))
        {
            NamedObjectSpawner::get_Instance()->Spawn(at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f,
                                                      qorvax::StringNew(Literals::kEffectTransformation),
                                                      kTransformedSize, 1);
            bt::RequestState(made, UnitState::Idle);
            bt::Checked(made->get_View())->SetFade(1.0f);
        }
        spawner->Despawn(unit);
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::CreatureEatState);
