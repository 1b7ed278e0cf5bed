// The unit's view on live objects: its materials of the unit shader, the size floor, fade and
// tint on the materials, attachment points by child name, the markers, and worn items with their
// slots; the appearance data of an item's skinned model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ItemTable.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/Game/Tests/ViewTestWorld.h"
#include "Managed/Game/Units/AppearanceData.h"
#include "Managed/Game/Units/UnitView.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"

namespace
{
namespace te = TovraEngine;
namespace lit = Game::Literals;
using game_tests::ExpectVectorNear;
using game_tests::TestUnit;
using game_tests::ViewWorld;
using Model = game_tests::ViewWorld::ModelRenderer;

class UnitViews : public ViewWorld
{
protected:
    static Game::UnitView* ViewOf(Game::Unit* unit) { return unit->get_View(); }
    // The material the view gave the renderer, engine side.
    static ::Material* SharedMaterialOf(te::Renderer* renderer)
    {
        return Native<::Material>(renderer->get_sharedMaterial());
    }
    static float Fade(te::Renderer* renderer)
    {
        return SharedMaterialOf(renderer)->GetFloat(ShaderPropertyID::GetID(lit::kPropertyFade));
    }
    static int32_t GameObjectCount()
    {
        return int32_t(qorvax::ArrayLength(te::Resources::FindObjectsOfTypeAll(te::TypeOfResult<te::GameObject>())));
    }
};

TEST_F(UnitViews, TheScaleFollowsTheTwoSizeTermsWithAFloorOfOne)
{
    TestUnit* unit = MakeModelUnit({}, {});
    Game::UnitView* view = ViewOf(unit);
    EXPECT_EQ(view->get_Size(), 1.0f);
    EXPECT_EQ(view->get_BaseSize(), 0.0f);
    unit->get_transform()->set_localScale({3, 3, 3});
    const struct
    {
        float base, size;
        te::Vector3 scale;
        float total;
    } cases[] = {
        {0.0f, 1.0f, {1, 1, 1}, 1.0f},
        {0.0f, 0.0f, {1, 1, 1}, 0.0f},
        {-2.0f, 1.0f, {1, 1, 1}, -1.0f},
        {0.5f, 2.0f, {2.5f, 2.5f, 2.5f}, 2.5f},
    };
    for (const auto& c : cases)
    {
        view->SetBaseSize(c.base);
        view->SetSize(c.size);
        ExpectVectorNear(unit->get_transform()->get_localScale(), c.scale);
        EXPECT_EQ(view->get_TotalSize(), c.total);
    }
}

TEST_F(UnitViews, EveryRendererWithAMaterialGetsItsOwnUnitMaterialWithItsTexture)
{
    TestUnit* unit = MakeModelUnit({Model::Textured, Model::Bare, Model::Textured}, {});
    qorvax::Array<te::Renderer*>* renderers = ViewOf(unit)->get_Renderers();
    ASSERT_EQ(renderers->Length(), 3);
    const ShaderPropertyID mainTexture = ShaderPropertyID::GetID(lit::kPropertyMainTexture);
    ::Material* first = SharedMaterialOf((*renderers)[0]);
    ::Material* third = SharedMaterialOf((*renderers)[2]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(first, third);
    EXPECT_EQ(first->GetShader(), &UnitShader());
    EXPECT_EQ(first->GetTexture(mainTexture)->GetName(), std::string("Test/Skins/1"));
    EXPECT_EQ(third->GetTexture(mainTexture)->GetName(), std::string("Test/Skins/3"));
    EXPECT_EQ((*renderers)[1]->get_sharedMaterial(), nullptr);
}

TEST_F(UnitViews, FadeAndTintReachEveryMaterialAndPastTheEndsASecondTimeOnlyTheStoredValue)
{
    TestUnit* unit = MakeModelUnit({Model::Textured, Model::Bare}, {});
    Game::UnitView* view = ViewOf(unit);
    te::Renderer* renderer = (*view->get_Renderers())[0];
    EXPECT_EQ(view->get_Fade(), 0.0f);
    const struct
    {
        float value, stored, applied;
    } steps[] = {
        {0.5f, 0.5f, 0.5f},
        {1.5f, 1.5f, 1.5f},
        {1.5f, 1.0f, 1.5f}, // past 1 twice: stored as 1, the materials untouched
        {-0.5f, -0.5f, -0.5f},
        {-2.0f, 0.0f, -0.5f},
        {0.25f, 0.25f, 0.25f},
    };
    for (const auto& step : steps)
    {
        view->SetFade(step.value);
        EXPECT_EQ(view->get_Fade(), step.stored) << step.value;
        EXPECT_EQ(Fade(renderer), step.applied) << step.value;
    }

    const auto rgba = [](te::Color c) { return std::vector<float>{c.r, c.g, c.b, c.a}; };
    EXPECT_EQ(rgba(view->get_Tint()), (std::vector<float>{1, 1, 1, 1}));
    view->SetTint({0.5f, 0.25f, 1.0f, 0.75f});
    EXPECT_EQ(rgba(view->get_Tint()), (std::vector<float>{0.5f, 0.25f, 1.0f, 0.75f}));
    EXPECT_EQ(SharedMaterialOf(renderer)->GetColor(ShaderPropertyID::GetID(lit::kPropertyTint)),
              ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f));
}

TEST_F(UnitViews, TheDisplayValueMovesEveryMaterialsRenderQueueFromItsOwn)
{
    TestUnit* unit = MakeModelUnit({Model::Textured, Model::Bare, Model::Textured}, {});
    Game::UnitView* view = ViewOf(unit);
    ::Material* first = SharedMaterialOf((*view->get_Renderers())[0]);
    ::Material* third = SharedMaterialOf((*view->get_Renderers())[2]);
    // The first keeps its shader's queue, the third has one of its own.
    third->SetCustomRenderQueue(3000);
    const int shaderQueue = first->GetActualRenderQueue();
    EXPECT_EQ(view->get_DisplayValue(), 0);
    const struct
    {
        int32_t value;
    } steps[] = {{250}, {250}, {100}, {-50}, {0}};
    for (const auto& step : steps)
    {
        view->SetDisplayValue(step.value);
        EXPECT_EQ(view->get_DisplayValue(), step.value);
        EXPECT_EQ(first->GetActualRenderQueue(), shaderQueue + step.value) << step.value;
        EXPECT_EQ(third->GetActualRenderQueue(), 3000 + step.value) << step.value;
        EXPECT_EQ((*view->get_Renderers())[0]->get_sharedMaterial()->get_renderQueue(), shaderQueue + step.value);
    }
}

TEST_F(UnitViews, AttachmentPointsAreFoundByChildNameAndKeptOnceFound)
{
    TestUnit* unit = MakeModelUnit({}, {lit::kAttachmentNames[3], lit::kAttachmentNames[15]});
    Game::UnitView* view = ViewOf(unit);
    EXPECT_EQ(view->get_Renderers()->Length(), 0);
    EXPECT_EQ(view->GetAttachment(1), unit->get_transform());
    te::Transform* head = view->GetAttachment(3);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->get_name()->ToUTF8(), lit::kAttachmentNames[3]);
    EXPECT_EQ(view->GetAttachment(15)->get_name()->ToUTF8(), lit::kAttachmentNames[15]);
    for (int32_t none : {0, 2, 6, 12, 16, -1})
        EXPECT_EQ(view->GetAttachment(none), nullptr) << none;
    // Markers looked 13 up; nothing else but the three found points is registered.
    EXPECT_EQ(view->attachments->get_Count(), 3);

    // A child the model lacks is searched again on the next call.
    EXPECT_EQ(view->GetAttachment(7), nullptr);
    Tovra::GameObject& back = NewGameObject(lit::kAttachmentNames[7]);
    static_cast<Transform*>(back.QueryTransform())
        ->SetParent(static_cast<Transform*>(Native<Tovra::GameObject>(unit->get_gameObject())->QueryTransform()));
    EXPECT_NE(view->GetAttachment(7), nullptr);

    // A stored point is returned even once its object is gone.
    te::Object::DestroyImmediate(head->get_gameObject());
    EXPECT_EQ(view->GetAttachment(3), head);
}

TEST_F(UnitViews, MarkersHangOnPoint13AndTheThirdIsMadeOnItsFirstShow)
{
    StoreMarkers();
    TestUnit* unit = MakeModelUnit({}, {lit::kAttachmentNames[13]});
    Game::UnitView* view = ViewOf(unit);
    te::Transform* point = view->GetAttachment(13);
    ASSERT_NE(view->get_GroundMarker(), nullptr);
    ASSERT_NE(view->get_SecondMarker(), nullptr);
    EXPECT_EQ(view->get_GroundMarker()->get_transform()->get_parent(), point);
    EXPECT_EQ(view->get_SecondMarker()->get_transform()->get_parent(), point);
    EXPECT_TRUE(view->IsGroundMarkerVisible());
    EXPECT_FALSE(view->get_SecondMarker()->get_activeSelf());
    view->SetSecondMarkerVisible(true);
    EXPECT_TRUE(view->get_SecondMarker()->get_activeSelf());

    EXPECT_EQ(view->get_ThirdMarker(), nullptr);
    view->SetThirdMarkerVisible(false);
    EXPECT_EQ(view->get_ThirdMarker(), nullptr);
    view->SetThirdMarkerVisible(true);
    ASSERT_NE(view->get_ThirdMarker(), nullptr);
    EXPECT_TRUE(view->IsThirdMarkerVisible());
    EXPECT_EQ(view->get_ThirdMarker()->get_transform()->get_parent(), point);
    view->SetThirdMarkerVisible(false);
    EXPECT_FALSE(view->IsThirdMarkerVisible());
    view->SetGroundMarkerVisible(false);
    EXPECT_FALSE(view->IsGroundMarkerVisible());

    // Actors (family 1) start with the ground marker hidden.
    EXPECT_FALSE(ViewOf(MakeModelUnit({}, {lit::kAttachmentNames[13]}, 1))->IsGroundMarkerVisible());
}

TEST_F(UnitViews, MissingMarkerPrefabsOrPointGiveNoMarkersAndTheirOperationsDoNothing)
{
    const auto expectNoMarkers = [](Game::UnitView* view) {
        EXPECT_EQ(view->get_GroundMarker(), nullptr);
        EXPECT_EQ(view->get_SecondMarker(), nullptr);
        view->SetGroundMarkerVisible(true);
        view->SetSecondMarkerVisible(true);
        view->SetThirdMarkerVisible(true);
        EXPECT_FALSE(view->IsGroundMarkerVisible());
        EXPECT_FALSE(view->IsThirdMarkerVisible());
        EXPECT_EQ(view->get_ThirdMarker(), nullptr);
    };
    expectNoMarkers(ViewOf(MakeModelUnit({}, {lit::kAttachmentNames[13]})));
    StoreMarkers();
    expectNoMarkers(ViewOf(MakeModelUnit({}, {})));
}

TEST_F(UnitViews, WearSlotsMapOntoTheirAttachmentPoints)
{
    const int32_t expected[][2] = {{1, 3}, {2, 7}, {3, 8}, {4, 9}, {5, 10}, {6, 11}, {7, 12}, {0, 0}, {8, 0}, {-1, 0}};
    for (const auto& c : expected)
        EXPECT_EQ(Game::UnitViewBase::WearSlotToAttachment(c[0]), c[1]) << c[0];
}

TEST_F(UnitViews, WornItemsHangOnTheirSlotsPointAndASecondItemReplacesTheModel)
{
    std::vector<const char*> children;
    for (int32_t index : {3, 7, 8, 9, 10, 11})
        children.push_back(lit::kAttachmentNames[index]);
    TestUnit* unit = MakeModelUnit({}, children);
    Game::UnitView* view = ViewOf(unit);
    AddItem(1, 1);
    AddItem(2, 1);
    AddItem(3, 7);
    AddItem(4, 2, Game::ItemKind::Special);
    AddItem(5, 3);

    EXPECT_FALSE(view->Wear(nullptr));
    EXPECT_FALSE(view->Wear(Item(99))); // no record
    EXPECT_FALSE(view->Wear(Item(4)));  // not wearable
    EXPECT_FALSE(view->Wear(Item(3)));  // slot 7 hangs on point 12, which has no child
    EXPECT_EQ(view->GetWornSlot(7), nullptr);

    Game::ItemInstance* first = Item(1);
    ASSERT_TRUE(view->WearAndRefresh(first));
    Game::EquipSlot* slot = view->GetWornSlot(1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(view->GetWornItem(1), first);
    te::GameObject* model = slot->get_Instance();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->get_transform()->get_parent(), view->GetAttachment(3));
    // The item's texture is on the model's renderer.
    auto* modelMaterial = Native<::Material>(model->GetComponent<te::Renderer>()->get_sharedMaterial());
    EXPECT_EQ(modelMaterial->GetTexture(ShaderPropertyID::GetID(lit::kPropertyMainTexture))->GetName(),
              ViewWorld::TexturePath(1));

    Game::ItemInstance* second = Item(2);
    ASSERT_TRUE(view->Wear(second));
    EXPECT_EQ(view->GetWornSlot(1), slot);
    EXPECT_EQ(view->GetWornItem(1), second);
    EndFrame();
    EXPECT_TRUE(te::Object::op_Equality(model, nullptr));
    ASSERT_NE(slot->get_Instance(), nullptr);
    EXPECT_EQ(slot->get_Instance()->get_transform()->get_parent(), view->GetAttachment(3));

    // Taking off keeps the slot, so wearing again reuses it.
    ASSERT_TRUE(view->Wear(Item(5)));
    view->TakeOffAndRefresh(1);
    EXPECT_EQ(view->GetWornSlot(1), slot);
    EXPECT_EQ(view->GetWornItem(1), nullptr);
    EXPECT_EQ(slot->get_Instance(), nullptr);
    EXPECT_NE(view->GetWornItem(3), nullptr);
    view->TakeOffAll();
    EXPECT_EQ(view->GetWornItem(3), nullptr);
    ASSERT_TRUE(view->Wear(first));
    EXPECT_EQ(view->GetWornSlot(1), slot);
    EXPECT_EQ(view->GetWornItem(1), first);
}

TEST_F(UnitViews, AnItemWithoutItsModelOrTextureIsNotWornOrKeepsTheModelsTexture)
{
    TestUnit* unit = MakeModelUnit({}, {lit::kAttachmentNames[3]});
    Game::UnitView* view = ViewOf(unit);
    AddItem(1, 1);
    Game::ItemRecord* record = Game::DataTableRegistry::get_Instance()->itemTable->Get(1);
    record->secondText = qorvax::StringNew("Test/Items/Missing");
    // The slot is made for the point but holds nothing.
    EXPECT_TRUE(view->Wear(Item(1)));
    EXPECT_EQ(view->GetWornSlot(1)->get_Instance(), nullptr);
    EXPECT_EQ(view->GetWornItem(1), nullptr);

    record->secondText = qorvax::StringNew(ViewWorld::ModelPath(1));
    record->thirdText = qorvax::StringNew("Test/Items/NoTexture");
    EXPECT_TRUE(view->Wear(Item(1)));
    te::GameObject* model = view->GetWornSlot(1)->get_Instance();
    ASSERT_NE(model, nullptr);
    auto* modelMaterial = Native<::Material>(model->GetComponent<te::Renderer>()->get_sharedMaterial());
    EXPECT_EQ(modelMaterial->GetTexture(ShaderPropertyID::GetID(lit::kPropertyMainTexture)), nullptr);
}

class Appearances : public UnitViews
{
protected:
    // A stored model whose child carries a skinned renderer with the given number of materials
    // and two bones.
    void StoreSkinnedModel(int32_t id, int materialCount)
    {
        AddItem(id, 1);
        const std::string path = "Test/Skinned/" + std::to_string(id);
        Game::DataTableRegistry::get_Instance()->itemTable->Get(id)->secondText = qorvax::StringNew(path);
        Tovra::GameObject& model = NewGameObject(path.c_str());
        Tovra::GameObject& skin = NewGameObject("Skin");
        Transform& root = *static_cast<Transform*>(model.QueryTransform());
        static_cast<Transform*>(skin.QueryTransform())->SetParent(&root);
        auto* renderer =
            static_cast<SkinnedMeshRenderer*>(AddComponent(skin, SkinnedMeshRenderer::kClassID, nullptr, nullptr));
        renderer->SetMaterialCount(materialCount);
        for (int i = 0; i < materialCount; ++i)
            renderer->SetMaterial(PPtr<::Material>(&NewMaterial()), i);
        auto* bones = qorvax::NewArray<te::Transform*>(2);
        const char* names[2] = {"Hip", "Spine"};
        for (int i = 0; i < 2; ++i)
        {
            Tovra::GameObject& bone = NewGameObject(names[i]);
            static_cast<Transform*>(bone.QueryTransform())->SetParent(&root);
            (*bones)[i] = Managed(bone)->get_transform();
        }
        auto* managed = Managed(skin)->GetComponent<te::SkinnedMeshRenderer>();
        managed->set_bones(bones);
        auto* mesh = qorvax::New<te::Mesh>();
        Tracked(mesh);
        managed->set_sharedMesh(mesh);
        AddResource(path, model);
    }
    static std::vector<std::string> Names(Game::AppearanceData::NameList* names)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < names->get_Count(); ++i)
            out.push_back(names->get_Item(i)->ToUTF8());
        return out;
    }
};

TEST_F(Appearances, ARebuildCopiesTheSkinnedModelOnceAndTexturesItsFirstMaterial)
{
    StoreSkinnedModel(1, 2);
    auto* data = qorvax::New<Game::AppearanceData>();
    EXPECT_TRUE(data->HasNoSelection());
    data->SetSelection(Item(1));
    EXPECT_TRUE(data->get_Dirty());
    const int32_t before = GameObjectCount();
    data->Rebuild();
    const int32_t afterFirst = GameObjectCount();
    EXPECT_GT(afterFirst, before);
    EXPECT_FALSE(data->get_Dirty());
    data->Rebuild();
    EXPECT_EQ(GameObjectCount(), afterFirst);
    EndFrame();
    EXPECT_EQ(GameObjectCount(), before);

    ASSERT_NE(data->get_Materials(), nullptr);
    ASSERT_EQ(data->get_Materials()->Length(), 2);
    auto* first = Native<::Material>((*data->get_Materials())[0]);
    EXPECT_EQ(first->GetTexture(ShaderPropertyID::GetID(lit::kPropertyAppearanceTexture))->GetName(),
              ViewWorld::TexturePath(1));
    EXPECT_NE(data->get_Mesh(), nullptr);
    EXPECT_EQ(Names(data->get_BoneNames()), (std::vector<std::string>{"Hip", "Spine"}));

    // No selection clears the materials and the bone names and keeps the mesh.
    te::Mesh* mesh = data->get_Mesh();
    data->SetSelection(nullptr);
    data->Rebuild();
    EXPECT_FALSE(data->get_Dirty());
    EXPECT_EQ(data->get_Materials(), nullptr);
    EXPECT_EQ(data->get_BoneNames()->get_Count(), 0);
    EXPECT_EQ(data->get_Mesh(), mesh);
}

TEST_F(Appearances, AMissingPieceLeavesTheDataAndStaysDirty)
{
    StoreSkinnedModel(1, 2);
    StoreSkinnedModel(2, 0);
    AddItem(3, 1); // a model without a skinned renderer
    AddItem(4, 1);
    Game::DataTableRegistry::get_Instance()->itemTable->Get(4)->secondText = qorvax::StringNew("Test/Missing");
    AddItem(5, 1);
    Game::DataTableRegistry::get_Instance()->itemTable->Get(5)->thirdText = qorvax::StringNew("Test/Missing");
    auto* data = qorvax::New<Game::AppearanceData>();
    data->SetSelection(Item(1));
    data->Rebuild();
    qorvax::Array<te::Material*>* kept = data->get_Materials();
    ASSERT_NE(kept, nullptr);
    EndFrame();
    const int32_t before = GameObjectCount();
    for (int32_t id : {2, 3, 4, 5, 99})
    {
        data->SetSelection(Item(id));
        data->Rebuild();
        EXPECT_TRUE(data->get_Dirty()) << id;
        EXPECT_EQ(data->get_Materials(), kept) << id;
        EXPECT_EQ(Names(data->get_BoneNames()), (std::vector<std::string>{"Hip", "Spine"})) << id;
        EndFrame();
        EXPECT_EQ(GameObjectCount(), before) << id;
    }
}
} // namespace
