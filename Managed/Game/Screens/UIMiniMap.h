#pragma once
// A screen of unit markers placed by the units' x and z scaled into the map; showing or hiding it
// drops every marker. A marker whose unit is gone removes itself.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/UIScreen.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class UIMiniMapMarker : public qorvax::Object
{
public:
    Unit* unit;
    TovraEngine::GameObject* markerObject;

    void ctor(Unit* owner, TovraEngine::GameObject* marker)
    {
        unit = owner;
        markerObject = marker;
    }

    // At (sx × x, sy × z, 0) of the unit's position.
    void UpdatePosition(float scaleX, float scaleY);
    void RemoveMarker();
    bool IsUnitGone();

    QORVAX_CLASS(UIMiniMapMarker, qorvax::Object, "Game.dll", "Game", "UIMiniMapMarker")
    {
        c.Field("unit", &UIMiniMapMarker::unit);
        c.Field("markerObject", &UIMiniMapMarker::markerObject);
        c.Constructor(&UIMiniMapMarker::ctor);
        c.Method("UpdatePosition", &UIMiniMapMarker::UpdatePosition);
        c.Method("RemoveMarker", &UIMiniMapMarker::RemoveMarker);
        c.Method("IsUnitGone", &UIMiniMapMarker::IsUnitGone);
    }
};

class UIMiniMap : public UIScreen
{
public:
    using MarkerList = qorvax::List<UIMiniMapMarker*>;

    TovraEngine::Object* background;
    TovraEngine::Vector2 scale;
    TovraEngine::Object* frame;
    MarkerList* markers;

    void ctor()
    {
        scale = {0.1f, 0.1f};
        markers = qorvax::New<MarkerList>();
    }

    void Show() override;
    void Hide() override;
    void OnUpdate() override { UpdateMarkers(); }
    // A null unit adds nothing; else one marker from the marker prefab under the map.
    void AddMarker(Unit* unit);
    void ClearMarkers();
    // Places every marker at the map's scale; markers of gone units leave the list.
    void UpdateMarkers();

    QORVAX_CLASS(UIMiniMap, UIScreen, "Game.dll", "Game", "UIMiniMap")
    {
        c.Field("background", &UIMiniMap::background);
        c.Field("scale", &UIMiniMap::scale);
        c.Field("frame", &UIMiniMap::frame);
        c.Field("markers", &UIMiniMap::markers, qorvax::kFieldPrivate);
        c.Constructor(&UIMiniMap::ctor);
        c.VirtualMethod("Show", &UIMiniMap::Show);
        c.VirtualMethod("Hide", &UIMiniMap::Hide);
        c.VirtualMethod("OnUpdate", &UIMiniMap::OnUpdate);
        c.Method("AddMarker", &UIMiniMap::AddMarker);
        c.Method("ClearMarkers", &UIMiniMap::ClearMarkers);
        c.Method("UpdateMarkers", &UIMiniMap::UpdateMarkers);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIMiniMapMarker);
QORVAX_DESCRIBED_IN_SOURCE(Game::UIMiniMap);
