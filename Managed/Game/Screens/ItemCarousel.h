#pragma once
// A 3D selector over the children its item layout placed: one item in front, brought there by a
// drag, a tap or the arrow keys and snapped into place by a turn (circle) or a slide (row). In the
// shop the owned creatures show unlocked; elsewhere items are unlocked with the points of a purse.
// What confirming the front item does depends on the mode: 0 cycle its material, 1 play its
// animation, 2 choose it.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/CarouselItem.h"
#include "Managed/Game/Screens/ItemLayout.h"
#include "Managed/Game/Units/PreviewTurntable.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class ItemCarousel : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr int32_t kUpArrow = 273;
    static constexpr int32_t kDownArrow = 274;
    static constexpr int32_t kRightArrow = 275;
    static constexpr int32_t kLeftArrow = 276;
    // How close a snap must come before it is set exactly and ends.
    static constexpr float kSnapTolerance = 0.05f;

    PreviewTurntable* purse;
    int32_t mode;
    float rotateSpeed;
    float dragSpeed;
    float spinSpeed;
    int32_t startIndex;
    TovraEngine::Material* lockedMaterial;
    bool cameraFollow;
    bool spinSelected;
    TovraEngine::Vector3 spinAxis;
    qorvax::String* defaultStateName;
    TovraEngine::UI::Text* messageLabel;
    TovraEngine::Component* referenceItem;

    ItemLayout* layout;
    TovraEngine::Vector3 direction;
    qorvax::Array<TovraEngine::Transform*>* items;
    int32_t selectedIndex;
    bool moving;
    TovraEngine::Vector3 pressAngles;
    TovraEngine::Vector3 pressPosition;
    TovraEngine::Vector3 pressMouse;
    float dragAmount;
    TovraEngine::Vector2 dragDelta;
    float stepAngle;
    float spacing;
    TovraEngine::Component* cameraObject;
    TovraEngine::Vector3 cameraBase;
    // The press went to a canvas element (a button over the stage): the press is the UI's.
    bool pressOnCanvas;

    void ctor() { startIndex = 1; }
    void Start();
    void Update();
    int32_t get_SelectedIndex() { return selectedIndex; }
    void Step(bool forward);
    void Confirm();
    void UnlockCurrent();
    void ResetUnlocks();
    void RefreshOwned();
    void Wrap();

    // The index a circle turned to this yaw rests at.
    static int32_t CircleIndexAt(float yaw, float step, int32_t count);
    // Whether a yaw has reached the snap target, compared modulo 360.
    static bool CircleSnapDone(float yaw, float target);
    // The index a row moved to this position rests at, along the largest part of its direction.
    static int32_t RowIndexAt(TovraEngine::Vector3 position, TovraEngine::Vector3 rowDirection, float rowSpacing,
                              int32_t count, int32_t current);

    QORVAX_CLASS(ItemCarousel, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "ItemCarousel")
    {
        c.Field("purse", &ItemCarousel::purse);
        c.Field("mode", &ItemCarousel::mode);
        c.Field("rotateSpeed", &ItemCarousel::rotateSpeed);
        c.Field("dragSpeed", &ItemCarousel::dragSpeed);
        c.Field("spinSpeed", &ItemCarousel::spinSpeed);
        c.Field("startIndex", &ItemCarousel::startIndex);
        c.Field("lockedMaterial", &ItemCarousel::lockedMaterial);
        c.Field("cameraFollow", &ItemCarousel::cameraFollow);
        c.Field("spinSelected", &ItemCarousel::spinSelected);
        c.Field("spinAxis", &ItemCarousel::spinAxis);
        c.Field("defaultStateName", &ItemCarousel::defaultStateName);
        c.Field("messageLabel", &ItemCarousel::messageLabel);
        c.Field("referenceItem", &ItemCarousel::referenceItem);
        c.Field("layout", &ItemCarousel::layout, qorvax::kFieldPrivate);
        c.Field("direction", &ItemCarousel::direction, qorvax::kFieldPrivate);
        c.Field("items", &ItemCarousel::items, qorvax::kFieldPrivate);
        c.Field("selectedIndex", &ItemCarousel::selectedIndex, qorvax::kFieldPrivate);
        c.Field("moving", &ItemCarousel::moving, qorvax::kFieldPrivate);
        c.Field("pressAngles", &ItemCarousel::pressAngles, qorvax::kFieldPrivate);
        c.Field("pressPosition", &ItemCarousel::pressPosition, qorvax::kFieldPrivate);
        c.Field("pressMouse", &ItemCarousel::pressMouse, qorvax::kFieldPrivate);
        c.Field("dragAmount", &ItemCarousel::dragAmount, qorvax::kFieldPrivate);
        c.Field("dragDelta", &ItemCarousel::dragDelta, qorvax::kFieldPrivate);
        c.Field("stepAngle", &ItemCarousel::stepAngle, qorvax::kFieldPrivate);
        c.Field("spacing", &ItemCarousel::spacing, qorvax::kFieldPrivate);
        c.Field("cameraObject", &ItemCarousel::cameraObject, qorvax::kFieldPrivate);
        c.Field("cameraBase", &ItemCarousel::cameraBase, qorvax::kFieldPrivate);
        c.Field("pressOnCanvas", &ItemCarousel::pressOnCanvas, qorvax::kFieldPrivate);
        c.Constructor(&ItemCarousel::ctor);
        c.Method("Start", &ItemCarousel::Start);
        c.Method("Update", &ItemCarousel::Update);
        c.Property("SelectedIndex", &ItemCarousel::get_SelectedIndex);
        c.Method("Step", &ItemCarousel::Step);
        c.Method("Confirm", &ItemCarousel::Confirm);
        c.Method("UnlockCurrent", &ItemCarousel::UnlockCurrent);
        c.Method("ResetUnlocks", &ItemCarousel::ResetUnlocks);
        c.Method("RefreshOwned", &ItemCarousel::RefreshOwned);
        c.Method("Wrap", &ItemCarousel::Wrap);
    }

private:
    int32_t Count();
    CarouselItem* ItemAt(int32_t index);
    void ShowMessage(const char* text);
    void HandlePointer(TovraEngine::UI::EventSystem* system);
    void Release();
    void Tap();
    void Snap();
    void Spin();
    void FollowWithCamera();
    void HandleKeys();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ItemCarousel);
