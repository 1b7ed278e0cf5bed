// The physics raycasters over the scene's colliders: registration, the event camera and its
// fallback, masks, 3D hits from the physics kit in distance order, and 2D hits from a stand-in
// of the 2D query (the 2D physics is not built yet) in the query's order with renderer sorting.
#include <cmath>
#include <vector>

#include "Managed/TovraEngine.UI/EventSystem/Physics2DRaycaster.h"
#include "Managed/TovraEngine.UI/EventSystem/RaycasterRegistry.h"
#include "Managed/TovraEngine.UI/Tests/InputProbes.h"
#include "Managed/TovraEngine.UI/Tests/InputTestWorld.h"
#include "Managed/TovraEngine/Physics2D.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/Renderer.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using ui_tests::InputTestWorld;

// The 2D query's stand-in: boxes in the z = 0 plane, answered in the order they were listed.
struct FlatBox
{
    te::GameObject* gameObject;
    float x, y, halfSize;
};
std::vector<FlatBox>* s_FlatBoxes = nullptr;
int32_t s_LastFlatMask = 0;

qorvax::Array<te::RaycastHit2D>* FlatRayIntersectionAll(te::Ray* ray, float distance, int32_t layerMask)
{
    s_LastFlatMask = layerMask;
    std::vector<te::RaycastHit2D> hits;
    for (const FlatBox& box : *s_FlatBoxes)
    {
        if (ray->m_Direction.z == 0.0f) continue;
        const float along = -ray->m_Origin.z / ray->m_Direction.z;
        const float x = ray->m_Origin.x + along * ray->m_Direction.x;
        const float y = ray->m_Origin.y + along * ray->m_Direction.y;
        if (along < 0.0f || along > distance || std::fabs(x - box.x) > box.halfSize || std::fabs(y - box.y) > box.halfSize)
            continue;
        // A managed collider standing for the box: its game object is the box's.
        auto* collider = static_cast<te::Collider2D*>(qorvax::ObjectNew(qorvax::ClassOf<te::Collider2D>()));
        te::Transform* transform = box.gameObject->get_transform();
        collider->instanceID = transform->instanceID;
        collider->cachedPtr = transform->cachedPtr;
        te::RaycastHit2D hit{};
        hit.m_Point = {x, y};
        hit.m_Normal = {0.0f, 1.0f};
        hit.m_Distance = along;
        hit.m_Collider = collider;
        hits.push_back(hit);
    }
    auto* array = qorvax::NewArray<te::RaycastHit2D>(intptr_t(hits.size()));
    for (size_t i = 0; i < hits.size(); ++i)
        (*array)[intptr_t(i)] = hits[i];
    return array;
}

struct RaycasterWorld : InputTestWorld
{
    ui::PointerEventData* pointer = nullptr;
    qorvax::List<ui::UIRaycastResult>* results = nullptr;
    qorvax::GCHandle handles[2] = {};
    void SetUp() override
    {
        InputTestWorld::SetUp();
        static const bool registered = [] {
            qorvax::RegisterInternalCall("TovraEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll",
                                         &FlatRayIntersectionAll);
            return true;
        }();
        (void)registered;
        s_FlatBoxes = new std::vector<FlatBox>();
        pointer = qorvax::New<ui::PointerEventData>(static_cast<ui::EventSystem*>(nullptr));
        results = qorvax::New<qorvax::List<ui::UIRaycastResult>>();
        handles[0] = qorvax::GCHandleNew(pointer);
        handles[1] = qorvax::GCHandleNew(results);
    }
    void TearDown() override
    {
        for (qorvax::GCHandle handle : handles)
            qorvax::GCHandleFree(handle);
        delete s_FlatBoxes;
        s_FlatBoxes = nullptr;
        InputTestWorld::TearDown();
    }
    template <class T> T* Raycaster(Tovra::GameObject& go) { return AddScript<T>(go); }
    te::GameObject* ManagedObject(Tovra::GameObject& go) { return ManagedAs<te::GameObject>(go); }
    void Cast(ui::RaycasterBase* raycaster, float x, float y)
    {
        pointer->position = {x, y};
        raycaster->Raycast(pointer, results);
    }
};
using PhysicsRaycasters = RaycasterWorld;

TEST_F(PhysicsRaycasters, RegistrationFollowsEnablingOnce)
{
    Tovra::GameObject& go = NewGameObject("Caster");
    auto* raycaster = Raycaster<ui::PhysicsRaycaster>(go);
    qorvax::List<ui::RaycasterBase*>* registered = ui::RaycasterRegistry::GetRaycasters();
    ASSERT_EQ(registered->get_Count(), 1);
    raycaster->OnEnable();
    EXPECT_EQ(registered->get_Count(), 1) << "enabling twice registers once";
    raycaster->set_enabled(false);
    EXPECT_EQ(registered->get_Count(), 0);
    ui::RaycasterRegistry::RemoveRaycaster(raycaster);
    EXPECT_EQ(registered->get_Count(), 0) << "removing an unregistered raycaster changes nothing";
    raycaster->set_enabled(true);
    EXPECT_EQ(registered->get_Item(0), raycaster);
}

TEST_F(PhysicsRaycasters, TheEventCameraIsTheOwnElseTheMainOneElseNone)
{
    NewBox("Box", Vector3f(0, 0, 0));
    Tovra::GameObject& bare = NewGameObject("Bare");
    auto* raycaster = Raycaster<ui::PhysicsRaycaster>(bare);
    EXPECT_EQ(raycaster->get_eventMask().m_Mask, -1);
    EXPECT_EQ(raycaster->get_eventCamera(), nullptr);
    EXPECT_EQ(raycaster->get_depth(), 16777215);
    EXPECT_EQ(raycaster->get_finalEventMask(), -1) << "without a camera";
    Cast(raycaster, 80, 60);
    EXPECT_EQ(results->get_Count(), 0) << "no camera and no main camera: no hits";

    te::Camera* main = NewCamera("Main", Vector3f(0, 0, -10), 2.6f, true, true);
    EXPECT_EQ(raycaster->get_eventCamera(), main) << "no camera of its own uses the main camera";
    EXPECT_EQ(raycaster->get_depth(), 2);
    Cast(raycaster, 80, 60);
    EXPECT_EQ(results->get_Count(), 1);

    Tovra::GameObject& own = NewGameObject("Own");
    auto* ownCaster = Raycaster<ui::PhysicsRaycaster>(own);
    auto& camera = static_cast<::Camera&>(AddEngineComponent(own, ::Camera::kClassID));
    camera.SetCullingMask(0x0000FF0Fu);
    ownCaster->set_eventMask(te::LayerMask{0x000F00FF});
    EXPECT_EQ(ownCaster->get_eventCamera(), ManagedAs<te::Camera>(camera));
    EXPECT_EQ(ownCaster->get_finalEventMask(), 0x0000000F);

    TakeLog();
    DestroyObjectWithChecks(&camera, false);
    const std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Can't remove Camera because PhysicsRaycaster depends on it"), std::string::npos) << log[0];
    EXPECT_EQ(ownCaster->get_eventCamera(), ManagedAs<te::Camera>(camera)) << "the camera stays";
}

TEST_F(PhysicsRaycasters, ThreeDHitsComeNearestFirstAfterTheListsEntries)
{
    // The far box is made first, so the kit has no reason to answer in distance order.
    Tovra::GameObject& far = NewBox("Far", Vector3f(0, 0, 4));
    Tovra::GameObject& near = NewBox("Near", Vector3f(0, 0, 0));
    Tovra::GameObject& hidden = NewBox("Hidden", Vector3f(0, 0, 8));
    hidden.SetLayer(8);
    Tovra::GameObject& aside = NewBox("Aside", Vector3f(3, 0, 0));
    Tovra::GameObject& cameraObject = NewGameObject("Eye");
    auto* raycaster = Raycaster<ui::PhysicsRaycaster>(cameraObject);
    te::Camera* main = NewCamera("Main", Vector3f(0, 0, -10), 0, true, true);
    const te::Ray ray = main->ScreenPointToRay(te::Vector3{80, 60, 0});
    raycaster->set_eventMask(te::LayerMask{~(1 << 8)});

    results->Add(ui::UIRaycastResult{});
    Cast(raycaster, 80, 60);
    ASSERT_EQ(results->get_Count(), 3) << "the box on an excluded layer and the one aside are missed";
    const ui::UIRaycastResult first = results->get_Item(1);
    const ui::UIRaycastResult second = results->get_Item(2);
    EXPECT_EQ(first.m_GameObject, ManagedObject(near));
    EXPECT_EQ(second.m_GameObject, ManagedObject(far));
    EXPECT_EQ(first.index, 1.0f);
    EXPECT_EQ(second.index, 2.0f);
    EXPECT_NEAR(first.distance, -0.5f - ray.m_Origin.z, 1e-3f);
    EXPECT_NEAR(second.distance, 3.5f - ray.m_Origin.z, 1e-3f);
    EXPECT_EQ(first.module, raycaster);
    EXPECT_NEAR(first.worldPosition.z, -0.5f, 1e-3f);
    EXPECT_NEAR(first.worldNormal.z, -1.0f, 1e-3f);
    EXPECT_EQ(first.screenPosition.x, 80.0f);
    EXPECT_EQ(first.depth, 0);
    EXPECT_EQ(first.sortingLayer, 0);
    EXPECT_EQ(first.sortingOrder, 0);

    results->Clear();
    Cast(raycaster, 80 + 36, 60);
    ASSERT_EQ(results->get_Count(), 1) << "three units right, twelve pixels a unit";
    EXPECT_EQ(results->get_Item(0).m_GameObject, ManagedObject(aside));
}

TEST_F(PhysicsRaycasters, TwoDHitsKeepTheQueryOrderAndTheirRenderersSorting)
{
    Tovra::GameObject& plain = NewGameObject("Plain");
    Place(plain, Vector3f(0, 0, 0));
    Tovra::GameObject& drawn = NewGameObject("Drawn");
    Place(drawn, Vector3f(0.2f, 0, 0));
    auto& renderer = static_cast<Renderer&>(AddEngineComponent(drawn, 23));
    renderer.SetSortingOrder(7);
    s_FlatBoxes->push_back({ManagedObject(drawn), 0.2f, 0.0f, 1.0f});
    s_FlatBoxes->push_back({ManagedObject(plain), 0.0f, 0.0f, 1.0f});

    Tovra::GameObject& eye = NewGameObject("Eye");
    Place(eye, Vector3f(0, 0, -10));
    auto& camera = static_cast<::Camera&>(AddEngineComponent(eye, ::Camera::kClassID));
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    camera.SetCullingMask(0xFFFFFFF0u);
    auto* raycaster = Raycaster<ui::Physics2DRaycaster>(eye);
    EXPECT_EQ(raycaster->get_eventMask().m_Mask, -1) << "the base's default mask";

    Cast(raycaster, 80, 60);
    EXPECT_EQ(s_LastFlatMask, int32_t(0xFFFFFFF0u)) << "the final mask reaches the query";
    ASSERT_EQ(results->get_Count(), 2);
    const ui::UIRaycastResult first = results->get_Item(0);
    const ui::UIRaycastResult second = results->get_Item(1);
    EXPECT_EQ(first.m_GameObject, ManagedObject(drawn)) << "no sorting by distance";
    EXPECT_EQ(first.sortingOrder, 7);
    EXPECT_EQ(first.sortingLayer, 0);
    EXPECT_NEAR(first.distance, std::sqrt(100.0f + 0.04f), 1e-4f) << "camera to object, not to the hit point";
    EXPECT_EQ(second.m_GameObject, ManagedObject(plain));
    EXPECT_EQ(second.sortingLayer, 0) << "no renderer";
    EXPECT_EQ(second.sortingOrder, 0);
    EXPECT_NEAR(second.distance, 10.0f, 1e-4f);
    EXPECT_EQ(second.index, 1.0f);
    EXPECT_EQ(second.worldPosition.z, 0.0f);
    EXPECT_EQ(second.module, raycaster);

    Tovra::GameObject& bare = NewGameObject("Bare");
    auto* blind = Raycaster<ui::Physics2DRaycaster>(bare);
    results->Clear();
    Cast(blind, 80, 60);
    EXPECT_EQ(results->get_Count(), 0) << "no camera and no main camera";
}
} // namespace
