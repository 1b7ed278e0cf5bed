#include "Managed/Game/Screens/CameraFollowZoom.h"

#include <algorithm>

#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
te::Camera* RigCamera()
{
    te::Camera* camera = te::Camera::get_main();
    return te::Object::op_Equality(camera, nullptr) ? nullptr : camera;
}

PlayerCreature* FollowedPlayer()
{
    PlayerCreature* player = GameFlow::get_Instance()->get_PlayerUnit();
    return te::Object::op_Equality(player, nullptr) ? nullptr : player;
}
} // namespace

void CameraFollowZoom::SetSizeNow(float size)
{
    targetSize = size;
    ApplySize(size);
}

void CameraFollowZoom::SetTargetSize(float size)
{
    targetSize = size;
    zoomElapsed = 0.0f;
}

bool CameraFollowZoom::IsAtTarget()
{
    te::Camera* camera = RigCamera();
    return camera != nullptr && camera->get_orthographicSize() == targetSize;
}

void CameraFollowZoom::ApplySize(float size)
{
    te::Camera* camera = RigCamera();
    if (camera == nullptr)
        return;
    camera->set_orthographicSize(size);
    camera->set_nearClipPlane(kNearPerSize * size);
    cameraOffset = camera->get_transform()->get_rotation() * te::Vector3{0.0f, 0.0f, -kDistancePerSize * size};
}

void CameraFollowZoom::Zoom()
{
    te::Camera* camera = RigCamera();
    if (camera == nullptr)
        return;
    const float size = camera->get_orthographicSize();
    if (size == targetSize)
        return;
    const float frame = te::Time::get_deltaTime();
    zoomElapsed += frame;
    const float step = zoomElapsed * frame * kZoomPace;
    ApplySize(size < targetSize ? std::min(size + step, targetSize) : std::max(size - step, targetSize));
}

void CameraFollowZoom::SyncTarget()
{
    PlayerCreature* player = FollowedPlayer();
    if (player == nullptr || player->get_Profile() == nullptr)
        return;
    LevelRecord* level = player->get_Profile()->levelState->GetCurrentRecord();
    if (level == nullptr || level->get_CameraValue() == targetSize)
        return;
    targetSize = level->get_CameraValue();
    zoomElapsed = 0.0f;
}

void CameraFollowZoom::Follow()
{
    te::Camera* camera = RigCamera();
    PlayerCreature* player = FollowedPlayer();
    if (camera == nullptr || player == nullptr || player->get_StateMachine() == nullptr ||
        player->IsCurrentState(UnitState::Held))
        return;
    Zoom();
    get_transform()->set_localPosition(player->GetMoverChecked()->GetPosition());
    camera->get_transform()->set_localPosition(cameraOffset);
}

void CameraFollowZoom::Update()
{
    SyncTarget();
    Follow();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::CameraFollowZoom);
