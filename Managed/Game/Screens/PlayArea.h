#pragma once
// The walkable area of a level, a scene singleton: whether a point lies inside the x-z extent of
// its collider's world box (both ends included), the point clamped into it, the marker effect that
// follows the player's unit, and the positions the spawn point table keeps. Without a collider
// every point is outside and clamps to itself.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/Game/Units/SpawnedEffect.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Physics.h"

namespace Game
{
class PlayArea : public SceneSingleton<PlayArea>
{
public:
    TovraEngine::Object* placeholder;
    TovraEngine::Collider* area;
    SpawnedEffect* marker;

    bool IsInside(float x, float z);
    TovraEngine::Vector3 ClampInside(float x, float y, float z);
    // Destroys the placeholder and the current marker; a name of at least three letters then shows
    // that marker effect.
    void SetMarker(qorvax::String* name);
    void Update();
    // The origin of the spawn point set under the id, or (0, 0, 0).
    static TovraEngine::Vector3 GetRecordPosition(int32_t id);

    SpawnedEffect* get_Marker() { return marker; }

    QORVAX_CLASS(PlayArea, SceneSingleton<PlayArea>, "Game.dll", "Game", "PlayArea")
    {
        c.Field("placeholder", &PlayArea::placeholder);
        c.Field("area", &PlayArea::area);
        c.Field("marker", &PlayArea::marker, qorvax::kFieldPrivate);
        c.Method("IsInside", &PlayArea::IsInside);
        c.Method("ClampInside", &PlayArea::ClampInside);
        c.Method("SetMarker", &PlayArea::SetMarker);
        c.Method("Update", &PlayArea::Update);
        c.Method("GetRecordPosition", &PlayArea::GetRecordPosition);
        c.Property("Marker", &PlayArea::get_Marker);
    }

private:
    // The x-z box; false without a collider.
    bool Box(TovraEngine::Vector3& min, TovraEngine::Vector3& max);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::PlayArea);
