#pragma once
// Places a transform at one of nine screen anchors (0 top left, 1 top centre, 2 top right, 3
// middle left, 4 centre, 5 middle right, 6 bottom left, 7 bottom centre, 8 bottom right) with pixel
// offsets inward, at its own depth from the camera. Another kind puts it at the world origin.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class ScreenPlacement : public qorvax::Object
{
public:
    // The screen point of a kind with offsets on a W × H screen (halves by integer division);
    // false for a kind outside 0 … 8.
    static bool AnchorPoint(int32_t kind, float x, float y, int32_t width, int32_t height, TovraEngine::Vector2& point);
    // Nothing, logged, without a camera or a transform.
    static void PlaceAt(TovraEngine::Camera* camera, TovraEngine::Transform* transform, int32_t kind, float x, float y);

    static void PlaceComponent(TovraEngine::Component* component, int32_t kind, float x, float y);
    static void PlaceComponentAt(TovraEngine::Component* component, int32_t kind);
    static void PlaceComponentWithCamera(TovraEngine::Component* component, int32_t kind, TovraEngine::Camera* camera);
    static void PlaceComponentFull(TovraEngine::Component* component, int32_t kind, float x, float y,
                                   TovraEngine::Camera* camera);
    static void PlaceObject(TovraEngine::GameObject* gameObject, int32_t kind, float x, float y);
    static void PlaceObjectAt(TovraEngine::GameObject* gameObject, int32_t kind);
    static void PlaceObjectWithCamera(TovraEngine::GameObject* gameObject, int32_t kind, TovraEngine::Camera* camera);
    static void PlaceObjectFull(TovraEngine::GameObject* gameObject, int32_t kind, float x, float y,
                                TovraEngine::Camera* camera);

    QORVAX_CLASS(ScreenPlacement, qorvax::Object, "Game.dll", "Game", "ScreenPlacement")
    {
        c.Sealed();
        c.Method("PlaceAt", &ScreenPlacement::PlaceAt);
        c.Method("PlaceComponent", &ScreenPlacement::PlaceComponent);
        c.Method("PlaceComponentAt", &ScreenPlacement::PlaceComponentAt);
        c.Method("PlaceComponentWithCamera", &ScreenPlacement::PlaceComponentWithCamera);
        c.Method("PlaceComponentFull", &ScreenPlacement::PlaceComponentFull);
        c.Method("PlaceObject", &ScreenPlacement::PlaceObject);
        c.Method("PlaceObjectAt", &ScreenPlacement::PlaceObjectAt);
        c.Method("PlaceObjectWithCamera", &ScreenPlacement::PlaceObjectWithCamera);
        c.Method("PlaceObjectFull", &ScreenPlacement::PlaceObjectFull);
    }

private:
    static TovraEngine::Transform* TransformOf(TovraEngine::Component* component);
    static TovraEngine::Transform* TransformOf(TovraEngine::GameObject* gameObject);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ScreenPlacement);
