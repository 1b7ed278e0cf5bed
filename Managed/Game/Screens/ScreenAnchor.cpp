#include "Managed/Game/Screens/ScreenAnchor.h"

#include "Managed/Game/Screens/ScreenPlacement.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Screen.h"

namespace Game
{
namespace te = TovraEngine;

void ScreenAnchor::Start()
{
    if (anchorOnce)
        Anchor();
}

void ScreenAnchor::Update()
{
    if (!anchorOnce)
        Anchor();
}

void ScreenAnchor::Anchor()
{
    te::Transform* source = te::Object::op_Equality(sizeSource, nullptr) ? get_transform() : sizeSource;
    te::Renderer* renderer = source->GetComponent<te::Renderer>();
    te::Camera* camera = te::Camera::get_main();
    if (te::Object::op_Equality(renderer, nullptr) || te::Object::op_Equality(camera, nullptr))
    {
        te::Debug::LogError(qorvax::StringNew("ScreenAnchor: no renderer to size by or no main camera; the object stays"));
        return;
    }
    ScreenPlacement::PlaceAt(camera, get_transform(), anchorKind, offsetX, offsetY);
    const te::Bounds bounds = renderer->get_bounds();
    const te::Vector3 lo = bounds.get_min(), hi = bounds.get_max();
    const te::Vector3 topLeft = camera->WorldToScreenPoint({lo.x, hi.y, 0.0f});
    const te::Vector3 bottomRight = camera->WorldToScreenPoint({hi.x, lo.y, 0.0f});
    const float width = bottomRight.x - topLeft.x, height = topLeft.y - bottomRight.y;
    float x = offsetX, y = offsetY;
    if (offsetsInPercent)
    {
        x = offsetX * float(te::Screen::get_width() / 100);
        y = float(te::Screen::get_height() / 100) * offsetY;
    }
    switch (anchorKind)
    {
    case 0:
    case 2:
    case 6:
    case 8: edgeOffset = {x + width * 0.5f, y + height * 0.5f}; break;
    case 1:
    case 7: edgeOffset = {x, y + height * 0.5f}; break;
    case 3:
    case 5: edgeOffset = {x + width * 0.5f, y}; break;
    default: edgeOffset = {x, y}; break;
    }
    ScreenPlacement::PlaceAt(camera, get_transform(), anchorKind, edgeOffset.x, edgeOffset.y);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ScreenAnchor);
