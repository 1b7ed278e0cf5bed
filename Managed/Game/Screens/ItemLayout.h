#pragma once
// Places the children of its object as items to choose from, on a circle about the world origin
// at equal angles or in a row along a direction, each by the centre of its renderer's bounds; makes
// every child hit by a ray and gives it a carousel item. The item carousel reads its settings at
// start and turns it off.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class ItemLayout : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::Component* cameraObject;
    float spare;
    bool rowLayout;
    float distance;
    TovraEngine::Vector3 direction;
    TovraEngine::Vector3 currentDirection;
    qorvax::Array<TovraEngine::Transform*>* items;
    float stepAngle;

    void ctor()
    {
        spare = 2.0f;
        distance = 3.0f;
    }
    void Start() { RebuildItems(); }
    void Update();
    void Arrange();
    void RebuildItems();
    void AddMissingComponents();
    void FaceCentre();
    bool HasCamera();
    void SetDirection(TovraEngine::Vector3 value) { currentDirection = value; }
    // The step between neighbours on the circle: 360 over the count in whole degrees.
    static float StepAngle(int32_t count) { return float(360 / count); }
    // Where child i stands, before the offset of its renderer's centre.
    TovraEngine::Vector3 SlotOf(int32_t index) const;

    QORVAX_CLASS(ItemLayout, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "ItemLayout")
    {
        c.Field("cameraObject", &ItemLayout::cameraObject);
        c.Field("spare", &ItemLayout::spare);
        c.Field("rowLayout", &ItemLayout::rowLayout);
        c.Field("distance", &ItemLayout::distance);
        c.Field("direction", &ItemLayout::direction);
        c.Field("currentDirection", &ItemLayout::currentDirection, qorvax::kFieldPrivate);
        c.Field("items", &ItemLayout::items, qorvax::kFieldPrivate);
        c.Field("stepAngle", &ItemLayout::stepAngle, qorvax::kFieldPrivate);
        c.Constructor(&ItemLayout::ctor);
        c.Method("Start", &ItemLayout::Start);
        c.Method("Update", &ItemLayout::Update);
        c.Method("Arrange", &ItemLayout::Arrange);
        c.Method("RebuildItems", &ItemLayout::RebuildItems);
        c.Method("AddMissingComponents", &ItemLayout::AddMissingComponents);
        c.Method("FaceCentre", &ItemLayout::FaceCentre);
        c.Method("HasCamera", &ItemLayout::HasCamera);
        c.Method("SetDirection", &ItemLayout::SetDirection);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ItemLayout);
