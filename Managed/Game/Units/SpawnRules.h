#pragma once
// The terms the spawners and the spawning actor states share: the global settings by id, the
// player's size and level number, sizes kept to one decimal, points around a centre in the x-z
// plane, and the two spawn calls into the unit spawner (an actor of a record id and a size, a
// follower of a record id and a size).
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/Game/Units/SpawnTableRow.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
namespace spawning
{
// The integer setting of the id; 0 without a constant table.
int32_t Setting(int32_t id);
// The float setting of the id; 0 without a constant table.
float FloatSetting(int32_t id);
// The run's live player unit, or null.
Unit* Player();
// The player's total size; 0 without a player.
float PlayerSize();
// The player creature's level number; 1 without a creature or profile.
int32_t PlayerLevel();
// The tenths count rounded to the nearest integer, halves to the even count, times 0.1.
float RoundToTenth(float value);
// centre + (the turn by `degrees` about the up axis applied to the right unit vector) × distance.
TovraEngine::Vector3 PointAround(TovraEngine::Vector3 centre, float degrees, float distance);
float FlatDistance(TovraEngine::Vector3 a, TovraEngine::Vector3 b);
// An actor of the record id at the point; null (the unit spawner logs why) when it cannot be made.
Unit* SpawnActor(int32_t recordId, float size, float speedBonus, TovraEngine::Vector3 at,
                 TovraEngine::Quaternion rotation);
Unit* SpawnFollower(int32_t recordId, float size, TovraEngine::Vector3 at);
// The spawn table's row of the id; null, logged under the caller's name, when it is missing.
SpawnTableRow* SpawnRow(int32_t id, const char* caller);
// True while nothing may spawn: no spawn director in the scene, or it is paused.
bool IsGated();
} // namespace spawning
} // namespace Game
