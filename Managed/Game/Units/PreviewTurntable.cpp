#include "Managed/Game/Units/PreviewTurntable.h"

#include "Managed/Game/Screens/CarouselItem.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace te = TovraEngine;

te::Transform* PreviewTurntable::GetFirstChild()
{
    te::Transform* own = get_transform();
    return own->get_childCount() > 0 ? own->GetChild(0) : nullptr;
}

void PreviewTurntable::SetFirstChildActive(bool active)
{
    te::Transform* first = GetFirstChild();
    if (first != nullptr)
        first->get_gameObject()->SetActive(active);
}

void PreviewTurntable::Update()
{
    if (!turning || get_transform()->get_childCount() == 0 || !IsPresent(target))
        return;
    te::Renderer* renderer = CarouselItem::GetRenderer(target);
    if (renderer == nullptr)
        return;
    target->get_transform()->RotateAround(renderer->get_bounds().get_center(), te::Vector3::get_up(),
                                          speed * te::Time::get_deltaTime());
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::PreviewTurntable);
