#pragma once
// One 3D item of the item carousel: its locked and unlocked looks on every material it had at
// start (tinted grey or faded, by the material's shader), a list of alternative materials stepped
// through one at a time, and a sink into the stage while the shop's focus point is near. Its
// unlock data is read by the carousel straight from the fields.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/RendererMaterialPair.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/Renderer.h"

namespace Game
{
class CarouselItem : public TovraEngine::QorvaxBehaviour
{
public:
    // Below this horizontal distance from the focus point the item sinks by its inverse.
    static constexpr double kSinkDistance = 1.2;
    static constexpr float kDeepestSink = 1.5f;

    qorvax::Array<TovraEngine::Material*>* materials;
    bool locked;
    int32_t requiredLevel;
    int32_t price;
    qorvax::String* stateName;
    qorvax::List<RendererMaterialPair*>* rendererMaterials;
    int32_t materialIndex;

    void ctor();
    void Start() { CollectMaterials(); }
    void CollectMaterials();
    void ShowLocked();
    void ShowUnlocked();
    void Update();
    // 1 steps forward; any other value steps back (from none yet as from the first).
    void CycleMaterial(int32_t direction);
    void DestroySelf();
    // The first direct child with a renderer of its own, else the component's own renderer.
    static TovraEngine::Renderer* GetRenderer(TovraEngine::Component* component);
    // The world size of the collider found as GetRenderer finds a renderer; zero without one.
    static TovraEngine::Vector3 GetColliderSize(TovraEngine::Component* component);
    // The local height the item sinks to at a horizontal distance d from the focus point.
    static float SinkDepth(float distance);

    QORVAX_CLASS(CarouselItem, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "CarouselItem")
    {
        c.Field("materials", &CarouselItem::materials);
        c.Field("locked", &CarouselItem::locked);
        c.Field("requiredLevel", &CarouselItem::requiredLevel);
        c.Field("price", &CarouselItem::price);
        c.Field("stateName", &CarouselItem::stateName);
        c.Field("rendererMaterials", &CarouselItem::rendererMaterials, qorvax::kFieldPrivate);
        c.Field("materialIndex", &CarouselItem::materialIndex, qorvax::kFieldPrivate);
        c.Constructor(&CarouselItem::ctor);
        c.Method("Start", &CarouselItem::Start);
        c.Method("CollectMaterials", &CarouselItem::CollectMaterials);
        c.Method("ShowLocked", &CarouselItem::ShowLocked);
        c.Method("ShowUnlocked", &CarouselItem::ShowUnlocked);
        c.Method("Update", &CarouselItem::Update);
        c.Method("CycleMaterial", &CarouselItem::CycleMaterial);
        c.Method("DestroySelf", &CarouselItem::DestroySelf);
        c.Method("GetRenderer", &CarouselItem::GetRenderer);
        c.Method("GetColliderSize", &CarouselItem::GetColliderSize);
    }

private:
    // Tint (or, for the faded shader, fade) every collected renderer's current material.
    void ApplyLook(TovraEngine::Color tint, float fade);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::CarouselItem);
