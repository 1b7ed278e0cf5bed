#include "Managed/Game/Units/UnitActionRelay.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Units/Unit.h"

namespace Game
{
namespace
{
void Play(Unit* unit, const char* clip, float speed, int32_t wrapMode)
{
    if (TovraEngine::Object::op_Equality(unit, nullptr))
        return;
    UnitAnimatorBase* animator = unit->get_Animator();
    if (animator == nullptr)
        qorvax::RaiseNullReference("");
    animator->Play(qorvax::StringNew(clip), speed, wrapMode);
}
} // namespace

void UnitActionRelay::PlayRun(Unit* unit, float speed) { Play(unit, Literals::kClipRun, speed, kWrapLoop); }

void UnitActionRelay::PlayIdle(Unit* unit) { Play(unit, Literals::kClipIdle, 1.0f, kWrapLoop); }

void UnitActionRelay::PlayGrow(Unit* unit) { Play(unit, Literals::kClipGrow, 1.0f, kWrapLoop); }

void UnitActionRelay::PlayMiss(Unit* unit)
{
    if (TovraEngine::Object::op_Equality(unit, nullptr))
        return;
    SoundPlayer::get_Instance()->PlaySound(qorvax::StringNew(Literals::kSoundMiss), {0.0f, 0.0f, 0.0f}, 1);
    Play(unit, Literals::kClipMiss, 1.0f, kWrapOnce);
}

void UnitActionRelay::PlayCaught(Unit* unit) { Play(unit, Literals::kClipCaught, 1.0f, kWrapOnce); }

void UnitActionRelay::PlayReaction(Unit* unit) { Play(unit, Literals::kClipReaction, 1.0f, kWrapOnce); }

void UnitActionRelay::PlayActorLoop(Unit* unit) { Play(unit, Literals::kClipActorLoop, 1.0f, kWrapLoop); }

void UnitActionRelay::PlayDeath(Unit* unit) { Play(unit, Literals::kClipDeath, 1.0f, kWrapOnce); }
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitActionRelay);
