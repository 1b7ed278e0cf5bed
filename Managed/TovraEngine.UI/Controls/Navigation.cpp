// Moving the selection to a neighbour: explicit neighbours, or a search of the enabled
// selectables scored by how far ahead and how close to the direction line they lie.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Managed/TovraEngine.UI/Controls/Selectable.h"
#include "Managed/TovraEngine.UI/EventSystem/EventData.h"
#include "Managed/TovraEngine.UI/Layout/LayoutComponents.h"

namespace TovraEngine::UI
{
namespace
{
bool HasMode(NavigationMode mode, NavigationMode bit) { return (int32_t(mode) & int32_t(bit)) != 0; }
} // namespace

void Selectable::OnMove(MoveEventData* eventData)
{
    switch (eventData->get_moveDir())
    {
    case MoveDirection::Left:
        NavigateTo(eventData, FindNeighbourLeft());
        break;
    case MoveDirection::Up:
        NavigateTo(eventData, FindNeighbourUp());
        break;
    case MoveDirection::Right:
        NavigateTo(eventData, FindNeighbourRight());
        break;
    case MoveDirection::Down:
        NavigateTo(eventData, FindNeighbourDown());
        break;
    case MoveDirection::None:
        break;
    }
}

void Selectable::NavigateTo(EventDataBase* eventData, Selectable* selectable)
{
    if (Object::op_Equality(selectable, nullptr) || !selectable->IsActive()) return;
    static_cast<SystemEventData*>(eventData)->set_selectedObject(selectable->get_gameObject());
}

Selectable* Selectable::FindNeighbourAlong(Selectable* explicitNeighbour, NavigationMode axisBit, Vector3 localAxis)
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit) return explicitNeighbour;
    if (!HasMode(m_Navigation.m_Mode, axisBit)) return nullptr;
    return FindNeighbour(get_transform()->get_rotation() * localAxis);
}

Selectable* Selectable::FindNeighbourLeft()
{
    return FindNeighbourAlong(m_Navigation.m_SelectOnLeft, NavigationMode::Horizontal, Vector3{-1, 0, 0});
}
Selectable* Selectable::FindNeighbourRight()
{
    return FindNeighbourAlong(m_Navigation.m_SelectOnRight, NavigationMode::Horizontal, Vector3{1, 0, 0});
}
Selectable* Selectable::FindNeighbourUp()
{
    return FindNeighbourAlong(m_Navigation.m_SelectOnUp, NavigationMode::Vertical, Vector3{0, 1, 0});
}
Selectable* Selectable::FindNeighbourDown()
{
    return FindNeighbourAlong(m_Navigation.m_SelectOnDown, NavigationMode::Vertical, Vector3{0, -1, 0});
}

// A candidate straight ahead at distance r scores 1/r, one at angle a off the line cos(a)/r; ties
// keep the one enabled first.
Selectable* Selectable::FindNeighbour(Vector3 direction)
{
    direction = direction.get_normalized();
    Transform* self = get_transform();
    const Vector3 local = Quaternion::Inverse(self->get_rotation()) * direction;
    const Vector3 start = self->TransformPoint(
        EdgePointInDirection(LayoutComponents::AsRectTransform(self), Vector2{local.x, local.y}));
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    qorvax::List<Selectable*>* list = get_enabledList();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Selectable* candidate = list->get_Item(i);
        if (candidate == this || Object::op_Equality(candidate, nullptr) || !candidate->IsInteractable() ||
            candidate->m_Navigation.m_Mode == NavigationMode::None)
            continue;
        Transform* t = candidate->get_transform();
        RectTransform* rect = LayoutComponents::AsRectTransform(t);
        Vector3 centre{0, 0, 0};
        if (rect != nullptr)
        {
            const Vector2 c = rect->get_rect().get_center();
            centre = Vector3{c.x, c.y, 0};
        }
        const Vector3 v = t->TransformPoint(centre) - start;
        const float dot = Vector3::Dot(direction, v);
        if (dot <= 0) continue;
        const float score = dot / v.get_sqrMagnitude();
        if (score > bestScore)
        {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

Vector3 Selectable::EdgePointInDirection(RectTransform* rect, Vector2 direction)
{
    if (rect == nullptr) return Vector3{0, 0, 0};
    if (direction.get_sqrMagnitude() >= 9.99999944e-11f)
    {
        const float larger = std::max(std::abs(direction.x), std::abs(direction.y));
        direction = Vector2{direction.x / larger, direction.y / larger};
    }
    const Rect r = rect->get_rect();
    const Vector2 centre = r.get_center();
    const Vector2 size = r.get_size();
    return Vector3{centre.x + size.x * direction.x * 0.5f, centre.y + size.y * direction.y * 0.5f, 0};
}
} // namespace TovraEngine::UI
