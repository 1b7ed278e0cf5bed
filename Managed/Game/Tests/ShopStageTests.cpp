// The shop's 3D stage parts on live objects: carousel items (looks by shader, material cycling,
// sinking near the shop's focus point, the renderer and collider lookups), the item layout's
// circle and row placement, the preview turntable's purse and turning, and the service status
// panel's labels and switches by the game services' ready flag.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Managed/Game/Data/GameCenterServicePlatform.h"
#include "Managed/Game/Data/GameServiceManager.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/CarouselItem.h"
#include "Managed/Game/Screens/ItemLayout.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Screens/ShopPanel.h"
#include "Managed/Game/Tests/EngineClock.h"
#include "Managed/Game/Tests/MaterialTestWorld.h"
#include "Managed/Game/Units/PreviewTurntable.h"
#include "Managed/Game/Units/ServiceStatusPanel.h"
#include "Managed/Game/Units/TextureToggle.h"
#include "Managed/TovraEngine/Mesh.h"
#include "Managed/TovraEngine/PlayerPrefs.h"
#include "Managed/TovraEngine/TextRendering.h"
#include "Managed/TovraEngine/Texture.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace
{
namespace te = TovraEngine;
namespace lit = Game::Literals;
using Game::CarouselItem;

// A platform whose ready flag the test sets.
class ReadyPlatform : public Game::GameServicePlatform
{
public:
    bool ready;
    bool IsSignedIn() override { return ready; }

    QORVAX_CLASS(ReadyPlatform, Game::GameServicePlatform, "GameTests.dll", "GameTests", "ReadyPlatform")
    {
        c.Field("ready", &ReadyPlatform::ready);
        c.VirtualMethod("IsSignedIn", &ReadyPlatform::IsSignedIn);
    }
};
const game_tests::DeclareForTests<ReadyPlatform> kDeclaredShopStageTests;

void ExpectStageNear(te::Vector3 actual, te::Vector3 expected, const char* what, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class ShopStage : public game_tests::MaterialWorld
{
protected:
    void SetUp() override
    {
        MaterialWorld::SetUp();
        m_Clock = std::make_unique<game_tests::EngineClock>();
        m_SavedShop = StoredShop();
        for (const char* key : {lit::kPrefServiceCount, lit::kPrefServiceState})
            te::PlayerPrefs::DeleteKey(qorvax::StringNew(key));
    }
    void TearDown() override
    {
        for (const char* key : {lit::kPrefServiceCount, lit::kPrefServiceState})
            te::PlayerPrefs::DeleteKey(qorvax::StringNew(key));
        if (m_Manager != nullptr)
            te::Object::DestroyImmediate(m_Manager->get_gameObject());
        RestoreShop(m_SavedShop);
        m_Clock.reset();
        MaterialWorld::TearDown();
        TextRenderingPrivate::FlushTextMeshGenerators();
    }
    // The shop panel's stored instance, read and written through a woken panel.
    static Game::ShopPanel* StoredShop() { return Game::ShopPanel::get_StoredInstance(); }
    void RestoreShop(Game::ShopPanel* panel)
    {
        if (Game::IsPresent(panel))
            panel->Awake();
        else
            DropShop();
    }
    static void DropShop()
    {
        if (Game::IsPresent(StoredShop()))
            te::Object::DestroyImmediate(StoredShop()->get_gameObject());
    }
    te::GameObject* Made(const char* name, te::Transform* parent = nullptr)
    {
        auto* gameObject = Tracked(qorvax::New<te::GameObject>(qorvax::StringNew(name)));
        if (parent != nullptr)
            gameObject->get_transform()->SetParent(parent, false);
        return gameObject;
    }
    // A renderer of a one-unit cube mesh centred `centre` away from the object's pivot.
    te::Renderer* Cube(te::GameObject* gameObject, te::Vector3 centre, te::Material* material = nullptr)
    {
        auto* mesh = qorvax::New<te::Mesh>();
        auto* vertices = qorvax::NewArray<te::Vector3>(8);
        for (int i = 0; i < 8; ++i)
            (*vertices)[i] = {centre.x + ((i & 1) ? 0.5f : -0.5f), centre.y + ((i & 2) ? 0.5f : -0.5f),
                              centre.z + ((i & 4) ? 0.5f : -0.5f)};
        auto* triangles = qorvax::NewArray<int32_t>(3);
        for (int i = 0; i < 3; ++i)
            (*triangles)[i] = i;
        mesh->set_vertices(vertices);
        mesh->set_triangles(triangles);
        mesh->RecalculateBounds();
        gameObject->AddComponent<te::MeshFilter>()->set_mesh(mesh);
        te::Renderer* renderer = gameObject->AddComponent<te::MeshRenderer>();
        renderer->set_material(material != nullptr ? material : NewMaterial(NewShader("Game/Plain")));
        return renderer;
    }
    CarouselItem* Item(te::GameObject* gameObject)
    {
        OwnScriptOf<CarouselItem>();
        return gameObject->AddComponent<CarouselItem>();
    }
    Game::ShopPanel* ShopWithFocus(te::Vector3 focus)
    {
        Game::ShopPanel* panel = NewScript<Game::ShopPanel>("Shop");
        panel->Awake();
        panel->focusPoint = Made("Focus")->get_transform();
        panel->focusPoint->set_position(focus);
        return panel;
    }
    static float FloatOf(te::Material* material, const char* name)
    {
        return static_cast<::Material*>(NativeOf(material))->GetFloat(ShaderPropertyID::GetID(name));
    }

    std::unique_ptr<game_tests::EngineClock> m_Clock;
    Game::GameServiceManager* m_Manager = nullptr;

private:
    Game::ShopPanel* m_SavedShop = nullptr;
};

// ---- Carousel items

TEST_F(ShopStage, CyclingStepsThroughTheMaterialsForwardAndWrapsBackFromTheFirst)
{
    te::GameObject* gameObject = Made("Item");
    te::Renderer* renderer = Cube(gameObject, {0, 0, 0});
    CarouselItem* item = Item(gameObject);
    EXPECT_EQ(item->materialIndex, -1);
    te::Shader* shader = NewShader("Game/Looks");
    auto* materials = qorvax::NewArray<te::Material*>(3);
    for (int i = 0; i < 3; ++i)
        (*materials)[i] = NewMaterial(shader);
    item->materials = materials;
    struct Case
    {
        int32_t direction;
        int32_t expected;
    };
    const Case cases[] = {{1, 0}, {1, 1}, {1, 2}, {1, 0}, {-1, 2}, {0, 1}, {-1, 0}};
    for (const Case& c : cases)
    {
        item->CycleMaterial(c.direction);
        EXPECT_EQ(item->materialIndex, c.expected) << "direction " << c.direction;
        EXPECT_EQ(renderer->get_sharedMaterial(), (*materials)[c.expected]);
    }
}

TEST_F(ShopStage, CyclingWithoutMaterialsDoesNothingAndWithoutARendererStillAdvances)
{
    CarouselItem* bare = Item(Made("Bare"));
    bare->CycleMaterial(1);
    EXPECT_EQ(bare->materialIndex, -1);
    auto* materials = qorvax::NewArray<te::Material*>(2);
    (*materials)[0] = NewMaterial(NewShader("Game/A"));
    (*materials)[1] = NewMaterial(NewShader("Game/B"));
    bare->materials = materials;
    bare->CycleMaterial(1);
    bare->CycleMaterial(1);
    EXPECT_EQ(bare->materialIndex, 1);
    bare->CycleMaterial(-1);
    EXPECT_EQ(bare->materialIndex, 0);
}

TEST_F(ShopStage, LockedAndUnlockedLooksActOnTheShaderTheyMatchAndLeaveOthersAlone)
{
    te::GameObject* root = Made("Item");
    te::Renderer* tinted = Cube(Made("Tinted", root->get_transform()), {0, 0, 0}, NewMaterial(NewShader(lit::kShaderCarouselTinted)));
    te::Renderer* faded = Cube(Made("Faded", root->get_transform()), {0, 0, 0}, NewMaterial(NewShader(lit::kShaderCarouselFaded)));
    te::Renderer* other = Cube(Made("Other", root->get_transform()), {0, 0, 0}, NewMaterial(NewShader("Game/Other")));
    CarouselItem* item = Item(root);
    item->Start();
    ASSERT_EQ(item->rendererMaterials->get_Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        Own(item->rendererMaterials->get_Item(i)->material);
    auto tint = [&] { return tinted->get_material()->GetColor(qorvax::StringNew(lit::kPropertyCarouselTint)); };
    auto fade = [&] { return FloatOf(faded->get_material(), lit::kPropertyCarouselFade); };
    other->get_material()->SetColor(qorvax::StringNew(lit::kPropertyCarouselTint), {0.25f, 0.5f, 0.75f, 1.0f});
    other->get_material()->SetFloat(qorvax::StringNew(lit::kPropertyCarouselFade), 0.6f);
    for (int round = 0; round < 2; ++round)
    {
        item->ShowLocked();
        EXPECT_EQ(te::Color::op_Equality(tint(), te::Color{0.5f, 0.5f, 0.5f, 1.0f}), true);
        EXPECT_EQ(fade(), 0.2f);
        item->ShowUnlocked();
        EXPECT_EQ(te::Color::op_Equality(tint(), te::Color{1.0f, 1.0f, 1.0f, 1.0f}), true);
        EXPECT_EQ(fade(), 1.0f);
    }
    const te::Color kept = other->get_material()->GetColor(qorvax::StringNew(lit::kPropertyCarouselTint));
    EXPECT_EQ(te::Color::op_Equality(kept, te::Color{0.25f, 0.5f, 0.75f, 1.0f}), true);
    EXPECT_EQ(FloatOf(other->get_material(), lit::kPropertyCarouselFade), 0.6f);
}

TEST_F(ShopStage, AMaterialCycledInLaterIsGreyedToo)
{
    te::GameObject* gameObject = Made("Item");
    te::Renderer* renderer = Cube(gameObject, {0, 0, 0}, NewMaterial(NewShader("Game/Start")));
    CarouselItem* item = Item(gameObject);
    item->Start();
    Own(item->rendererMaterials->get_Item(0)->material);
    auto* materials = qorvax::NewArray<te::Material*>(1);
    (*materials)[0] = NewMaterial(NewShader(lit::kShaderCarouselTinted));
    item->materials = materials;
    item->CycleMaterial(1);
    item->ShowLocked();
    const te::Color tint = renderer->get_sharedMaterial()->GetColor(qorvax::StringNew(lit::kPropertyCarouselTint));
    EXPECT_EQ(te::Color::op_Equality(tint, te::Color{0.5f, 0.5f, 0.5f, 1.0f}), true);
}

TEST_F(ShopStage, AnItemSinksByTheInverseOfItsHorizontalDistanceFromTheFocusBelowOnePointTwo)
{
    ShopWithFocus({0, 0, 0});
    te::GameObject* parent = Made("Stage");
    parent->get_transform()->set_position({0, 2, 0});
    te::GameObject* gameObject = Made("Item", parent->get_transform());
    CarouselItem* item = Item(gameObject);
    struct Case
    {
        float distance;
        float focusHeight;
    };
    const Case cases[] = {{0.5f, 0}, {1.0f, 0}, {1.19f, 0}, {1.2f, 0}, {1.19f, 7}, {3.0f, 0}, {0.0f, 0}};
    for (const Case& c : cases)
    {
        Game::ShopPanel::get_StoredInstance()->focusPoint->set_position({0, c.focusHeight, 0});
        // Along a diagonal, so that both x and z count.
        const float side = c.distance / std::sqrt(2.0f);
        gameObject->get_transform()->set_localPosition({side, 0.3f, side});
        item->Update();
        const double d = std::hypot(double(side), double(side));
        const float expected = d < 1.2 ? -std::min(float(1.0 / d), 1.5f) : 0.0f;
        const te::Vector3 local = gameObject->get_transform()->get_localPosition();
        EXPECT_NEAR(local.y, expected, 1e-4) << c.distance;
        EXPECT_EQ(local.x, side);
        EXPECT_EQ(local.z, side);
    }
    // The Part's literal values.
    EXPECT_EQ(CarouselItem::SinkDepth(0.5f), -1.5f);
    EXPECT_EQ(CarouselItem::SinkDepth(1.0f), -1.0f);
    EXPECT_NEAR(CarouselItem::SinkDepth(1.19f), -0.84f, 0.005f);
    EXPECT_EQ(CarouselItem::SinkDepth(1.2f), 0.0f);
}

TEST_F(ShopStage, WithoutAShopPanelOrItsFocusPointAnItemStaysWhereItIs)
{
    te::GameObject* gameObject = Made("Item");
    CarouselItem* item = Item(gameObject);
    gameObject->get_transform()->set_localPosition({0.1f, 0.3f, 0.1f});
    DropShop();
    item->Update();
    ExpectStageNear(gameObject->get_transform()->get_localPosition(), {0.1f, 0.3f, 0.1f}, "no panel");
    ShopWithFocus({0, 0, 0})->focusPoint = nullptr;
    item->Update();
    ExpectStageNear(gameObject->get_transform()->get_localPosition(), {0.1f, 0.3f, 0.1f}, "no focus point");
}

TEST_F(ShopStage, TheRendererAndColliderLookupsTakeTheFirstChildThatHasOneElseTheOwn)
{
    te::GameObject* root = Made("Item");
    te::GameObject* first = Made("First", root->get_transform());
    te::GameObject* second = Made("Second", root->get_transform());
    te::Renderer* own = Cube(root, {0, 0, 0});
    EXPECT_EQ(CarouselItem::GetRenderer(root->get_transform()), own) << "children without renderers";
    te::Renderer* secondRenderer = Cube(second, {0, 0, 0});
    EXPECT_EQ(CarouselItem::GetRenderer(root->get_transform()), secondRenderer);
    Made("Deep", first->get_transform());
    EXPECT_EQ(CarouselItem::GetRenderer(Made("Lonely")->get_transform()), nullptr);

    ExpectStageNear(CarouselItem::GetColliderSize(root->get_transform()), {0, 0, 0}, "no colliders");
    auto* box = static_cast<::BoxCollider*>(
        AddComponent(*static_cast<Tovra::GameObject*>(NativeOf(second)), ::BoxCollider::kClassID, nullptr, nullptr));
    box->SetSize(Vector3f(2.0f, 3.0f, 4.0f));
    second->get_transform()->set_localScale({1.0f, 2.0f, 1.0f});
    ExpectStageNear(CarouselItem::GetColliderSize(root->get_transform()), {2.0f, 6.0f, 4.0f}, "the child's world box");
}

// ---- Item layout

TEST_F(ShopStage, OneChildSitsAtTheRadiusOnTheCircleAndAtTheOriginInTheRow)
{
    for (bool row : {false, true})
    {
        Game::ItemLayout* layout = NewScript<Game::ItemLayout>("Layout");
        layout->get_transform()->set_position({5, 5, 5});
        EXPECT_EQ(layout->distance, 3.0f);
        layout->rowLayout = row;
        layout->direction = {1, 0, 0};
        te::GameObject* child = Made("Only", layout->get_transform());
        layout->Start();
        layout->Update();
        EXPECT_EQ(layout->stepAngle, 360.0f);
        ExpectStageNear(child->get_transform()->get_position(), row ? te::Vector3{0, 0, 0} : te::Vector3{3, 0, 0},
                   row ? "row" : "circle");
    }
}

TEST_F(ShopStage, SevenChildrenStandFiftyOneDegreesApartAndARowAtHalfTheDistance)
{
    for (bool row : {false, true})
    {
        Game::ItemLayout* layout = NewScript<Game::ItemLayout>("Layout");
        layout->rowLayout = row;
        layout->distance = 4.0f;
        layout->direction = {0, 0, 1};
        std::vector<te::GameObject*> children;
        for (int i = 0; i < 7; ++i)
            children.push_back(Made("Child", layout->get_transform()));
        layout->Start();
        layout->Update();
        EXPECT_EQ(layout->stepAngle, 51.0f);
        for (int i = 0; i < 7; ++i)
        {
            const double radians = i * 51.0 * 3.1415927 / 180.0;
            const te::Vector3 expected = row ? te::Vector3{0, 0, float(i) * 2.0f}
                                             : te::Vector3{float(std::cos(radians) * 4.0), 0, float(std::sin(radians) * 4.0)};
            ExpectStageNear(children[size_t(i)]->get_transform()->get_position(), expected, row ? "row" : "circle");
        }
    }
}

TEST_F(ShopStage, AChildIsPlacedByItsRendererCentreAndOneWithoutByItsPivot)
{
    Game::ItemLayout* layout = NewScript<Game::ItemLayout>("Layout");
    layout->distance = 2.0f;
    te::GameObject* shown = Made("Shown", layout->get_transform());
    Cube(shown, {0.5f, 1.0f, -0.25f});
    te::GameObject* plain = Made("Plain", layout->get_transform());
    layout->Update();
    // Two children: slots at 0 and 180 degrees on a circle of radius 2.
    te::Renderer* renderer = shown->GetComponent<te::Renderer>();
    ExpectStageNear(renderer->get_bounds().get_center(), {2, 0, 0}, "the renderer centre on its slot");
    ExpectStageNear(shown->get_transform()->get_position(), {1.5f, -1.0f, 0.25f}, "the pivot keeps its offset");
    const double half = 3.1415927;
    ExpectStageNear(plain->get_transform()->get_position(), {float(std::cos(half) * 2.0), 0, float(std::sin(half) * 2.0)},
               "the pivot on its slot");
}

TEST_F(ShopStage, MissingComponentsGiveEveryChildACarouselItemAndARayTarget)
{
    Game::ItemLayout* layout = NewScript<Game::ItemLayout>("Layout");
    te::GameObject* leaf = Made("Leaf", layout->get_transform());
    te::GameObject* group = Made("Group", layout->get_transform());
    te::GameObject* shownPart = Made("Shown Part", group->get_transform());
    Cube(shownPart, {0, 0, 0});
    te::GameObject* hiddenPart = Made("Hidden Part", group->get_transform());
    OwnScriptOf<CarouselItem>();
    layout->Start();
    EXPECT_EQ(layout->items->Length(), 2);
    layout->AddMissingComponents();
    EXPECT_NE(leaf->GetComponent<CarouselItem>(), nullptr);
    EXPECT_NE(group->GetComponent<CarouselItem>(), nullptr);
    EXPECT_NE(leaf->GetComponent<te::Collider>(), nullptr) << "a child without children";
    EXPECT_EQ(group->GetComponent<te::Collider>(), nullptr) << "a child with children gets none itself";
    EXPECT_NE(shownPart->GetComponent<te::Collider>(), nullptr);
    EXPECT_EQ(hiddenPart->GetComponent<te::Collider>(), nullptr) << "a grandchild without renderer";
    // A new child is noticed by the next frame's count check.
    te::GameObject* late = Made("Late", layout->get_transform());
    layout->Update();
    EXPECT_EQ(layout->items->Length(), 3);
    EXPECT_NE(late->GetComponent<CarouselItem>(), nullptr);
}

TEST_F(ShopStage, FacingTheCentreTurnsCircleChildrenAwayFromTheLayout)
{
    Game::ItemLayout* layout = NewScript<Game::ItemLayout>("Layout");
    te::GameObject* child = Made("Child", layout->get_transform());
    child->get_transform()->set_position({3, 0, 0});
    layout->FaceCentre();
    ExpectStageNear(child->get_transform()->get_forward(), {1, 0, 0}, "facing outward");
    layout->rowLayout = true;
    child->get_transform()->set_rotation(te::Quaternion::get_identity());
    layout->FaceCentre();
    ExpectStageNear(child->get_transform()->get_forward(), {0, 0, 1}, "rows are left as they are");
    EXPECT_FALSE(layout->HasCamera());
    layout->cameraObject = child->get_transform();
    EXPECT_TRUE(layout->HasCamera());
}

// ---- Preview turntable

TEST_F(ShopStage, SpendingPastTheBudgetChangesNothingAndARefundReturnsOnlyWhatWasSpent)
{
    Game::PreviewTurntable* purse = NewScript<Game::PreviewTurntable>("Purse");
    EXPECT_EQ(purse->speed, 10.0f);
    purse->budget = 30;
    struct Case
    {
        int32_t spend, budget, spent;
    };
    const Case cases[] = {{40, 30, 0}, {10, 20, 10}, {25, 20, 10}, {20, 0, 30}, {1, 0, 30}};
    for (const Case& c : cases)
    {
        purse->Spend(c.spend);
        EXPECT_EQ(purse->budget, c.budget) << c.spend;
        EXPECT_EQ(purse->spent, c.spent) << c.spend;
    }
    purse->Refund();
    EXPECT_EQ(purse->budget, 30);
    EXPECT_EQ(purse->spent, 0);
    purse->Refund();
    EXPECT_EQ(purse->budget, 30);
}

TEST_F(ShopStage, TheTargetTurnsAboutItsRendererCentreOnlyWithAChildAndTurningSet)
{
    Game::PreviewTurntable* purse = NewScript<Game::PreviewTurntable>("Purse");
    te::GameObject* model = Made("Model");
    te::GameObject* part = Made("Part", model->get_transform());
    Cube(part, {1, 0, 0});
    purse->target = model->get_transform();
    purse->speed = 90.0f;
    m_Clock->Frame(0.5);
    // The renderer centre is at (1, 0, 0); the pivot at the origin goes round it by 45 degrees.
    struct Case
    {
        const char* what;
        bool child, turning;
        bool turns;
    };
    const Case cases[] = {{"no child", false, true, false}, {"not turning", true, false, false}, {"both", true, true, true}};
    for (const Case& c : cases)
    {
        model->get_transform()->set_position({0, 0, 0});
        model->get_transform()->set_rotation(te::Quaternion::get_identity());
        if (c.child && purse->GetFirstChild() == nullptr)
            Made("Child", purse->get_transform());
        purse->turning = c.turning;
        purse->Update();
        const float angle = 45.0f * 3.1415927f / 180.0f;
        // A turn of +angle about +y takes (x, z) to (x cos + z sin, -x sin + z cos) about the centre.
        const te::Vector3 turned{1.0f - std::cos(angle), 0.0f, std::sin(angle)};
        ExpectStageNear(model->get_transform()->get_position(), c.turns ? turned : te::Vector3{0, 0, 0}, c.what);
    }
    purse->SetFirstChildActive(false);
    EXPECT_FALSE(purse->GetFirstChild()->get_gameObject()->get_activeSelf());
}

// ---- Service status panel

TEST_F(ShopStage, TheStatusPanelWritesTheStoredValuesAndSwitchesByTheReadyFlag)
{
    OwnScriptOf<Game::GameServiceManager>();
    OwnScriptOf<Game::GameCenterServicePlatform>();
    OwnScriptOf<ReadyPlatform>();
    OwnScriptOf<Game::TextureToggle>();
    AddTextAsset(lit::kSettingsAsset, "leaderboardId=board\n");
    m_Manager = Game::GameServiceManager::get_Instance();
    auto* platform = m_Manager->get_gameObject()->AddComponent<ReadyPlatform>();
    m_Manager->platform = platform;
    Game::ServiceStatusPanel* panel = NewScript<Game::ServiceStatusPanel>("Status");
    panel->onObject = Made("On");
    panel->offObject = Made("Off");
    panel->countLabel = Made("Count")->AddComponent<te::TextMesh>();
    panel->stateLabel = Made("State")->AddComponent<te::TextMesh>();
    panel->toggles = qorvax::New<qorvax::List<Game::TextureToggle*>>();
    for (int i = 0; i < 2; ++i)
    {
        te::Renderer* renderer = NewRenderer({NewMaterial(NewShader("Game/Toggle"))}, "Toggle");
        auto* toggle = renderer->get_gameObject()->AddComponent<Game::TextureToggle>();
        toggle->offTexture = qorvax::New<te::Texture2D>(2, 2, te::TextureFormat::RGBA32, false);
        toggle->onTexture = qorvax::New<te::Texture2D>(2, 2, te::TextureFormat::RGBA32, false);
        Own(toggle->offTexture);
        Own(toggle->onTexture);
        toggle->Start();
        panel->toggles->Add(toggle);
    }
    panel->toggles->Add(nullptr);

    platform->ready = false;
    panel->offObject->SetActive(false);
    panel->Refresh();
    EXPECT_EQ(panel->countLabel->get_text()->ToUTF8(), std::string(lit::kServiceCountPrefix) + "0");
    EXPECT_EQ(panel->stateLabel->get_text()->ToUTF8(), lit::kServiceStateTexts[1]);
    EXPECT_TRUE(panel->onObject->get_activeSelf()) << "not ready leaves the objects";
    EXPECT_FALSE(panel->offObject->get_activeSelf());
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(panel->toggles->get_Item(i)->isOn);

    te::PlayerPrefs::SetInt(qorvax::StringNew(lit::kPrefServiceCount), 12);
    te::PlayerPrefs::SetInt(qorvax::StringNew(lit::kPrefServiceState), 0);
    platform->ready = true;
    panel->offObject->SetActive(true);
    panel->onObject->SetActive(false);
    panel->Refresh();
    EXPECT_EQ(panel->countLabel->get_text()->ToUTF8(), std::string(lit::kServiceCountPrefix) + "12");
    EXPECT_EQ(panel->stateLabel->get_text()->ToUTF8(), lit::kServiceStateTexts[0]);
    EXPECT_TRUE(panel->onObject->get_activeSelf());
    EXPECT_FALSE(panel->offObject->get_activeSelf());
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(panel->toggles->get_Item(i)->isOn);

    // Missing labels, objects and toggles are skipped.
    panel->countLabel = nullptr;
    panel->stateLabel = nullptr;
    panel->onObject = nullptr;
    panel->offObject = nullptr;
    panel->toggles = nullptr;
    panel->Refresh();
}
} // namespace
