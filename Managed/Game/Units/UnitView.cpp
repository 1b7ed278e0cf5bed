#include "Managed/Game/Units/UnitView.h"

#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
void UnitView::SetBaseSize(float value)
{
    baseSize = value;
    ApplyScale();
}

void UnitView::SetSize(float value)
{
    size = value;
    ApplyScale();
}

void UnitView::ApplyScale()
{
    float scale = baseSize + size;
    if (!(scale > 0.0f))
        scale = 1.0f;
    unit->get_transform()->set_localScale({scale, scale, scale});
}

void UnitView::SetGroundMarkerVisible(bool shown)
{
    if (TovraEngine::Object::op_Equality(groundMarker, nullptr))
        return;
    if (groundMarker->get_activeSelf() != shown)
        groundMarker->SetActive(shown);
}

bool UnitView::IsGroundMarkerVisible()
{
    return !TovraEngine::Object::op_Equality(groundMarker, nullptr) && groundMarker->get_activeSelf();
}
} // namespace Game
