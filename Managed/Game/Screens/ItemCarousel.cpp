#include "Managed/Game/Screens/ItemCarousel.h"

#include <algorithm>
#include <cmath>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Screens/ShopPanel.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine/Animator.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Input.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Screen.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;
namespace lit = Literals;

namespace
{
void LogCarouselError(const char* what)
{
    te::Debug::LogError(qorvax::StringNew(std::string("ItemCarousel: ") + what));
}

// The index modulo the count, as the runtime's remainder leaves it (negative stays negative).
int32_t CarouselRemainder(int32_t value, int32_t count)
{
    return count > 0 ? value % count : 0;
}
} // namespace

int32_t ItemCarousel::Count()
{
    return items != nullptr ? items->Length() : 0;
}

CarouselItem* ItemCarousel::ItemAt(int32_t index)
{
    if (index < 0 || index >= Count() || !IsPresent((*items)[index]))
        return nullptr;
    CarouselItem* item = (*items)[index]->GetComponent<CarouselItem>();
    return IsPresent(item) ? item : nullptr;
}

void ItemCarousel::ShowMessage(const char* text)
{
    if (IsPresent(messageLabel))
        messageLabel->set_text(qorvax::StringNew(text));
}

void ItemCarousel::Start()
{
    layout = GetComponent<ItemLayout>();
    if (!IsPresent(layout))
    {
        LogCarouselError("no item layout on the object");
        return;
    }
    // The layout builds its array when it starts; a carousel that starts first builds it the same.
    if (layout->items == nullptr)
        layout->RebuildItems();
    items = layout->items;
    direction = layout->currentDirection;
    cameraObject = layout->cameraObject;
    const int32_t count = get_transform()->get_childCount();
    if (count > 0)
        stepAngle = ItemLayout::StepAngle(count);
    spacing = layout->distance * 0.5f;
    layout->set_enabled(false);
    if (IsPresent(cameraObject))
        cameraBase = cameraObject->get_transform()->get_position();

    for (int32_t i = 0; i < Count(); ++i)
    {
        CarouselItem* item = ItemAt(i);
        if (item == nullptr)
        {
            LogCarouselError("an item has no carousel item component");
            return;
        }
        if (item->locked && !IsPresent(purse))
        {
            LogCarouselError("an item starts locked but no purse is set");
            return;
        }
    }

    if (layout->rowLayout)
    {
        CreatureSave* owned = GameDataHub::get_Instance()->get_DataF();
        const int32_t position = owned->GetValueForId(owned->get_SelectedId());
        selectedIndex = std::max(0, CarouselRemainder(position - 1, Count()));
        get_transform()->set_position(direction * (spacing * -float(selectedIndex)));
    }
    else
        get_transform()->set_rotation(te::Quaternion::Euler(0.0f, stepAngle * float(startIndex - 1), 0.0f));
    RefreshOwned();
}

void ItemCarousel::RefreshOwned()
{
    if (!IsPresent(ShopPanel::get_StoredInstance()))
        return;
    CreatureTable* table = DataTableRegistry::get_Instance()->get_CreatureTable();
    CreatureSave* owned = GameDataHub::get_Instance()->get_DataF();
    for (int32_t i = 0; i < Count(); ++i)
    {
        CarouselItem* item = ItemAt(i);
        if (item == nullptr)
            continue;
        const int32_t id = table != nullptr ? table->IdAtPosition(i + 1) : 1;
        if (owned->IsOwned(id))
            item->ShowUnlocked();
        else
            item->ShowLocked();
    }
}

void ItemCarousel::Update()
{
    te::UI::EventSystem* system = te::UI::EventSystem::get_current();
    if (IsPresent(system))
        HandlePointer(system);
    Snap();
    if (spinSelected)
        Spin();
    if (cameraFollow)
        FollowWithCamera();
    HandleKeys();
}

namespace
{
// Asked of the canvases' raycasters directly, so that the answer does not hang on whether the
// event system has seen this frame's press yet.
bool CarouselPointerOnCanvas(te::UI::EventSystem* system, te::Vector3 mouse)
{
    auto* pointer = qorvax::New<te::UI::PointerEventData>(system);
    pointer->position = {mouse.x, mouse.y};
    auto* hits = qorvax::New<qorvax::List<te::UI::UIRaycastResult>>();
    system->RaycastAll(pointer, hits);
    return hits->get_Count() > 0;
}
} // namespace

void ItemCarousel::HandlePointer(te::UI::EventSystem* system)
{
    te::Transform* own = get_transform();
    const te::Vector3 mouse = te::Input::get_mousePosition();
    if (te::Input::GetMouseButtonDown(0))
    {
        pressOnCanvas = CarouselPointerOnCanvas(system, mouse);
        pressMouse = mouse;
        pressAngles = own->get_eulerAngles();
        pressPosition = own->get_position();
    }
    if (pressOnCanvas)
    {
        if (!te::Input::GetMouseButton(0))
            pressOnCanvas = false;
        return;
    }
    if (te::Input::GetMouseButton(0))
    {
        dragDelta = {mouse.x - pressMouse.x, mouse.y - pressMouse.y};
        if (!layout->rowLayout)
        {
            dragAmount = dragDelta.x * te::Time::get_fixedDeltaTime() * dragSpeed;
            own->set_eulerAngles(pressAngles + te::Vector3{0.0f, dragAmount, 0.0f});
        }
        else
        {
            const float a = std::max(dragDelta.x, dragDelta.y);
            const float b = std::min(dragDelta.x, dragDelta.y);
            const float drag = std::fabs(b) > a ? b : a;
            own->set_position(pressPosition + direction * (drag * dragSpeed * -0.002f));
            const te::Vector3 end = direction * (-spacing * float(Count() - 1));
            const te::Vector3 at = own->get_position();
            if (at.x < end.x || at.y < end.y || at.z < end.z)
            {
                own->set_position(end);
                selectedIndex = Count() - 1;
            }
            else if (at.x > 0.0f || at.y > 0.0f || at.z > 0.0f)
            {
                own->set_position(te::Vector3::get_zero());
                selectedIndex = 0;
            }
        }
    }
    if (te::Input::GetMouseButtonUp(0))
        Release();
}

int32_t ItemCarousel::CircleIndexAt(float yaw, float step, int32_t count)
{
    return CarouselRemainder(int32_t(te::Mathf::Round(yaw / step)), count);
}

bool ItemCarousel::CircleSnapDone(float yaw, float target)
{
    return std::fabs(te::Mathf::DeltaAngle(yaw, target)) < kSnapTolerance;
}

int32_t ItemCarousel::RowIndexAt(te::Vector3 position, te::Vector3 rowDirection, float rowSpacing, int32_t count,
                                 int32_t current)
{
    // The largest part by size (so a row laid out along a negative axis reads too); z before y
    // before x on ties.
    int32_t axis = 2;
    if (std::fabs(rowDirection.y) > std::fabs(rowDirection.z))
        axis = 1;
    if (std::fabs(rowDirection.x) > std::fabs(rowDirection.get_Item(axis)))
        axis = 0;
    const float part = rowDirection.get_Item(axis);
    if (part == 0.0f)
        return current;
    const float value = std::fabs(position.get_Item(axis) / part);
    if (value == 0.0f)
        return current;
    return CarouselRemainder(int32_t(te::Mathf::Round(value / rowSpacing)), count);
}

void ItemCarousel::Release()
{
    if (te::Vector2::op_Inequality(dragDelta, te::Vector2{0.0f, 0.0f}))
    {
        if (!layout->rowLayout)
            selectedIndex = CircleIndexAt(get_transform()->get_eulerAngles().y, stepAngle, Count());
        else
            selectedIndex = RowIndexAt(get_transform()->get_position(), direction, spacing, Count(), selectedIndex);
        Wrap();
        return;
    }
    Tap();
}

void ItemCarousel::Tap()
{
    te::Camera* camera = te::Camera::get_main();
    if (!IsPresent(camera))
        return;
    const te::Vector3 mouse = te::Input::get_mousePosition();
    te::RaycastHit hit{};
    if (!te::Physics::Raycast(camera->ScreenPointToRay(mouse), hit, te::Mathf::Infinity))
    {
        selectedIndex += mouse.x < float(te::Screen::get_width()) / 2.0f ? -1 : 1;
        Wrap();
        return;
    }
    te::Transform* struck = hit.get_transform();
    if (!IsPresent(struck))
        return;
    te::Transform* parent = struck->get_parent();
    for (int32_t i = 0; i < Count(); ++i)
    {
        te::Transform* child = (*items)[i];
        if (!IsPresent(child) || (struck != child && parent != child))
            continue;
        if (i != selectedIndex)
        {
            selectedIndex = i;
            Wrap();
            return;
        }
        Confirm();
        Wrap();
        CarouselItem* item = ItemAt(i);
        if (item != nullptr && item->locked)
            ShowMessage(lit::kCarouselLockedText);
        return;
    }
}

void ItemCarousel::Snap()
{
    if (!moving || te::Input::GetMouseButton(0))
        return;
    te::Transform* own = get_transform();
    if (layout != nullptr && layout->rowLayout)
    {
        const te::Vector3 target = direction * (spacing * -float(selectedIndex));
        own->set_position(te::Vector3::Lerp(own->get_position(), target, te::Time::get_fixedDeltaTime()));
        const te::Vector3 at = own->get_position();
        if (std::fabs(at.x - target.x) < kSnapTolerance && std::fabs(at.y - target.y) < kSnapTolerance &&
            std::fabs(at.z - target.z) < kSnapTolerance)
        {
            own->set_position(target);
            moving = false;
        }
        return;
    }
    const float targetYaw = stepAngle * float(selectedIndex);
    const te::Quaternion target = te::Quaternion::Euler(0.0f, targetYaw, 0.0f);
    own->set_rotation(te::Quaternion::Lerp(own->get_rotation(), target, te::Time::get_deltaTime() * rotateSpeed));
    if (CircleSnapDone(own->get_eulerAngles().y, targetYaw))
    {
        own->set_rotation(target);
        moving = false;
    }
}

void ItemCarousel::Spin()
{
    CarouselItem* item = ItemAt(selectedIndex);
    if (item == nullptr)
        return;
    te::Renderer* renderer = CarouselItem::GetRenderer(item);
    if (renderer == nullptr)
        return;
    item->get_transform()->RotateAround(renderer->get_bounds().get_center(), spinAxis,
                                        spinSpeed * te::Time::get_deltaTime() * 10.0f);
}

void ItemCarousel::FollowWithCamera()
{
    if (!IsPresent(cameraObject) || Count() == 0 || !IsPresent((*items)[0]) || !IsPresent(referenceItem))
        return;
    const float rise = CarouselItem::GetColliderSize((*items)[0]).y - CarouselItem::GetColliderSize(referenceItem).y;
    const te::Vector3 target{cameraBase.x + rise * -1.5f, cameraBase.y, cameraBase.z};
    te::Transform* camera = cameraObject->get_transform();
    camera->set_position(te::Vector3::Lerp(camera->get_position(), target, te::Time::get_deltaTime() * 5.0f));
}

void ItemCarousel::HandleKeys()
{
    struct KeyStep
    {
        int32_t key, step;
    };
    static constexpr KeyStep kKeys[] = {{kLeftArrow, -1}, {kRightArrow, 1}, {kUpArrow, 1}, {kDownArrow, -1}};
    for (const KeyStep& key : kKeys)
    {
        if (te::Input::GetKeyDown(key.key))
        {
            selectedIndex += key.step;
            Wrap();
        }
    }
}

void ItemCarousel::Step(bool forward)
{
    selectedIndex += forward ? 1 : -1;
    Wrap();
}

void ItemCarousel::Wrap()
{
    moving = true;
    if (selectedIndex >= Count())
        selectedIndex = 0;
    else if (selectedIndex < 0)
        selectedIndex = Count() - 1;
}

void ItemCarousel::Confirm()
{
    CarouselItem* item = ItemAt(selectedIndex);
    if (item == nullptr)
        return;
    switch (mode)
    {
    case 0:
        if (!item->locked)
            item->CycleMaterial(1);
        break;
    case 1: {
        te::Animator* animator = item->GetComponent<te::Animator>();
        if (!IsPresent(animator) || item->locked)
            break;
        if (item->stateName != nullptr && item->stateName->GetLength() > 0)
            animator->CrossFade(item->stateName, 0.2f);
        else
            animator->CrossFade(defaultStateName, 0.05f);
        break;
    }
    case 2:
        if (item->locked)
        {
            ShowMessage(lit::kCarouselLockedText);
            break;
        }
        if (!IsPresent(purse))
            break;
        purse->target = item;
        purse->OnTargetChanged(item->get_gameObject());
        break;
    default:
        break;
    }
}

void ItemCarousel::UnlockCurrent()
{
    CarouselItem* item = ItemAt(selectedIndex);
    if (item == nullptr || !IsPresent(purse))
        return;
    if (purse->budget < item->price)
    {
        ShowMessage(lit::kCarouselNotEnoughPointsText);
        return;
    }
    if (!item->locked)
    {
        ShowMessage(lit::kCarouselAlreadyUnlockedText);
        return;
    }
    item->locked = false;
    item->CycleMaterial(1);
    purse->Spend(item->price);
    Wrap();
}

void ItemCarousel::ResetUnlocks()
{
    if (!IsPresent(purse))
        return;
    purse->Refund();
    for (int32_t i = 0; i < Count(); ++i)
    {
        CarouselItem* item = ItemAt(i);
        if (item == nullptr || item->requiredLevel <= purse->level)
            continue;
        te::Renderer* renderer = CarouselItem::GetRenderer(item);
        if (renderer != nullptr)
            renderer->set_material(lockedMaterial);
        item->locked = true;
    }
    Wrap();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ItemCarousel);
