#include "Managed/Game/Screens/UIMiniMap.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/Game/Units/UnitMover.h"

namespace Game
{
namespace te = TovraEngine;

void UIMiniMapMarker::UpdatePosition(float scaleX, float scaleY)
{
    if (IsUnitGone())
    {
        RemoveMarker();
        return;
    }
    if (!IsPresent(markerObject))
        return;
    const te::Vector3 p = unit->get_Mover()->GetPosition();
    markerObject->get_transform()->set_localPosition({scaleX * p.x, scaleY * p.z, 0.0f});
}

void UIMiniMapMarker::RemoveMarker()
{
    if (IsPresent(markerObject))
        te::Object::Destroy(markerObject);
}

bool UIMiniMapMarker::IsUnitGone()
{
    return !IsPresent(unit);
}

void UIMiniMap::Show()
{
    UIScreen::Show();
    ClearMarkers();
}

void UIMiniMap::Hide()
{
    UIScreen::Hide();
    ClearMarkers();
}

void UIMiniMap::AddMarker(Unit* unit)
{
    if (unit == nullptr)
        return;
    te::GameObject* marker =
        ResourceUtil::InstantiateUnder(qorvax::StringLiteral(Literals::kPrefabMiniMapMarker), get_transform());
    markers->Add(qorvax::New<UIMiniMapMarker>(unit, marker));
}

void UIMiniMap::ClearMarkers()
{
    for (int32_t i = 0; i < markers->get_Count(); ++i)
        markers->get_Item(i)->RemoveMarker();
    markers->Clear();
}

void UIMiniMap::UpdateMarkers()
{
    for (int32_t i = markers->get_Count() - 1; i >= 0; --i)
    {
        UIMiniMapMarker* marker = markers->get_Item(i);
        marker->UpdatePosition(scale.x, scale.y);
        if (marker->IsUnitGone())
            markers->RemoveAt(i);
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIMiniMapMarker);
QORVAX_DESCRIBE_CLASS(Game::UIMiniMap);
