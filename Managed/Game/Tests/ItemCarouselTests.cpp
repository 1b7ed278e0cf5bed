// The item carousel on live objects in the input world: unit boxes as its items, the finger
// driving the mouse as in the player, an orthographic main camera looking along +z over the
// 160 x 120 screen (12 pixels a world unit, the centre on the origin). Keys, taps, circle and row
// drags, the snap animation (and its end near a whole turn), and the purse's unlocks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/CarouselItem.h"
#include "Managed/Game/Screens/ItemCarousel.h"
#include "Managed/Game/Screens/ItemLayout.h"
#include "Managed/Game/Tests/HudTestWorld.h"
#include "Managed/Game/Units/PreviewTurntable.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Settings/InputManager.h"

namespace
{
namespace te = TovraEngine;
namespace lit = Game::Literals;
using CarouselPhase = uikit::UITouch::Phase;
using Game::ItemCarousel;

class Carousels : public game_tests::HudWorld
{
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        // Canvases draw through a device; a recording one does.
        m_SavedApiLevel = GetGraphicsCaps().apiLevel;
        GetGraphicsCaps().apiLevel = 9;
        SetGfxDevice(&m_Device);
        NewCamera("Main Camera", Vector3f(0, 0, -10), 1, true, true);
        AddScript<te::UI::EventSystem>(NewGameObject("System"));
    }
    // A carousel of unit boxes on its layout: on a circle of the radius at the layout's angles, or
    // along +x at half the distance apart.
    ItemCarousel* Build(int count, bool row, float distance = 6.0f, std::vector<bool> locked = {})
    {
        Tovra::GameObject& root = NewGameObject("Carousel");
        const float step = float(360 / count);
        for (int i = 0; i < count; ++i)
        {
            const float radians = float(i) * step * 3.1415927f / 180.0f;
            const Vector3f at = row ? Vector3f(float(i) * distance * 0.5f, 0, 0)
                                    : Vector3f(std::cos(radians) * distance, 0, std::sin(radians) * distance);
            Tovra::GameObject& box = NewBox(("Item " + std::to_string(i)).c_str(), at, &root);
            auto* item = AddScript<Game::CarouselItem>(box);
            item->locked = i < int(locked.size()) && locked[size_t(i)];
            m_Items.push_back(item);
        }
        auto* layout = AddScript<Game::ItemLayout>(root);
        layout->rowLayout = row;
        layout->distance = distance;
        layout->direction = {1, 0, 0};
        layout->currentDirection = {1, 0, 0};
        ItemCarousel* carousel = AddScript<ItemCarousel>(root);
        carousel->rotateSpeed = 10.0f;
        carousel->dragSpeed = 100.0f;
        return carousel;
    }
    Game::PreviewTurntable* Purse(int32_t budget, int32_t level)
    {
        auto* purse = AddScript<Game::PreviewTurntable>(NewGameObject("Purse"));
        purse->budget = budget;
        purse->level = level;
        return purse;
    }
    void Key(int32_t key)
    {
        Input().SetKeyState(key, true);
        Idle(0.02);
        Input().SetKeyState(key, false);
        Idle(0.02);
    }
    void Tap(float x, float y)
    {
        Finger(CarouselPhase::Began, x, y, 0.02);
        Finger(CarouselPhase::Ended, x, y, 0.02);
    }
    void Drag(float fromX, float toX, float y = 100.0f)
    {
        Finger(CarouselPhase::Began, fromX, y, 0.02);
        Finger(CarouselPhase::Moved, (fromX + toX) / 2.0f, y, 0.02);
        Finger(CarouselPhase::Moved, toX, y, 0.02);
        Finger(CarouselPhase::Ended, toX, y, 0.02);
    }
    // Frames until the snap ends; false when it is still going after the limit.
    bool Settle(ItemCarousel* carousel, int limit = 400)
    {
        for (int i = 0; i < limit && carousel->moving; ++i)
            Idle(0.02);
        return !carousel->moving;
    }
    static float Yaw(ItemCarousel* carousel) { return carousel->get_transform()->get_eulerAngles().y; }
    te::Material* NewMaterial()
    {
        auto* native = static_cast<::Material*>(Object::Produce(::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Materials.push_back(native);
        return reinterpret_cast<te::Material*>(GetOrCreateScriptingWrapper(native));
    }
    void TearDown() override
    {
        HudWorld::TearDown();
        for (::Material* material : m_Materials)
            Object::DeleteObjectNow(material);
        SetGfxDevice(nullptr);
        GetGraphicsCaps().apiLevel = m_SavedApiLevel;
    }

    RecordingGfxDevice m_Device{kGfxRendererOpenGLES3x};
    int m_SavedApiLevel = 0;

    std::vector<Game::CarouselItem*> m_Items;
    std::vector<::Material*> m_Materials;
};

TEST_F(Carousels, StartTakesTheLayoutsSettingsAndTurnsItOff)
{
    ItemCarousel* carousel = Build(3, false);
    carousel->startIndex = 2;
    Idle(0.02);
    EXPECT_EQ(carousel->stepAngle, 120.0f);
    EXPECT_EQ(carousel->spacing, 3.0f);
    EXPECT_EQ(carousel->items->Length(), 3);
    EXPECT_FALSE(carousel->layout->get_enabled());
    EXPECT_NEAR(Yaw(carousel), 120.0f, 1e-3) << "turned to the start item";
    EXPECT_EQ(carousel->get_SelectedIndex(), 0);
}

TEST_F(Carousels, AnItemThatStartsLockedWithoutAPurseStopsTheStartWithAnError)
{
    ItemCarousel* carousel = Build(3, false, 6.0f, {false, true, false});
    carousel->startIndex = 2;
    TakeLog();
    Idle(0.02);
    bool logged = false;
    for (const std::string& line : TakeLog())
        logged = logged || line.find("locked but no purse") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_NEAR(Yaw(carousel), 0.0f, 1e-3) << "the start stopped before turning";
}

TEST_F(Carousels, TheArrowKeysStepAndWrapAtBothEnds)
{
    ItemCarousel* carousel = Build(3, false);
    Idle(0.02);
    struct Case
    {
        int32_t key;
        int32_t expected;
    };
    const Case cases[] = {{ItemCarousel::kRightArrow, 1}, {ItemCarousel::kUpArrow, 2}, {ItemCarousel::kRightArrow, 0},
                          {ItemCarousel::kLeftArrow, 2},  {ItemCarousel::kDownArrow, 1}, {ItemCarousel::kDownArrow, 0},
                          {ItemCarousel::kDownArrow, 2}};
    for (const Case& c : cases)
    {
        Key(c.key);
        EXPECT_EQ(carousel->get_SelectedIndex(), c.expected) << "key " << c.key;
    }
    carousel->Step(true);
    EXPECT_EQ(carousel->get_SelectedIndex(), 0);
    carousel->Step(false);
    EXPECT_EQ(carousel->get_SelectedIndex(), 2);
}

TEST_F(Carousels, ATapOnNothingStepsByTheSideOfTheScreenItLandsOnTheCentreForward)
{
    ItemCarousel* carousel = Build(3, false);
    Idle(0.02);
    // No item stands on the vertical line through the centre or at the left edge.
    struct Case
    {
        float x;
        int32_t expected;
    };
    const Case cases[] = {{80.0f, 1}, {80.0f, 2}, {79.0f, 1}, {2.0f, 0}, {2.0f, 2}, {150.0f, 0}};
    for (const Case& c : cases)
    {
        Tap(c.x, 100.0f);
        EXPECT_EQ(carousel->get_SelectedIndex(), c.expected) << "x " << c.x;
    }
}

TEST_F(Carousels, APressOnACanvasElementNeitherTapsNorDragsTheCarousel)
{
    ItemCarousel* carousel = Build(3, false);
    Tovra::GameObject& canvas = OverlayCanvas("Canvas");
    // 100 x 100 about the screen's centre: pixels 30 to 130 across, 10 to 110 up.
    FilledImage("Button", &canvas);
    Idle(0.02);
    Tap(80.0f, 100.0f);
    EXPECT_EQ(carousel->get_SelectedIndex(), 0) << "a tap on the button";
    Drag(40.0f, 100.0f);
    EXPECT_EQ(carousel->get_SelectedIndex(), 0) << "a drag that began on the button";
    EXPECT_NEAR(Yaw(carousel), 0.0f, 1e-3);
    Tap(2.0f, 100.0f);
    EXPECT_EQ(carousel->get_SelectedIndex(), 2) << "a tap beside it";
}

TEST_F(Carousels, ATapOnAnotherItemBringsItToTheFrontAndOnTheFrontItemConfirmsIt)
{
    ItemCarousel* carousel = Build(3, false, 6.0f, {false, false, true});
    Game::PreviewTurntable* purse = Purse(0, 0);
    carousel->purse = purse;
    carousel->mode = 2;
    carousel->messageLabel = Label("Message");
    Idle(0.02);
    // Item 0 stands at world (6, 0, 0): pixel x 80 + 6 * 12.
    const float front = 80.0f + 6.0f * 12.0f;
    Tap(front, 60.0f);
    EXPECT_EQ(purse->target, m_Items[0]) << "the front item chosen";
    EXPECT_EQ(carousel->get_SelectedIndex(), 0);
    // Items 1 and 2 stand at x = -3; item 2 (z = -5.2) is nearer the camera.
    Tap(80.0f - 3.0f * 12.0f, 60.0f);
    EXPECT_EQ(carousel->get_SelectedIndex(), 2);
    EXPECT_TRUE(Settle(carousel));
    // After the turn item 2 is in front; a tap there confirms a locked item: the message.
    Tap(front, 60.0f);
    EXPECT_EQ(carousel->get_SelectedIndex(), 2);
    EXPECT_EQ(purse->target, m_Items[0]) << "a locked item is not chosen";
    EXPECT_EQ(carousel->messageLabel->get_text()->ToUTF8(), lit::kCarouselLockedText);
}

TEST_F(Carousels, WithSevenItemsTheSnapTargetOfItemThreeIsOneHundredFiftyThreeDegrees)
{
    ItemCarousel* carousel = Build(7, false);
    Idle(0.02);
    for (int i = 0; i < 3; ++i)
        Key(ItemCarousel::kRightArrow);
    EXPECT_EQ(carousel->get_SelectedIndex(), 3);
    EXPECT_TRUE(Settle(carousel));
    EXPECT_NEAR(Yaw(carousel), 3.0f * float(360 / 7), 1e-3);
}

TEST_F(Carousels, ASnapEndsWhenItComesWithinATwentiethOfItsTargetAcrossTheWholeTurn)
{
    struct Case
    {
        float startYaw;
        int32_t index;
        float targetYaw;
    };
    // The turn comes back to 0 from just below 360, where the reported yaw never gets near 0.
    const Case cases[] = {{340.0f, 0, 0.0f}, {20.0f, 0, 0.0f}, {100.0f, 1, 120.0f}, {350.0f, 2, 240.0f}};
    for (const Case& c : cases)
    {
        ItemCarousel* carousel = Build(3, false);
        Idle(0.02);
        carousel->get_transform()->set_rotation(te::Quaternion::Euler(0, c.startYaw, 0));
        carousel->selectedIndex = c.index;
        carousel->Wrap();
        EXPECT_TRUE(Settle(carousel)) << "from " << c.startYaw;
        EXPECT_NEAR(te::Mathf::DeltaAngle(Yaw(carousel), c.targetYaw), 0.0f, 1e-3) << "from " << c.startYaw;
        Destroy(*NativeOf(carousel->get_gameObject()));
        Idle(0.02);
    }
    struct Near
    {
        float yaw, target;
        bool done;
    };
    const Near table[] = {{359.99f, 0, true}, {0.04f, 0, true}, {0.06f, 0, false}, {359.9f, 0, false},
                          {153.04f, 153, true}, {152.9f, 153, false}, {0.01f, 360, true}};
    for (const Near& n : table)
        EXPECT_EQ(ItemCarousel::CircleSnapDone(n.yaw, n.target), n.done) << n.yaw << " " << n.target;
}

TEST_F(Carousels, ACircleDragTurnsByTheFingerAndRestsAtTheNearestItem)
{
    ItemCarousel* carousel = Build(3, false);
    Idle(0.02);
    // 60 pixels at the fixed step 0.02 and drag speed 100 turn 120 degrees: item 1.
    Drag(40.0f, 100.0f);
    const float expectedTurn = 60.0f * 0.02f * 100.0f;
    EXPECT_EQ(carousel->get_SelectedIndex(), int32_t(std::lround(expectedTurn / 120.0f)) % 3);
    EXPECT_TRUE(Settle(carousel));
    EXPECT_NEAR(Yaw(carousel), 120.0f, 1e-3);
    // Back the other way past a whole turn: -80 pixels turn -160 from 120, to -40 = 320: item 0.
    Drag(100.0f, 20.0f);
    EXPECT_EQ(carousel->get_SelectedIndex(), 0);
    EXPECT_TRUE(Settle(carousel));
}

TEST_F(Carousels, RowDragsPinAtTheEndsAndTheReleaseRestsByTheSpacing)
{
    ItemCarousel* carousel = Build(3, true, 2.0f);
    carousel->dragSpeed = 50.0f;
    Idle(0.02);
    EXPECT_EQ(carousel->get_SelectedIndex(), 0);
    // 100 pixels right move the row 100 * 50 * 0.002 = 10 units left, past its last item at -2.
    Drag(20.0f, 120.0f);
    EXPECT_NEAR(carousel->get_transform()->get_position().x, -2.0f, 1e-4);
    EXPECT_EQ(carousel->get_SelectedIndex(), 2);
    EXPECT_TRUE(Settle(carousel));
    Drag(120.0f, 20.0f);
    EXPECT_NEAR(carousel->get_transform()->get_position().x, 0.0f, 1e-4);
    EXPECT_EQ(carousel->get_SelectedIndex(), 0);
    // 11 pixels: 1.1 units, rounded to item 1; the slide brings it exactly there.
    Drag(20.0f, 31.0f);
    EXPECT_EQ(carousel->get_SelectedIndex(), 1);
    EXPECT_TRUE(Settle(carousel));
    EXPECT_EQ(carousel->get_transform()->get_position().x, -1.0f);
    struct Case
    {
        float x;
        int32_t expected;
    };
    const Case cases[] = {{0.0f, 1}, {-0.5f, 0}, {-1.5f, 2}, {-2.5f, 2}, {-3.0f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ItemCarousel::RowIndexAt({c.x, 0, 0}, {1, 0, 0}, 1.0f, 3, 1), c.expected) << c.x;
    EXPECT_EQ(ItemCarousel::RowIndexAt({0, 0, -2}, {0.5f, 0, -1}, 1.0f, 3, 0), 2) << "along the larger, negative part";
}

TEST_F(Carousels, UnlockingSpendsThePriceOnceAndResettingRefundsAndRelocksAboveTheLevel)
{
    ItemCarousel* carousel = Build(3, false, 6.0f, {true, true, true});
    Game::PreviewTurntable* purse = Purse(50, 1);
    carousel->purse = purse;
    carousel->messageLabel = Label("Message");
    carousel->lockedMaterial = NewMaterial();
    const int32_t prices[] = {50, 60, 10};
    const int32_t levels[] = {0, 2, 1};
    for (int i = 0; i < 3; ++i)
    {
        m_Items[size_t(i)]->price = prices[i];
        m_Items[size_t(i)]->requiredLevel = levels[i];
    }
    m_Items[1]->get_gameObject()->AddComponent<te::MeshRenderer>();
    Idle(0.02);
    carousel->UnlockCurrent();
    EXPECT_FALSE(m_Items[0]->locked);
    EXPECT_EQ(purse->budget, 0);
    EXPECT_EQ(purse->spent, 50);
    // The points are checked first: with none left the same item reads "not enough".
    carousel->UnlockCurrent();
    EXPECT_EQ(carousel->messageLabel->get_text()->ToUTF8(), lit::kCarouselNotEnoughPointsText);
    carousel->Step(true);
    carousel->UnlockCurrent();
    EXPECT_EQ(carousel->messageLabel->get_text()->ToUTF8(), lit::kCarouselNotEnoughPointsText);
    EXPECT_TRUE(m_Items[1]->locked);
    EXPECT_EQ(purse->budget, 0);
    carousel->Step(true);
    m_Items[2]->locked = false;
    m_Items[2]->price = 0;
    carousel->UnlockCurrent();
    EXPECT_EQ(carousel->messageLabel->get_text()->ToUTF8(), lit::kCarouselAlreadyUnlockedText);

    carousel->ResetUnlocks();
    EXPECT_EQ(purse->budget, 50);
    EXPECT_EQ(purse->spent, 0);
    EXPECT_FALSE(m_Items[0]->locked) << "level 0 is not above the purse's level 1";
    EXPECT_TRUE(m_Items[1]->locked);
    EXPECT_EQ(m_Items[1]->GetComponent<te::Renderer>()->get_sharedMaterial(), carousel->lockedMaterial);
    EXPECT_FALSE(m_Items[2]->locked) << "level 1 is not above it either";
}
} // namespace
