// The presentation components on live objects under a 1024 × 768 screen: the framing camera's
// scales from the view's size formulas, the page scroller's layout and slides against the slide
// formula, the snap selector and its remembered toggles, screen placement and anchoring against
// the anchor formulas, the height fit's bound, the world-space coordinates of a baked quad, and
// the test buttons' messages.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/MeshUv4Baker.h"
#include "Managed/Game/Screens/MessageTestButtons.h"
#include "Managed/Game/Screens/ObjectFramingCamera.h"
#include "Managed/Game/Screens/PageScroller.h"
#include "Managed/Game/Screens/ScreenAnchor.h"
#include "Managed/Game/Screens/ScreenHeightScaler.h"
#include "Managed/Game/Screens/ScreenPlacement.h"
#include "Managed/Game/Tests/EngineClock.h"
#include "Managed/Game/Tests/SizedScreenWorld.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Mesh.h"
#include "Managed/TovraEngine/PlayerPrefs.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/InputManager.h"

namespace
{
namespace te = TovraEngine;
using game_tests::ExpectVectorNear;

std::vector<int32_t> g_Numbers;
std::vector<std::string> g_Texts;

// Hears what the test buttons send.
class MessageCatcher : public te::QorvaxBehaviour
{
public:
    void ReceiveNumber(int32_t value) { g_Numbers.push_back(value); }
    void ReceiveText(qorvax::String* text) { g_Texts.push_back(text->ToUTF8()); }
    QORVAX_CLASS(MessageCatcher, te::QorvaxBehaviour, "GameTests.dll", "GameTests", "MessageCatcher")
    {
        c.Method("ReceiveNumber", &MessageCatcher::ReceiveNumber);
        c.Method("ReceiveText", &MessageCatcher::ReceiveText);
    }
};
const game_tests::DeclareForTests<MessageCatcher> kDeclaredCatcher;

qorvax::String* NewText(const char* text)
{
    return qorvax::StringNew(text);
}

class Presentation : public game_tests::SizedScreenWorld
{
protected:
    Presentation() : SizedScreenWorld(1024, 768) {}
    void SetUp() override
    {
        SizedScreenWorld::SetUp();
        g_Numbers.clear();
        g_Texts.clear();
        te::PlayerPrefs::DeleteKey(NewText(Game::Literals::kPrefFrontPage));
    }
    void TearDown() override
    {
        te::PlayerPrefs::DeleteKey(NewText(Game::Literals::kPrefFrontPage));
        SizedScreenWorld::TearDown();
    }
    te::GameObject* Made(const char* name, te::Transform* parent = nullptr)
    {
        auto* gameObject = Tracked(qorvax::New<te::GameObject>(NewText(name)));
        if (parent != nullptr)
            gameObject->get_transform()->SetParent(parent, false);
        return gameObject;
    }
    // A renderer over a quad of the given corners, facing +z, normals included.
    te::GameObject* Quad(const char* name, te::Vector3 lo, te::Vector3 hi, te::Transform* parent = nullptr)
    {
        te::GameObject* gameObject = Made(name, parent);
        auto* mesh = qorvax::New<te::Mesh>();
        auto* vertices = qorvax::NewArray<te::Vector3>(4);
        (*vertices)[0] = {lo.x, lo.y, lo.z};
        (*vertices)[1] = {hi.x, lo.y, lo.z};
        (*vertices)[2] = {lo.x, hi.y, hi.z};
        (*vertices)[3] = {hi.x, hi.y, hi.z};
        auto* normals = qorvax::NewArray<te::Vector3>(4);
        for (int i = 0; i < 4; ++i)
            (*normals)[i] = {0.0f, 0.0f, 1.0f};
        auto* triangles = qorvax::NewArray<int32_t>(6);
        const int32_t order[6] = {0, 2, 1, 1, 2, 3};
        for (int i = 0; i < 6; ++i)
            (*triangles)[i] = order[i];
        mesh->set_vertices(vertices);
        mesh->set_normals(normals);
        mesh->set_triangles(triangles);
        mesh->RecalculateBounds();
        gameObject->AddComponent<te::MeshFilter>()->set_mesh(mesh);
        gameObject->AddComponent<te::MeshRenderer>();
        return gameObject;
    }
    template <class T> T* Script(te::GameObject* gameObject)
    {
        OwnScriptOf<T>();
        return gameObject->AddComponent<T>();
    }

    game_tests::EngineClock m_Clock;
};

// ---- Framing camera

TEST_F(Presentation, AnOrthographicCameraFramesEveryDescendantByItsSizeAndTheScreensAspect)
{
    te::Camera* camera = MainCamera(true);
    te::Transform* eye = camera->get_transform();
    te::GameObject* first = Made("First", eye);
    te::GameObject* second = Made("Second", eye);
    te::GameObject* nested = Made("Nested", second->get_transform());
    auto* framing = Script<Game::ObjectFramingCamera>(camera->get_gameObject());
    framing->CollectPanels();
    ASSERT_NE(framing->panels, nullptr);
    EXPECT_EQ(framing->panels->get_Count(), 3);
    framing->Update();
    // Height 2 × 5; width 1024 / 768 of it.
    const te::Vector3 expected{float(1024.0 / 768.0 * 10.0), 10.0f, 1.0f};
    for (te::GameObject* panel : {first, second, nested})
        ExpectVectorNear(panel->get_transform()->get_localScale(), expected, 1e-5f);
    EXPECT_NEAR(expected.x, 13.333333f, 1e-5f);
    ExpectVectorNear(eye->get_localScale(), {1, 1, 1});
}

TEST_F(Presentation, APerspectiveCameraFramesByDistanceFacesThePanelAndPushesItPastTheNearPlane)
{
    te::Camera* camera = MainCamera(false);
    te::Transform* eye = camera->get_transform();
    camera->set_nearClipPlane(1.0f);
    struct Case
    {
        const char* what;
        te::Vector3 position;
    };
    const Case cases[] = {{"ten units ahead", {0, 0, 10}}, {"off to one side", {3, 4, 12}}, {"nearer than the near plane", {0, 0, 0.5f}}};
    std::vector<te::GameObject*> panels;
    for (const Case& c : cases)
    {
        panels.push_back(Made(c.what, eye));
        panels.back()->get_transform()->set_position(c.position);
    }
    auto* framing = Script<Game::ObjectFramingCamera>(camera->get_gameObject());
    framing->CollectPanels();
    framing->Update();
    const double aspect = 1024.0 / 768.0;
    for (size_t i = 0; i < panels.size(); ++i)
    {
        SCOPED_TRACE(cases[i].what);
        te::Transform* panel = panels[i]->get_transform();
        double distance = std::sqrt(double(cases[i].position.x) * cases[i].position.x +
                                    double(cases[i].position.y) * cases[i].position.y +
                                    double(cases[i].position.z) * cases[i].position.z);
        if (distance < 1.0)
        {
            // Turned to face the camera, its forward is world −z, which read in its own space is
            // world +z: 1.1 units out, to z = 1.6, beyond the near plane.
            distance = 0.5 + 1.1;
            EXPECT_NEAR(panel->get_position().z, 0.5 + 1.1, 1e-5);
        }
        const double height = 2.0 * distance * std::tan(M_PI / 6.0);
        ExpectVectorNear(panel->get_localScale(), {float(aspect * height), float(height), 1.0f}, 1e-4f);
        // Facing the camera: the forward axis points from the panel to the camera's position.
        if (cases[i].position.z > 1.0f)
        {
            const te::Vector3 forward = panel->get_forward();
            ExpectVectorNear(forward, te::Vector3::op_Division(te::Vector3{0, 0, 0} - cases[i].position, float(distance)), 1e-5f);
        }
    }
    EXPECT_NEAR(2.0 * 10.0 * std::tan(M_PI / 6.0), 11.547005, 1e-6);
}

TEST_F(Presentation, AFramingCameraWithoutDescendantsOrWithAnUnframeableViewLeavesEverythingAsItIs)
{
    te::Camera* camera = MainCamera(true);
    auto* framing = Script<Game::ObjectFramingCamera>(camera->get_gameObject());
    framing->CollectPanels();
    EXPECT_EQ(framing->panels, nullptr);
    framing->Update();
    ExpectVectorNear(camera->get_transform()->get_localScale(), {1, 1, 1});

    te::GameObject* panel = Made("Panel", camera->get_transform());
    framing->CollectPanels();
    s_Height = 0;
    managed_api_tests::ManagedApiLogRecorder log;
    framing->Update();
    framing->Update();
    ExpectVectorNear(panel->get_transform()->get_localScale(), {1, 1, 1});
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].message.find("not a finite number"), std::string::npos);
}

// ---- Page scroller

class PageScrollers : public Presentation
{
protected:
    // Three boards under a root, the scroller on its own object, started after the stored index.
    template <class Scroller = Game::PageScroller> Scroller* Row(int count = 3)
    {
        te::GameObject* root = Made("Boards");
        m_Pages = qorvax::NewArray<te::GameObject*>(count);
        for (int i = 0; i < count; ++i)
            (*m_Pages)[i] = Made(("Board " + std::to_string(i)).c_str(), root->get_transform());
        auto* scroller = Script<Scroller>(Made("Scroller"));
        scroller->pageRoot = root;
        scroller->pages = m_Pages;
        scroller->rootDepth = 3.0f;
        return scroller;
    }
    float X(int i) { return (*m_Pages)[i]->get_transform()->get_position().x; }
    float Z(int i) { return (*m_Pages)[i]->get_transform()->get_position().z; }
    void Frame(double seconds)
    {
        m_Clock.Frame(seconds);
        RunFrame();
        EndFrame();
    }
    qorvax::Array<te::GameObject*>* m_Pages = nullptr;
};

TEST_F(PageScrollers, TheStoredIndexPutsItsPageInFrontAndTheRowBesideIt)
{
    struct Case
    {
        int stored; // −1: no key
        float x[3];
        int front;
    };
    // Width 4: the first x is −12 + 4 × (3 − index).
    const Case cases[] = {{-1, {0, 4, 8}, 0}, {0, {0, 4, 8}, 0}, {1, {-4, 0, 4}, 1}, {2, {-8, -4, 0}, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        if (c.stored >= 0)
            te::PlayerPrefs::SetInt(NewText(Game::Literals::kPrefFrontPage), c.stored);
        else
            te::PlayerPrefs::DeleteKey(NewText(Game::Literals::kPrefFrontPage));
        Game::PageScroller* scroller = Row();
        scroller->Start();
        EXPECT_EQ(scroller->pageRoot->get_transform()->get_position().z, 3.0f);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(X(i), c.x[i]) << i;
            EXPECT_EQ(Z(i), i == c.front ? -4.0f : 0.0f) << i;
        }
        EXPECT_EQ(scroller->get_CurrentIndex(), c.front);
        EXPECT_EQ(scroller->get_CurrentPage(), scroller->GetPage(c.front));
        EXPECT_EQ(scroller->leftLimit, -12.0f);
        EXPECT_EQ(scroller->rightLimit, 12.0f);
    }
}

TEST_F(PageScrollers, AWidthThatIsNoExactBinaryFractionStillHasAFrontPage)
{
    te::PlayerPrefs::SetInt(NewText(Game::Literals::kPrefFrontPage), 2);
    Game::PageScroller* scroller = Row();
    scroller->pageWidth = 0.1f;
    scroller->Start();
    // −0.3 + 0.1 × 2 in floats is not 0, yet page 2 is the one at the centre.
    EXPECT_NE(-0.3f + 0.1f * 2.0f, 0.0f);
    EXPECT_EQ(scroller->get_CurrentIndex(), 2);
    EXPECT_EQ(Z(2), -4.0f);
}

TEST_F(PageScrollers, ASlideFollowsTheLinearFormulaAndLastsSlideDuration)
{
    Game::PageScroller* scroller = Row();
    scroller->spinSpeed = 0.0f;
    Frame(0.25); // starts
    // The first step is taken at the request with that frame's time, then one a frame of a
    // quarter second: t = the summed frame time / 2 s.
    float t = te::Time::get_deltaTime() / 2.0f;
    double elapsed = te::Time::get_deltaTime();
    scroller->ShowNext();
    EXPECT_TRUE(scroller->moving);
    for (int frames = 0;; ++frames)
    {
        SCOPED_TRACE(frames);
        ASSERT_LT(frames, 20);
        const double f = std::min(1.0f, t);
        // Page 0 leaves the front: (0, 0, −4) to (−4, 0, 0); page 1 arrives: (4, 0, 0) to (0, 0, −4).
        EXPECT_NEAR(X(0), -4.0 * f, 1e-5);
        EXPECT_NEAR(Z(0), -4.0 + 4.0 * f, 1e-5);
        EXPECT_NEAR(X(1), 4.0 - 4.0 * f, 1e-5);
        EXPECT_NEAR(Z(1), -4.0 * f, 1e-5);
        EXPECT_NEAR(X(2), 8.0 - 4.0 * f, 1e-5);
        EXPECT_EQ(Z(2), 0.0f);
        EXPECT_TRUE(scroller->moving);
        scroller->ShowNext(); // ignored while sliding
        Frame(0.25);
        if (t >= 1.0f)
            break;
        t += 0.25f / 2.0f;
        elapsed += 0.25;
    }
    // It ended in the frame after the one whose time completed the 2 s.
    EXPECT_GE(elapsed, 2.0);
    EXPECT_LT(elapsed - 0.25, 2.0);
    EXPECT_FALSE(scroller->moving);
    EXPECT_EQ(scroller->get_CurrentIndex(), 1);
    EXPECT_EQ(X(1), 0.0f);
    EXPECT_EQ(Z(1), -4.0f);
    EXPECT_EQ(Z(0), 0.0f);
}

TEST_F(PageScrollers, NextOnTheLastPageAndPreviousOnTheFirstDoNothing)
{
    te::PlayerPrefs::SetInt(NewText(Game::Literals::kPrefFrontPage), 2);
    Game::PageScroller* scroller = Row();
    scroller->Start();
    scroller->ShowNext();
    EXPECT_FALSE(scroller->moving);
    EXPECT_EQ(X(2), 0.0f);
    te::PlayerPrefs::SetInt(NewText(Game::Literals::kPrefFrontPage), 0);
    Game::PageScroller* other = Row();
    other->Start();
    other->ShowPrevious();
    EXPECT_FALSE(other->moving);
}

TEST_F(PageScrollers, TheFrontPageSpinsFiftyDegreesASecondAndSaveChoiceStoresItsIndex)
{
    Game::PageScroller* scroller = Row();
    EXPECT_EQ(scroller->spinSpeed, 50.0f);
    EXPECT_EQ(scroller->slideDuration, 2.0f);
    Frame(0.0); // starts
    Frame(1.0);
    // The front page turned 50° about y: its forward is (sin 50°, 0, cos 50°).
    const double turn = 50.0 * M_PI / 180.0;
    ExpectVectorNear((*m_Pages)[0]->get_transform()->get_forward(), {float(std::sin(turn)), 0.0f, float(std::cos(turn))}, 1e-4f);
    ExpectVectorNear((*m_Pages)[1]->get_transform()->get_forward(), {0, 0, 1});
    scroller->ShowNext();
    for (int i = 0; i < 3; ++i)
        Frame(1.0);
    EXPECT_EQ(scroller->get_CurrentIndex(), 1);
    EXPECT_FALSE(te::PlayerPrefs::HasKey(NewText(Game::Literals::kPrefFrontPage)));
    scroller->SaveChoice();
    EXPECT_EQ(te::PlayerPrefs::GetInt(NewText(Game::Literals::kPrefFrontPage), -1), 1);
    EXPECT_EQ(scroller->savedIndex, 1);
}

// The plain scroller under the arrow keys, which reach it through the input manager's frame state.
class KeyedPageScrollers : public PageScrollers
{
protected:
    void SetUp() override
    {
        PageScrollers::SetUp();
        te::PlayerPrefs::DeleteKey(NewText(Game::Literals::kPrefPlainFrontPage));
        m_Input = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
        m_Input->Reset();
        m_SavedInput = GetGlobalManagerSlot(kInputManager);
        SetGlobalManagerSlot(kInputManager, m_Input);
    }
    void TearDown() override
    {
        SetGlobalManagerSlot(kInputManager, m_SavedInput);
        DeleteObjectWithLabel(m_Input, kMemBaseObject);
        te::PlayerPrefs::DeleteKey(NewText(Game::Literals::kPrefPlainFrontPage));
        PageScrollers::TearDown();
    }
    // A frame in which the key went down (none: no key), then frames of a second until no slide runs.
    void PressAndSettle(Game::PageScrollerPlain* scroller, int key)
    {
        if (key != 0)
            m_Input->SetKeyState(key, true);
        Frame(1.0);
        m_Input->ClearFrameState();
        if (key != 0)
            m_Input->SetKeyState(key, false);
        for (int frames = 0; scroller->moving; ++frames)
        {
            ASSERT_LT(frames, 10);
            Frame(1.0);
        }
    }
    void ExpectRow(const float (&x)[3], int front)
    {
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(X(i), x[i]) << i;
            EXPECT_EQ(Z(i), i == front ? -4.0f : 0.0f) << i;
        }
    }
    InputManager* m_Input = nullptr;
    Object* m_SavedInput = nullptr;
};

TEST_F(KeyedPageScrollers, TheArrowKeysSlideThePlainRowFromItsOwnKeyWithoutSpinningIt)
{
    // The spinning scroller's key names another page: the plain one reads its own.
    te::PlayerPrefs::SetInt(NewText(Game::Literals::kPrefPlainFrontPage), 1);
    te::PlayerPrefs::SetInt(NewText(Game::Literals::kPrefFrontPage), 2);
    auto* scroller = Row<Game::PageScrollerPlain>();
    Frame(0.0); // starts
    ExpectRow({-4, 0, 4}, 1);
    struct Step
    {
        const char* what;
        int key;
        bool keysEnabled;
        float x[3];
        int front;
    };
    const Step steps[] = {
        {"right arrow: next", Game::PageScrollerPlain::kRightArrow, true, {-8, -4, 0}, 2},
        {"right arrow on the last page", Game::PageScrollerPlain::kRightArrow, true, {-8, -4, 0}, 2},
        {"left arrow: previous", Game::PageScrollerPlain::kLeftArrow, true, {-4, 0, 4}, 1},
        {"left arrow again", Game::PageScrollerPlain::kLeftArrow, true, {0, 4, 8}, 0},
        {"left arrow on the first page", Game::PageScrollerPlain::kLeftArrow, true, {0, 4, 8}, 0},
        {"right arrow with the keys off", Game::PageScrollerPlain::kRightArrow, false, {0, 4, 8}, 0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        scroller->keysEnabled = step.keysEnabled;
        PressAndSettle(scroller, step.key);
        ExpectRow(step.x, step.front);
        EXPECT_EQ(scroller->get_CurrentIndex(), step.front);
        ExpectVectorNear((*m_Pages)[step.front]->get_transform()->get_forward(), {0, 0, 1});
    }
    EXPECT_EQ(te::PlayerPrefs::GetInt(NewText(Game::Literals::kPrefFrontPage), -1), 2);
}

TEST_F(KeyedPageScrollers, ArrangeLaysTheRowOutAgainFromTheChosenPage)
{
    te::PlayerPrefs::SetInt(NewText(Game::Literals::kPrefPlainFrontPage), 1);
    auto* scroller = Row<Game::PageScrollerPlain>();
    Frame(0.0);
    scroller->ShowNext();
    PressAndSettle(scroller, 0);
    ExpectRow({-8, -4, 0}, 2);
    // Not chosen: the row goes back to the stored page.
    scroller->Arrange();
    ExpectRow({-4, 0, 4}, 1);
    EXPECT_EQ(scroller->get_CurrentIndex(), 1);
    scroller->ShowNext();
    PressAndSettle(scroller, 0);
    scroller->SaveChoice();
    EXPECT_EQ(te::PlayerPrefs::GetInt(NewText(Game::Literals::kPrefPlainFrontPage), -1), 2);
    scroller->Arrange();
    ExpectRow({-8, -4, 0}, 2);
    EXPECT_EQ(scroller->get_CurrentPage(), scroller->GetPage(2));
}

TEST_F(PageScrollers, BadPagesOrSizesMakeTheScrollerDoNothing)
{
    struct Case
    {
        const char* what;
        bool pages;
        float width;
        int stored;
        const char* logged;
    };
    const Case cases[] = {
        {"no page list", false, 4.0f, -1, "no pages"},
        {"a width that is not a number", true, NAN, -1, "page width"},
        {"an infinite width", true, INFINITY, -1, "page width"},
        {"a stored page beyond the row", true, 4.0f, 7, "stored page 7"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.stored >= 0)
            te::PlayerPrefs::SetInt(NewText(Game::Literals::kPrefFrontPage), c.stored);
        else
            te::PlayerPrefs::DeleteKey(NewText(Game::Literals::kPrefFrontPage));
        Game::PageScroller* scroller = Row();
        if (!c.pages)
            scroller->pages = nullptr;
        scroller->pageWidth = c.width;
        managed_api_tests::ManagedApiLogRecorder log;
        scroller->Start();
        scroller->Update();
        scroller->ShowNext();
        const auto entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].logType, 0);
        EXPECT_NE(entries[0].message.find(c.logged), std::string::npos) << entries[0].message;
        if (c.stored >= 0)
            EXPECT_EQ(scroller->get_CurrentIndex(), 0);
        else
            EXPECT_FALSE(scroller->moving);
    }
}

// ---- Screen placement, anchoring and the height fit

TEST_F(Presentation, PlacementPutsTheObjectAtTheAnchorsScreenPointAtItsDepth)
{
    te::Camera* camera = MainCamera(true);
    struct Case
    {
        int kind;
        float x, y;
        float sx, sy; // from the anchor formulas on 1024 × 768
    };
    const Case cases[] = {{0, 10, 20, 10, 748},  {1, 10, 20, 522, 748}, {2, 10, 20, 1014, 748},
                          {3, 10, 20, 10, 364},  {4, 10, 20, 522, 364}, {5, 10, 20, 1014, 364},
                          {6, 10, 20, 10, 20},   {7, 10, 20, 522, 20},  {8, 10, 20, 1014, 20}};
    te::GameObject* placed = Made("Placed");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        placed->get_transform()->set_position({0, 0, 7});
        Game::ScreenPlacement::PlaceObjectFull(placed, c.kind, c.x, c.y, camera);
        // Orthographic size 5 over 768 pixels: 76.8 pixels a unit, the centre at (512, 384).
        ExpectVectorNear(placed->get_transform()->get_position(),
                         {float((c.sx - 512.0) / 76.8), float((c.sy - 384.0) / 76.8), 7.0f}, 1e-4f);
    }
    Game::ScreenPlacement::PlaceObject(placed, 9, 0, 0);
    ExpectVectorNear(placed->get_transform()->get_position(), {0, 0, 0});
}

TEST_F(Presentation, AnAnchorShiftsByHalfTheRenderersScreenSizeAndTakesPercentsOfWholePixels)
{
    MainCamera(true);
    struct Case
    {
        int kind;
        bool percent;
        float sx, sy; // expected screen point of the centre
    };
    // A 2 × 1 quad is 153.6 × 76.8 pixels; half: 76.8 and 38.4. Percent 5: 1024 / 100 = 10 and
    // 768 / 100 = 7 pixels a percent, so offsets (50, 35).
    const Case cases[] = {
        {8, false, 1024 - (10 + 76.8f), 20 + 38.4f},
        {4, false, 512 + 10, 384 - 20},
        {1, false, 512 + 10, 768 - (20 + 38.4f)},
        {3, false, 10 + 76.8f, 384 - 20},
        {6, true, 50 + 76.8f, 35 + 38.4f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        te::GameObject* quad = Quad("Anchored", {-1, -0.5f, 0}, {1, 0.5f, 0});
        quad->get_transform()->set_position({0, 0, 5});
        auto* anchor = Script<Game::ScreenAnchor>(quad);
        anchor->anchorKind = c.kind;
        anchor->offsetX = c.percent ? 5.0f : 10.0f;
        anchor->offsetY = c.percent ? 5.0f : 20.0f;
        anchor->offsetsInPercent = c.percent;
        anchor->Anchor();
        ExpectVectorNear(quad->get_transform()->get_position(), {float((c.sx - 512.0) / 76.8), float((c.sy - 384.0) / 76.8), 5.0f}, 1e-3f);
    }
    // Without a renderer the object stays, with an error.
    te::GameObject* bare = Made("Bare");
    bare->get_transform()->set_position({1, 2, 3});
    auto* anchor = Script<Game::ScreenAnchor>(bare);
    managed_api_tests::ManagedApiLogRecorder log;
    anchor->Anchor();
    ExpectVectorNear(bare->get_transform()->get_position(), {1, 2, 3});
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].logType, 0);
}

TEST_F(Presentation, TheHeightFitGrowsToThePercentKeepsZAndStopsWithinItsBound)
{
    MainCamera(true);
    // A unit quad is 76.8 pixels high; half the screen is 384, reached at y scale 5.
    te::GameObject* quad = Quad("Fitted", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0});
    quad->get_transform()->set_position({0, 0, 5});
    quad->get_transform()->set_localScale({2, 1, 3});
    auto* scaler = Script<Game::ScreenHeightScaler>(quad);
    scaler->scaleOnce = false;
    scaler->heightPercent = 50.0f;
    scaler->Start();
    const int32_t steps = scaler->Fit();
    const te::Vector3 scale = quad->get_transform()->get_localScale();
    EXPECT_GT(steps, 0);
    EXPECT_LT(steps, Game::ScreenHeightScaler::kMaxFitSteps);
    EXPECT_GE(scale.y * 76.8f, 384.0f - 1e-2f);
    EXPECT_LT((scale.y - 0.1f) * 76.8f, 384.0f);
    EXPECT_NEAR(scale.x, 2.0f * scale.y, 1e-4f);
    EXPECT_EQ(scale.z, 3.0f);
    // Shrinking: 10 % at a time until no higher than a tenth of the screen (76.8 pixels).
    scaler->heightPercent = 10.0f;
    scaler->Fit();
    EXPECT_LE(quad->get_transform()->get_localScale().y * 76.8f, 76.8f + 1e-2f);
    EXPECT_GT(quad->get_transform()->get_localScale().y * 76.8f / 0.9f, 76.8f);

    // Unreachable: a height of 10,000 % stops at the bound, logged.
    scaler->heightPercent = 10000.0f;
    managed_api_tests::ManagedApiLogRecorder log;
    EXPECT_EQ(scaler->Fit(), Game::ScreenHeightScaler::kMaxFitSteps);
    ASSERT_EQ(log.Entries().size(), 1u);

    // Without a renderer: no step, logged.
    auto* bare = Script<Game::ScreenHeightScaler>(Made("Bare"));
    bare->Start();
    EXPECT_EQ(bare->Fit(), 0);
}

// ---- World-space coordinates

TEST_F(Presentation, TheBakerProjectsEachTriangleOnItsPlaneForItsObjectAndItsDirectChildrenOnly)
{
    te::GameObject* floor = Quad("Floor", {0, 0, 0}, {10, 10, 0});
    te::GameObject* child = Quad("Child", {0, 0, 0}, {10, 10, 0}, floor->get_transform());
    child->get_transform()->set_localPosition({5, 0, 0});
    te::GameObject* grandchild = Quad("Grandchild", {0, 0, 0}, {10, 10, 0}, child->get_transform());
    te::Mesh* shared = floor->GetComponent<te::MeshFilter>()->get_sharedMesh();
    te::GameObject* otherUser = Made("Other user");
    otherUser->AddComponent<te::MeshFilter>()->set_mesh(shared);
    auto* baker = Script<Game::MeshUv4Baker>(floor);
    EXPECT_EQ(baker->tileSizeU, 5.0f);
    baker->Start();
    // Facing +z: the plane's axes are x and y, so (x / 5, y / 5) of the world corner.
    auto uv4 = [](te::GameObject* gameObject) {
        auto* native = static_cast<::Mesh*>(ScriptingObjectGetCachedPtr(
            reinterpret_cast<ScriptingObjectPtr>(gameObject->GetComponent<te::MeshFilter>()->get_sharedMesh())));
        std::vector<te::Vector2> uvs(native->GetVertexCount());
        if (!native->GetUv(3, &uvs[0].x, 2))
            uvs.clear();
        return uvs;
    };
    struct Case
    {
        te::GameObject* object;
        float shiftX;
    };
    for (const Case& c : {Case{floor, 0.0f}, Case{child, 5.0f}})
    {
        const std::vector<te::Vector2> uvs = uv4(c.object);
        ASSERT_EQ(uvs.size(), 4u);
        const float corners[4][2] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(uvs[i].x, (corners[i][0] + c.shiftX) / 5.0f, 1e-5f) << i;
            EXPECT_NEAR(uvs[i].y, corners[i][1] / 5.0f, 1e-5f) << i;
        }
    }
    EXPECT_TRUE(uv4(grandchild).empty());
    EXPECT_TRUE(uv4(otherUser).empty());
}

// ---- Test buttons

TEST_F(Presentation, TestButtonsSendTheirValuesAndAMissingReceiverIsAnError)
{
    te::GameObject* host = Made("Buttons");
    auto* buttons = Script<Game::MessageTestButtons>(host);
    Script<MessageCatcher>(host);
    buttons->SendNumber();
    buttons->SendTexts();
    EXPECT_EQ(g_Numbers, (std::vector<int32_t>{100}));
    EXPECT_EQ(g_Texts, (std::vector<std::string>{"first+second"}));

    te::GameObject* lonely = Made("Lonely");
    auto* unheard = Script<Game::MessageTestButtons>(lonely);
    managed_api_tests::ManagedApiLogRecorder log;
    unheard->SendNumber();
    EXPECT_EQ(g_Numbers.size(), 1u);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].logType, 0);
    EXPECT_EQ(entries[0].message, std::string("SendMessage ") + Game::MessageTestButtons::kNumberMessage + " has no receiver!");
}
} // namespace
