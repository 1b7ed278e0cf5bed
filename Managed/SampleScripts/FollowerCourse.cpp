#include "Managed/SampleScripts/FollowerCourse.h"

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/ValueReader.h"
#include "Managed/Game/Units/FollowerStates.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace SampleScripts
{
namespace te = TovraEngine;

namespace
{
constexpr const char* kFollowerCourse = "FollowerCourse";
constexpr int32_t kFollowerRecord = 1;
} // namespace

void FollowerCourse::Start()
{
    Game::DataTableRegistry::get_Instance()->LoadAll();
    auto* record = qorvax::New<Game::UnitDataRecord>(qorvax::New<Game::TextMap>());
    record->speed = leaderSpeed;
    leader = get_gameObject()->AddComponent<SampleCreature>();
    const te::Vector3 at = get_transform()->get_position();
    const te::Quaternion facing = get_transform()->get_rotation();
    leader->Init(record, nullptr, at.x, at.y, at.z, facing.x, facing.y, facing.z, facing.w);
    Game::GameFlow::get_Instance()->PlayerUnit = leader;

    auto* settings = qorvax::New<Game::FollowerSpawnSettings>();
    settings->dataId = kFollowerRecord;
    settings->size = followerSize;
    settings->speed = followerSpeed;
    const te::Vector3 spawn = at + facing * te::Vector3{0.0f, 0.0f, -behind};
    follower = qorvax::DownCast<Game::FollowerUnit>(Game::UnitSpawner::get_Instance()->SpawnFollower(
        settings, spawn.x, spawn.y, spawn.z, facing.x, facing.y, facing.z, facing.w));
    if (follower == nullptr)
    {
        ScriptPrint(kFollowerCourse, "no follower was spawned");
        return;
    }
    follower->set_Leader(leader);
    const te::Vector3 placed = follower->get_Mover()->GetPosition();
    te::Transform* depth = follower->get_View()->GetAttachment(Game::FollowerRiseState::kDepthPoint);
    ScriptPrint(kFollowerCourse, "a creature at (%g, %g, %g), speed %g; a follower at (%.6f, %.6f, %.6f), size %g, "
                "its depth point at height %.6f", at.x, at.y, at.z, leaderSpeed, placed.x, placed.y, placed.z,
                followerSize, te::Object::op_Equality(depth, nullptr) ? 0.0 : double(depth->get_position().y));
}

void FollowerCourse::LateUpdate()
{
    if (te::Object::op_Equality(follower, nullptr))
        return;
    ++ticks;
    const float dt = te::Time::get_deltaTime();
    const te::Vector3 at = follower->get_Mover()->GetPosition();
    Game::UnitMover* mover = leader->get_Mover();
    te::Vector3 ahead = mover->GetPosition();
    if (ticks >= walkTick)
    {
        ahead = ahead + mover->GetRotation() * te::Vector3{0.0f, 0.0f, leaderSpeed * dt};
        mover->SetPosition(ahead.x, ahead.y, ahead.z);
    }
    ScriptPrint(kFollowerCourse, "tick %d, dt %.9g, follower at (%.6f, %.6f, %.6f) in state %d, fade %.6f; creature at (%.9g, %.9g)",
                ticks, double(dt), at.x, at.y, at.z, follower->get_StateMachine()->get_CurrentStateCode(),
                double(follower->get_View()->get_Fade()), ahead.x, ahead.z);
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::FollowerCourse);
