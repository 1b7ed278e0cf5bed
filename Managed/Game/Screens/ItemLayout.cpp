#include "Managed/Game/Screens/ItemLayout.h"

#include <cmath>

#include "Managed/Game/Screens/CarouselItem.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/Renderer.h"

namespace Game
{
namespace te = TovraEngine;

te::Vector3 ItemLayout::SlotOf(int32_t index) const
{
    if (rowLayout)
        return currentDirection * (float(index) * distance * 0.5f);
    const float angle = float(index) * stepAngle * 3.1415927f / 180.0f;
    return {std::cos(angle) * distance, 0.0f, std::sin(angle) * distance};
}

void ItemLayout::Arrange()
{
    te::Transform* own = get_transform();
    const int32_t count = own->get_childCount();
    if (count > 0)
        stepAngle = StepAngle(count);
    for (int32_t i = 0; i < count; ++i)
    {
        te::Transform* child = own->GetChild(i);
        const te::Vector3 slot = SlotOf(i);
        const te::Vector3 position = child->get_position();
        te::Vector3 reference = position;
        te::Renderer* renderer = child->GetComponent<te::Renderer>();
        if (IsPresent(renderer))
            reference = renderer->get_bounds().get_center();
        if (te::Vector3::op_Inequality(reference, position))
            child->set_position(slot + (position - reference));
        else
            child->set_position(slot);
    }
}

void ItemLayout::Update()
{
    currentDirection = direction;
    Arrange();
    if (items == nullptr)
        return;
    te::Transform* own = get_transform();
    if (own->get_childCount() != items->Length())
    {
        RebuildItems();
        AddMissingComponents();
    }
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        if (items->Length() == 0 || own->GetChild(i) != (*items)[0])
            RebuildItems();
    }
}

void ItemLayout::RebuildItems()
{
    te::Transform* own = get_transform();
    const int32_t count = own->get_childCount();
    items = qorvax::NewArray<te::Transform*>(count);
    for (int32_t i = 0; i < count; ++i)
        (*items)[i] = own->GetChild(i);
}

// A capsule is the collider the managed API can add; the engine fits it to the renderer's bounds.
void ItemLayout::AddMissingComponents()
{
    te::Transform* own = get_transform();
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        te::Transform* child = own->GetChild(i);
        if (!IsPresent(child->GetComponent<CarouselItem>()))
            child->get_gameObject()->AddComponent<CarouselItem>();
        const int32_t grandchildren = child->get_childCount();
        if (grandchildren > 0)
        {
            for (int32_t j = 0; j < grandchildren; ++j)
            {
                te::Transform* grandchild = child->GetChild(j);
                if (IsPresent(grandchild->GetComponent<te::Renderer>()) && !IsPresent(grandchild->GetComponent<te::Collider>()))
                    grandchild->get_gameObject()->AddComponent<te::CapsuleCollider>();
            }
        }
        else if (!IsPresent(child->GetComponent<te::Collider>()))
            child->get_gameObject()->AddComponent<te::CapsuleCollider>();
    }
}

void ItemLayout::FaceCentre()
{
    if (rowLayout)
        return;
    te::Transform* own = get_transform();
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        te::Transform* child = own->GetChild(i);
        child->LookAt(own, te::Vector3::get_up());
        child->Rotate(te::Vector3::get_up(), 180.0f);
    }
}

bool ItemLayout::HasCamera()
{
    return IsPresent(cameraObject);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ItemLayout);
