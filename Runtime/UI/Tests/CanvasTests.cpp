#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialize/Tests/TransferTestUtility.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/UI/Tests/CanvasTestSupport.h"

namespace
{
const float kPi = 3.14159265358979f;

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 0.0001f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

using CanvasBehaviour = CanvasFixture;

TEST_F(CanvasBehaviour, ANewCanvasStartsInWorldSpaceWithItsDefaults)
{
    UI::Canvas* canvas = AddCanvas(Make("Root"));
    EXPECT_EQ(canvas->GetRenderMode(), UI::Canvas::kWorldSpace);
    EXPECT_EQ(canvas->GetPlaneDistance(), 100.0f);
    EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 100.0f);
    EXPECT_EQ(canvas->GetScaleFactor(), 1.0f);
    EXPECT_TRUE(canvas->IsRootCanvas());
    EXPECT_EQ(Manager().GetRootCanvases(), std::vector<UI::Canvas*>{canvas});
    EXPECT_EQ(canvas->GetRenderOrder(), 0);
}

TEST_F(CanvasBehaviour, ScaleFactorIsClampedAndNaNIsIgnored)
{
    UI::Canvas* canvas = AddCanvas(Make("Root"));
    canvas->SetScaleFactor(0.0f);
    EXPECT_EQ(canvas->GetScaleFactor(), 0.0001f);
    canvas->SetScaleFactor(3.0f);
    canvas->SetScaleFactor(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(canvas->GetScaleFactor(), 3.0f);
    canvas->SetReferencePixelsPerUnit(-5.0f);
    EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 0.0001f);
}

TEST_F(CanvasBehaviour, ACameraModeWithoutACameraCountsAsAnOverlay)
{
    UI::Canvas* canvas = AddCanvas(Make("Root"));
    canvas->SetRenderMode(UI::Canvas::kScreenSpaceCamera);
    EXPECT_EQ(canvas->GetEffectiveRenderMode(), UI::Canvas::kScreenSpaceOverlay);
    canvas->SetCamera(MakeCamera(Vector3f(0, 0, 0), Quaternionf::identity()));
    EXPECT_EQ(canvas->GetEffectiveRenderMode(), UI::Canvas::kScreenSpaceCamera);
}

TEST_F(CanvasBehaviour, AnOverlayRootFitsTheScreenWithOneNotification)
{
    UI::RectTransform* root = Make("Root");
    root->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5f));
    root->SetLocalPosition(Vector3f(3, 4, 0));
    UI::Canvas* canvas = AddCanvas(root);
    canvas->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    NotificationCounter* counter = AddCounter(root);

    canvas->SetScaleFactor(2.0f);
    EXPECT_EQ(root->GetSizeDelta(), Vector2f(512, 384));
    EXPECT_EQ(root->GetLocalScale(), Vector3f(2, 2, 1));
    EXPECT_EQ(root->GetAnchoredPosition(), Vector2f(512, 384));
    EXPECT_EQ(root->GetAnchorMin(), Vector2f(0, 0));
    EXPECT_EQ(root->GetAnchorMax(), Vector2f(0, 0));
    EXPECT_EQ(root->GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(root->GetLocalRotation(), Quaternionf::identity());
    ASSERT_EQ(counter->transformMasks.size(), 1u);
    EXPECT_EQ(counter->transformMasks[0] & kTRSChanged, kTRSChanged);

    // Fitted again with nothing to change: no notification.
    canvas->FitRootTransform(false);
    EXPECT_EQ(counter->transformMasks.size(), 1u);
}

struct CameraFitCase
{
    const char* name;
    bool orthographic;
    float expectedScale;
};

class CanvasCameraFit : public CanvasFixture, public ::testing::WithParamInterface<CameraFitCase>
{
};

TEST_P(CanvasCameraFit, ACameraRootTakesTheFrustumHeightAtItsPlaneDistance)
{
    const CameraFitCase& c = GetParam();
    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 1, 0), kPi / 2);
    Camera* camera = MakeCamera(Vector3f(1, 2, 3), turn);
    camera->SetOrthographic(c.orthographic);
    camera->SetOrthographicSize(5.0f);
    camera->SetFieldOfView(60.0f);
    UI::RectTransform* root = Make("Root");
    UI::Canvas* canvas = AddCanvas(root);
    canvas->SetRenderMode(UI::Canvas::kScreenSpaceCamera);
    canvas->SetCamera(camera);

    canvas->FitRootTransform(true);
    EXPECT_EQ(root->GetSizeDelta(), Vector2f(1024, 768));
    ExpectNear(root->GetLocalScale(), Vector3f(c.expectedScale, c.expectedScale, c.expectedScale), 1e-6f);
    // The camera step: at the plane distance along the camera's view, turned as the camera.
    ExpectNear(root->GetPosition(), Vector3f(1, 2, 3) + RotateVectorByQuat(turn, Vector3f(0, 0, 100)));
    const Quaternionf rotation = root->GetRotation();
    EXPECT_NEAR(std::fabs(Dot(rotation, turn)), 1.0f, 1e-6f);

    // The same fitting with a scale factor scales the result and shrinks the size.
    canvas->SetScaleFactor(2.0f);
    EXPECT_EQ(root->GetSizeDelta(), Vector2f(512, 384));
    ExpectNear(root->GetLocalScale(), Vector3f(2, 2, 2) * c.expectedScale, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Projections, CanvasCameraFit,
    ::testing::Values(CameraFitCase{"Perspective", false, 2.0f * 100.0f * std::tan(30.0f / 180.0f * kPi) / 768.0f},
                      CameraFitCase{"Orthographic", true, 10.0f / 768.0f}),
    [](const ::testing::TestParamInfo<CameraFitCase>& info) { return std::string(info.param.name); });

TEST_F(CanvasBehaviour, FollowingTheCameraDoesNothingForAnAncestorOfTheCamera)
{
    UI::RectTransform* root = Make("Root");
    root->SetPosition(Vector3f(7, 0, 0));
    Camera* camera = MakeCamera(Vector3f(1, 2, 3), Quaternionf::identity());
    static_cast<Transform*>(camera->GetGameObject().QueryTransform())->SetParent(root);
    UI::Canvas* canvas = AddCanvas(root);
    canvas->SetRenderMode(UI::Canvas::kScreenSpaceCamera);
    canvas->SetCamera(camera);
    EXPECT_EQ(canvas->FollowCamera(), 0);
    EXPECT_EQ(root->GetPosition(), Vector3f(7, 0, 0));
}

TEST_F(CanvasBehaviour, ANestedCanvasUsesItsRootsScaleFactor)
{
    UI::RectTransform* root = Make("Root");
    UI::Canvas* outer = AddCanvas(root);
    UI::Canvas* nested = AddCanvas(Make("Nested", Make("Panel", root)));
    ASSERT_EQ(nested->GetParentCanvas(), outer);
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_EQ(&nested->GetRootCanvas(), outer);

    nested->SetScaleFactor(4.0f);
    EXPECT_EQ(outer->GetScaleFactor(), 4.0f);
    EXPECT_EQ(nested->GetScaleFactor(), 4.0f);
    nested->SetReferencePixelsPerUnit(32.0f);
    EXPECT_EQ(outer->GetReferencePixelsPerUnit(), 32.0f);
}

TEST_F(CanvasBehaviour, HierarchyPlacesNestedCanvasesPastDisabledOnes)
{
    UI::RectTransform* root = Make("Root");
    UI::Canvas* outer = AddCanvas(root);
    UI::RectTransform* middle = Make("Middle", root);
    UI::Canvas* off = AddCanvas(middle, false);
    UI::Canvas* inner = AddCanvas(Make("Inner", middle));

    EXPECT_EQ(off->GetParentCanvas(), nullptr);
    EXPECT_EQ(inner->GetParentCanvas(), outer);
    EXPECT_EQ(outer->GetNestedCanvases(), std::vector<UI::Canvas*>{inner});
    EXPECT_EQ(Manager().GetRootCanvases(), std::vector<UI::Canvas*>{outer});

    // Enabling the middle canvas takes the inner one over; disabling it gives it back.
    off->SetEnabled(true);
    EXPECT_EQ(off->GetParentCanvas(), outer);
    EXPECT_EQ(inner->GetParentCanvas(), off);
    EXPECT_EQ(outer->GetNestedCanvases(), std::vector<UI::Canvas*>{off});
    EXPECT_EQ(off->GetNestedCanvases(), std::vector<UI::Canvas*>{inner});
    off->SetEnabled(false);
    EXPECT_EQ(inner->GetParentCanvas(), outer);
    EXPECT_EQ(outer->GetNestedCanvases(), std::vector<UI::Canvas*>{inner});

    // Rebuilding everything reaches the nested canvases too.
    off->GetRenderData().flags = 0;
    inner->GetRenderData().flags = 0;
    Manager().MarkAllForRebuild();
    EXPECT_TRUE(inner->GetRenderData().HasFlags(CanvasRenderData::kRebuildInstructions));
    EXPECT_FALSE(off->GetRenderData().HasFlags(CanvasRenderData::kRebuildInstructions));

    // Reparenting to the top makes a root.
    inner->GetTransformPtr()->SetParent(nullptr);
    EXPECT_TRUE(inner->IsRootCanvas());
    EXPECT_TRUE(outer->GetNestedCanvases().empty());
    EXPECT_EQ(Names(Manager().GetRootCanvases()), (std::vector<std::string>{"Root", "Inner"}));
}

TEST_F(CanvasBehaviour, OverrideSortingMovesANestedCanvasBetweenTheLists)
{
    UI::RectTransform* root = Make("Root");
    UI::Canvas* outer = AddCanvas(root);
    outer->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    UI::Canvas* nested = AddCanvas(Make("Nested", root));
    UI::Canvas* sibling = AddCanvas(Make("Sibling", root));

    // Without override sorting the order belongs to the root.
    nested->SetSortingOrder(5);
    EXPECT_EQ(nested->GetSortingOrder(), 0);
    EXPECT_EQ(&nested->GetSortRoot(), outer);

    outer->GetRenderData().flags = 0;
    nested->SetOverrideSorting(true);
    EXPECT_EQ(Names(Manager().GetRootCanvases()), (std::vector<std::string>{"Root", "Nested"}));
    EXPECT_EQ(outer->GetNestedCanvases(), std::vector<UI::Canvas*>{sibling});
    EXPECT_EQ(&nested->GetSortRoot(), nested);
    EXPECT_EQ(nested->GetParentCanvas(), outer);
    nested->SetSortingOrder(-2);
    EXPECT_EQ(nested->GetSortingOrder(), -2);
    EXPECT_EQ(Names(Manager().GetRootCanvases()), (std::vector<std::string>{"Nested", "Root"}));
    EXPECT_EQ(nested->GetRenderOrder(), 0);

    nested->SetOverrideSorting(false);
    EXPECT_EQ(Names(Manager().GetRootCanvases()), std::vector<std::string>{"Root"});
    EXPECT_EQ(outer->GetNestedCanvases(), (std::vector<UI::Canvas*>{sibling, nested}));
    EXPECT_TRUE(outer->GetRenderData().HasFlags(CanvasRenderData::kRebuildInstructions));
    EXPECT_EQ(nested->GetRenderOrder(), 1);
}

TEST_F(CanvasBehaviour, RootListsSortOverlaysByOrderAndCameraRootsByDistance)
{
    auto overlay = [this](const char* name, int order)
    {
        // The order is set before the canvas joins its active game object, as loading does.
        auto* canvas = static_cast<UI::Canvas*>(Object::Produce(UI::Canvas::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        canvas->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
        canvas->SetSortingOrder(order);
        Make(name)->GetGameObject().AddComponentInternal(canvas);
        return canvas;
    };
    overlay("Five", 5);
    overlay("MinusOne", -1);
    overlay("LaterFive", 5);
    EXPECT_EQ(Names(Manager().GetRootCanvases()), (std::vector<std::string>{"MinusOne", "Five", "LaterFive"}));
    for (UI::Canvas* canvas : std::vector<UI::Canvas*>(Manager().GetRootCanvases()))
        canvas->SetEnabled(false);

    Camera* camera = MakeCamera(Vector3f(0, 0, 0), Quaternionf::identity());
    std::vector<UI::Canvas*> cameraRoots;
    for (float distance : {10.0f, 30.0f, 20.0f})
    {
        UI::Canvas* canvas = AddCanvas(Make(std::to_string(int(distance)).c_str()));
        canvas->SetRenderMode(UI::Canvas::kScreenSpaceCamera);
        canvas->SetCamera(camera);
        canvas->SetPlaneDistance(distance);
    }
    Manager().SortRootCanvases();
    EXPECT_EQ(Names(Manager().GetRootCanvases()), (std::vector<std::string>{"30", "20", "10"}));
}

TEST_F(CanvasBehaviour, NestedCanvasesOrderByLayerThenOrderThenPlace)
{
    UI::RectTransform* root = Make("Root");
    AddCanvas(root);
    UI::Canvas* a = AddCanvas(Make("A", root));
    UI::Canvas* b = AddCanvas(Make("B", root));
    UI::Canvas* c = AddCanvas(Make("C", root));
    a->SetSortIndex(2);
    b->SetSortIndex(1);
    c->SetSortIndex(-1);
    EXPECT_TRUE(UI::Canvas::NestedCanvasLess(b, a));
    EXPECT_FALSE(UI::Canvas::NestedCanvasLess(a, b));
    // An unplaced canvas comes after every placed one, never before.
    EXPECT_TRUE(UI::Canvas::NestedCanvasLess(a, c));
    EXPECT_FALSE(UI::Canvas::NestedCanvasLess(c, a));
    EXPECT_FALSE(UI::Canvas::NestedCanvasLess(c, c));
    // Override sorting puts the canvas's own order first.
    c->SetOverrideSorting(true);
    c->SetSortingOrder(-1);
    EXPECT_TRUE(UI::Canvas::NestedCanvasLess(c, a));
}

TEST_F(CanvasBehaviour, PixelPerfectComesFromTheRootOrTheFirstOverride)
{
    UI::RectTransform* root = Make("Root");
    UI::Canvas* outer = AddCanvas(root);
    UI::RectTransform* middle = Make("Middle", root);
    UI::Canvas* overriding = AddCanvas(middle);
    UI::Canvas* inner = AddCanvas(Make("Inner", middle));
    outer->SetPixelPerfect(true);
    EXPECT_TRUE(inner->GetPixelPerfect());
    overriding->SetOverridePixelPerfect(true);
    EXPECT_FALSE(inner->GetPixelPerfect());
    EXPECT_FALSE(overriding->GetPixelPerfect());
    EXPECT_TRUE(outer->GetPixelPerfect());
}

namespace
{
struct StoredSortingLayers
{
    std::vector<std::string> tags;
    std::vector<std::string> layers = std::vector<std::string>(32);
    std::vector<SortingLayerEntry> sortingLayers;

    static const char* GetTypeString() { return "TagManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tags, "tags");
        transfer.Transfer(layers, "layers");
        transfer.Transfer(sortingLayers, "m_SortingLayers");
    }
};
} // namespace

TEST_F(CanvasBehaviour, SortingLayersAreCheckedAgainstTheTagManager)
{
    StoredSortingLayers stored;
    for (const auto& [name, id] : std::vector<std::pair<const char*, uint32_t>>{{"Default", 0}, {"Back", 55}, {"Front", 77}})
    {
        SortingLayerEntry entry;
        entry.name = name;
        entry.uniqueID = id;
        stored.sortingLayers.push_back(entry);
    }
    const dynamic_array<UInt8> bytes = WriteBinary(stored);
    auto* tags = static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Assets.push_back(tags);
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.SetupRead(reader, 0, bytes.size());
        tags->TransferBinaryRead(transfer);
    }
    Object* saved = GetGlobalManagerSlot(kTagManager);
    SetGlobalManagerSlot(kTagManager, tags);

    UI::RectTransform* root = Make("Root");
    UI::Canvas* canvas = AddCanvas(root);
    UI::Canvas* nested = AddCanvas(Make("Nested", root));
    canvas->SetSortingLayerID(77);
    EXPECT_EQ(canvas->GetSortingLayerID(), 77);
    EXPECT_EQ(canvas->GetSortingLayerValue(), 2);
    canvas->SetSortingLayerID(99);
    EXPECT_EQ(canvas->GetSortingLayerID(), 0);
    EXPECT_EQ(canvas->GetSortingLayerValue(), 0);
    // A nested canvas without override sorting and an overlay canvas keep theirs.
    nested->SetSortingLayerID(55);
    EXPECT_EQ(nested->GetSortingLayerID(), 0);
    canvas->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    canvas->SetSortingLayerID(55);
    EXPECT_EQ(canvas->GetSortingLayerID(), 0);

    SetGlobalManagerSlot(kTagManager, saved);
}
