// The frame-rate displays, the width fitter, the render-queue setter, the closable panel, the
// model picker, the colour shop and the debug screen on live objects, their expectations from the
// thresholds, screen sizes and prices the cases give.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Managed/Game/Data/FpsLabel.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ClosablePanel.h"
#include "Managed/Game/Screens/ColourShop.h"
#include "Managed/Game/Screens/DebugScreen.h"
#include "Managed/Game/Screens/ModelPicker.h"
#include "Managed/Game/Screens/RenderQueueSetter.h"
#include "Managed/Game/Screens/ScreenWidthFitter.h"
#include "Managed/Game/Tests/SizedScreenWorld.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/TovraEngine/Events/EventCallback.h"
#include "Managed/TovraEngine/Mesh.h"
#include "Managed/TovraEngine/PlayerPrefs.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Time.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"

namespace
{
namespace te = TovraEngine;
namespace lit = Game::Literals;
using game_tests::ExpectVectorNear;

std::vector<int32_t> g_Results;

class ResultCatcher : public qorvax::Object
{
public:
    void Heard(int32_t result) { g_Results.push_back(result); }
    QORVAX_CLASS(ResultCatcher, qorvax::Object, "GameTests.dll", "GameTests", "ResultCatcher")
    {
        c.Method("Heard", &ResultCatcher::Heard);
    }
};

std::vector<std::string> g_Modes;

// A target screen that tells which of its operations ran.
class RecordingPanel : public Game::ScreenPanel
{
public:
    void SwitchMode() override { g_Modes.push_back(std::string(get_gameObject()->get_name()->ToUTF8()) + " mode"); }
    void Show() override { g_Modes.push_back(std::string(get_gameObject()->get_name()->ToUTF8()) + " show"); }
    QORVAX_CLASS(RecordingPanel, Game::ScreenPanel, "GameTests.dll", "GameTests", "RecordingPanel")
    {
        c.VirtualMethod("SwitchMode", &RecordingPanel::SwitchMode);
        c.VirtualMethod("Show", &RecordingPanel::Show);
    }
};
const game_tests::DeclareForTests<ResultCatcher, RecordingPanel> kDeclaredPresentationPartsTests;

qorvax::String* Text(const char* text)
{
    return qorvax::StringNew(text);
}

class PresentationParts : public game_tests::ClockedScreenWorld
{
protected:
    PresentationParts() : ClockedScreenWorld(1000, 750) {}
    void SetUp() override
    {
        ClockedScreenWorld::SetUp();
        g_Results.clear();
        g_Modes.clear();
        ClearKeys();
    }
    void TearDown() override
    {
        ClearKeys();
        te::Time::set_timeScale(1.0f);
        ClockedScreenWorld::TearDown();
    }
    void ClearKeys()
    {
        for (const char* key : {lit::kPrefColourShopMoney, lit::kPrefColourShopSelected, lit::kPrefFrontPage, "ItemA", "ItemB"})
            te::PlayerPrefs::DeleteKey(Text(key));
    }
    te::GameObject* Made(const char* name)
    {
        return Tracked(qorvax::New<te::GameObject>(Text(name)));
    }
    template <class T> T* Script(te::GameObject* gameObject)
    {
        OwnScriptOf<T>();
        return gameObject->AddComponent<T>();
    }
    te::Material* NewMaterial(te::Color colour)
    {
        auto* native = static_cast<Material*>(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(native->GetInstanceID());
        auto* material = reinterpret_cast<te::Material*>(GetOrCreateScriptingWrapper(native));
        material->set_color(colour);
        return material;
    }
    static Material* Native(te::Material* material)
    {
        return static_cast<Material*>(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(material)));
    }
    // A quad in the plane z = 5 from x0 to x1, one unit high, with a renderer of its own material.
    te::GameObject* Quad(const char* name, float x0, float x1)
    {
        te::GameObject* gameObject = Made(name);
        auto* mesh = qorvax::New<te::Mesh>();
        auto* vertices = qorvax::NewArray<te::Vector3>(4);
        (*vertices)[0] = {x0, -0.5f, 0.0f};
        (*vertices)[1] = {x1, -0.5f, 0.0f};
        (*vertices)[2] = {x0, 0.5f, 0.0f};
        (*vertices)[3] = {x1, 0.5f, 0.0f};
        auto* triangles = qorvax::NewArray<int32_t>(6);
        const int32_t order[6] = {0, 2, 1, 1, 2, 3};
        for (int i = 0; i < 6; ++i)
            (*triangles)[i] = order[i];
        mesh->set_vertices(vertices);
        mesh->set_triangles(triangles);
        mesh->RecalculateBounds();
        gameObject->AddComponent<te::MeshFilter>()->set_mesh(mesh);
        gameObject->AddComponent<te::MeshRenderer>()->set_material(NewMaterial({1, 1, 1, 1}));
        gameObject->get_transform()->set_position({0.0f, 0.0f, 5.0f});
        return gameObject;
    }
};

// ---- Frame-rate displays

TEST_F(PresentationParts, TheWindowsRateTakesItsColourFromTheThresholdsAndItsDecimalsClamped)
{
    auto* window = Script<Game::FpsWindow>(Made("Rate"));
    struct Case
    {
        float accumulated;
        int32_t frames;
        int32_t decimals;
        te::Color colour;
        const char* text; // null: not compared
    };
    const te::Color green{0, 1, 0, 1}, yellow{1, 0.92156863f, 0.015686275f, 1}, red{1, 0, 0, 1};
    const Case cases[] = {
        {60.0f, 2, 1, green, "30.0"},  {21.0f, 2, 1, yellow, "10.5"}, {30.0f, 3, 1, red, "10.0"},
        {0.0f, 0, 1, red, nullptr},    {30.0f, 1, 15, green, "30.0000000000"}, {30.0f, 1, -3, green, "30"},
        {29.98f, 1, 0, yellow, "30"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.accumulated);
        window->accumulatedRate = c.accumulated;
        window->frameCount = c.frames;
        window->decimals = c.decimals;
        window->Sample();
        EXPECT_EQ(window->currentColour.r, c.colour.r);
        EXPECT_EQ(window->currentColour.g, c.colour.g);
        EXPECT_EQ(window->currentColour.b, c.colour.b);
        if (c.text != nullptr)
        {
            EXPECT_EQ(window->text->ToUTF8(), c.text);
        }
        EXPECT_EQ(window->frameCount, 0);
        EXPECT_EQ(window->accumulatedRate, 0.0f);
    }
}

TEST_F(PresentationParts, TheWindowStartsAtTheTopCentreAndCountsScaledFrames)
{
    s_Width = 640;
    auto* window = Script<Game::FpsWindow>(Made("Rate"));
    Frame(0.05);
    EXPECT_EQ(window->windowRect.get_x(), float(640 / 2 - 37));
    EXPECT_EQ(window->windowRect.get_x(), 283.0f);
    EXPECT_EQ(window->windowRect.get_y(), 20.0f);
    EXPECT_EQ(window->windowRect.get_width(), 75.0f);
    EXPECT_EQ(window->windowRect.get_height(), 50.0f);
    // Started with no frame counted: red.
    EXPECT_EQ(window->currentColour.g, 0.0f);
    window->accumulatedRate = 0.0f;
    window->frameCount = 0;
    te::Time::set_timeScale(0.5f);
    Frame(0.05);
    Frame(0.05);
    ASSERT_EQ(window->frameCount, 2);
    const float dt = te::Time::get_deltaTime();
    EXPECT_NEAR(window->accumulatedRate, 2.0f * (0.5f / dt), 1e-3f);
}

TEST_F(PresentationParts, TheLabelShowsThePausedTextUntilTheTimeScaleIsOneThenTheRoundedRate)
{
    te::Time::set_timeScale(0.5f);
    auto* label = Script<Game::FpsLabel>(Made("Label"));
    for (int i = 0; i < 10; ++i)
        Frame(0.05);
    EXPECT_EQ(label->text->ToUTF8(), lit::kFpsLabelPaused);
    te::Time::set_timeScale(1.0f);
    for (int i = 0; i < 30; ++i)
        Frame(0.05);
    EXPECT_EQ(label->text->ToUTF8(), std::string(lit::kFpsLabelPrefix) + "20");
    EXPECT_NEAR(label->lastRate, 20.0f, 1e-3f);
}

// ---- Small components

TEST_F(PresentationParts, TheWidthFitterScalesToItsShareOfTheScreen)
{
    MainCamera(true);
    // Orthographic size 5 on 1000 × 750: 75 pixels a unit, so 2/3 of a unit is 50 pixels.
    struct Case
    {
        float worldWidth;
        bool shrinkOnly;
        float scale;
    };
    const Case cases[] = {{50.0f / 75.0f, false, 2.0f}, {50.0f / 75.0f, true, 1.0f}, {200.0f / 75.0f, false, 0.5f},
                          {200.0f / 75.0f, true, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.worldWidth);
        te::GameObject* quad = Quad("Quad", -c.worldWidth / 2.0f, c.worldWidth / 2.0f);
        auto* fitter = Script<Game::ScreenWidthFitter>(quad);
        fitter->shrinkOnly = c.shrinkOnly;
        fitter->fitOnce = true;
        fitter->Fit();
        ExpectVectorNear(quad->get_transform()->get_localScale(), {c.scale, c.scale, c.scale}, 1e-3f);
        te::Object::DestroyImmediate(quad);
    }
    // No renderer, and a screen of no width: the scale stays.
    auto* bare = Script<Game::ScreenWidthFitter>(Made("Bare"));
    bare->Fit();
    ExpectVectorNear(bare->get_transform()->get_localScale(), {1, 1, 1});
    te::GameObject* quad = Quad("Quad", -1.0f, 1.0f);
    auto* fitter = Script<Game::ScreenWidthFitter>(quad);
    s_Width = 0;
    fitter->Fit();
    ExpectVectorNear(quad->get_transform()->get_localScale(), {1, 1, 1});
}

TEST_F(PresentationParts, TheWidthFitterFittedOnceLeavesALaterChange)
{
    MainCamera(true);
    te::GameObject* quad = Quad("Quad", -1.0f / 3.0f, 1.0f / 3.0f);
    auto* fitter = Script<Game::ScreenWidthFitter>(quad);
    fitter->fitOnce = true;
    Frame(0.05);
    ExpectVectorNear(quad->get_transform()->get_localScale(), {2, 2, 2}, 1e-3f);
    quad->get_transform()->set_localScale({3, 3, 3});
    Frame(0.05);
    ExpectVectorNear(quad->get_transform()->get_localScale(), {3, 3, 3});
    fitter->fitOnce = false;
    Frame(0.05);
    ExpectVectorNear(quad->get_transform()->get_localScale(), {2, 2, 2}, 1e-3f);
}

TEST_F(PresentationParts, TheRenderQueueIsSetOnlyWhenTheLevelStarts)
{
    for (bool late : {false, true})
    {
        SCOPED_TRACE(late);
        m_Clock.Time().OnSceneLoaded();
        if (late)
        {
            Frame(0.5);
            Frame(0.5);
        }
        te::GameObject* quad = Quad("Quad", -1.0f, 1.0f);
        te::Material* shared = NewMaterial({1, 1, 1, 1});
        auto* setter = Script<Game::RenderQueueSetter>(quad);
        setter->material = shared;
        setter->renderQueue = 3100;
        setter->Apply();
        EndFrame();
        EXPECT_EQ(Native(shared)->GetCustomRenderQueue(), late ? -1 : 3100);
        EXPECT_EQ(te::Object::op_Equality(quad->GetComponent<Game::RenderQueueSetter>(), nullptr), late);
        te::Object::DestroyImmediate(quad);
    }
}

TEST_F(PresentationParts, ARendererGivesItsFirstOwnMaterial)
{
    te::GameObject* quad = Quad("Quad", -1.0f, 1.0f);
    auto* setter = Script<Game::RenderQueueSetter>(quad);
    setter->targetRenderer = quad->GetComponent<te::Renderer>();
    setter->renderQueue = 2500;
    m_Clock.Time().OnSceneLoaded();
    setter->Apply();
    ASSERT_FALSE(te::Object::op_Equality(setter->material, nullptr));
    EXPECT_EQ(Native(setter->material)->GetCustomRenderQueue(), 2500);
    EXPECT_EQ(setter->material, (*quad->GetComponent<te::Renderer>()->get_materials())[0]);
}

TEST_F(PresentationParts, AClosedPanelTellsEachListenerFiveOnceAndGoes)
{
    for (int listeners : {0, 1, 2})
    {
        SCOPED_TRACE(listeners);
        g_Results.clear();
        te::GameObject* panelObject = Made("Panel");
        auto* panel = Script<Game::ClosablePanel>(panelObject);
        auto* catcher = qorvax::New<ResultCatcher>();
        const qorvax::Method* heard = qorvax::ClassOf<ResultCatcher>()->GetMethod("Heard");
        for (int i = 0; i < listeners; ++i)
            panel->add_ResultListener(te::Events::NewEventCallback<int32_t>(catcher, heard));
        auto* removed = te::Events::NewEventCallback<int32_t>(catcher, heard);
        panel->add_ResultListener(removed);
        panel->remove_ResultListener(removed);
        panel->Close();
        EndFrame();
        EXPECT_EQ(g_Results, std::vector<int32_t>(size_t(listeners), 5));
        EXPECT_TRUE(te::Object::op_Equality(panelObject, nullptr));
    }
}

// ---- Model picker and colour shop

class PickerAndShop : public PresentationParts
{
protected:
    // Three pages with meshes and materials of their own on a scroller 4 wide.
    Game::PageScroller* Scroller()
    {
        te::GameObject* root = Made("Pages");
        auto* pages = qorvax::NewArray<te::GameObject*>(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            te::GameObject* page = Quad(("Page " + std::to_string(i)).c_str(), -0.5f, 0.5f);
            page->get_transform()->SetParent(root->get_transform(), false);
            (*pages)[i] = page;
        }
        auto* scroller = Script<Game::PageScroller>(Made("Scroller"));
        scroller->pageRoot = root;
        scroller->pages = pages;
        m_Pages = pages;
        return scroller;
    }
    // The labels need a canvas this world lacks: none, which the screens pass over.
    te::UI::Text* Label(const char*) { return nullptr; }
    qorvax::Array<te::GameObject*>* m_Pages = nullptr;
};

TEST_F(PickerAndShop, ThePickerClosesAtStartShowsTheStoredPageAndTurnsOnlyWhileClosed)
{
    te::PlayerPrefs::SetInt(Text(lit::kPrefFrontPage), 2);
    Game::PageScroller* scroller = Scroller();
    te::GameObject* model = Quad("Model", -0.5f, 0.5f);
    te::GameObject* panel = Made("Panel");
    te::GameObject* extra = Made("Extra");
    auto* picker = Script<Game::ModelPicker>(Made("Picker"));
    picker->model = model;
    picker->scroller = scroller;
    picker->panel = panel;
    picker->panelExtra = extra;
    picker->toggleLabel = Label("Toggle");
    EXPECT_TRUE(picker->open);
    EXPECT_EQ(picker->prefKey->ToUTF8(), lit::kPrefFrontPage);
    Frame(0.1);
    EXPECT_FALSE(picker->open);
    EXPECT_FALSE(panel->get_activeSelf());
    EXPECT_FALSE(extra->get_activeSelf());
    EXPECT_EQ(picker->selectedIndex, 2);
    te::GameObject* page = (*m_Pages)[2];
    EXPECT_EQ(model->GetComponent<te::MeshFilter>()->get_sharedMesh(), page->GetComponent<te::MeshFilter>()->get_sharedMesh());
    EXPECT_EQ(model->GetComponent<te::Renderer>()->get_sharedMaterial(), page->GetComponent<te::Renderer>()->get_sharedMaterial());
    const float before = model->get_transform()->get_eulerAngles().y;
    Frame(0.1);
    const float dt = te::Time::get_deltaTime();
    EXPECT_NEAR(model->get_transform()->get_eulerAngles().y - before, 50.0f * dt, 1e-3f);
    picker->TogglePanel();
    EXPECT_TRUE(panel->get_activeSelf());
    EXPECT_TRUE(extra->get_activeSelf());
    const float opened = model->get_transform()->get_eulerAngles().y;
    Frame(0.1);
    EXPECT_EQ(model->get_transform()->get_eulerAngles().y, opened);
}

class ShopWorld : public PickerAndShop
{
protected:
    Game::ColourShop* Shop(std::initializer_list<int32_t> prices)
    {
        Game::PageScroller* scroller = Scroller();
        auto* shop = Script<Game::ColourShop>(Made("Shop"));
        shop->scroller = scroller;
        shop->moneyLabel = Label("Money");
        shop->priceLabel = Label("Price");
        shop->valueLabel = Label("Value");
        shop->nameLabel = Label("Name");
        auto* items = qorvax::NewArray<Game::ShopItem*>(int32_t(prices.size()));
        const char* keys[] = {"ItemA", "ItemB"};
        int32_t i = 0;
        for (int32_t price : prices)
        {
            auto* item = qorvax::New<Game::ShopItem>();
            item->price = price;
            item->prefKey = Text(keys[i]);
            item->label = Text(keys[i]);
            item->colour = {0.25f, 0.5f, 0.75f, 1.0f};
            item->model = (*m_Pages)[i];
            (*items)[i++] = item;
        }
        shop->items = items;
        return shop;
    }
    static te::Color Shown(Game::ShopItem* item) { return item->model->GetComponent<te::Renderer>()->get_sharedMaterial()->get_color(); }
};

TEST_F(ShopWorld, ThePriceEqualToTheMoneyBuysAndTheNextItemOnlyRecolours)
{
    Game::ColourShop* shop = Shop({4200, 1});
    Frame(0.1);
    EXPECT_EQ(shop->money, 4200);
    shop->Refresh();
    EXPECT_EQ(Shown((*shop->items)[0]).r, 0.0f) << "locked: black";
    shop->BuyOrSelect();
    EXPECT_EQ(shop->money, 0);
    EXPECT_EQ((*shop->items)[0]->owned, 1);
    EXPECT_EQ(te::PlayerPrefs::GetInt(Text("ItemA"), 0), 1);
    EXPECT_EQ(te::PlayerPrefs::GetInt(Text(lit::kPrefColourShopMoney), -1), 0);
    EXPECT_EQ(Shown((*shop->items)[0]).b, 0.75f);
    shop->selectedIndex = 1;
    shop->BuyOrSelect();
    EXPECT_EQ(shop->money, 0);
    EXPECT_EQ((*shop->items)[1]->owned, 0);
    EXPECT_EQ(te::PlayerPrefs::GetInt(Text("ItemB"), 0), 0);
    EXPECT_EQ(Shown((*shop->items)[1]).r, 0.0f);
    // Owned: the selection is stored and no money moves.
    shop->selectedIndex = 0;
    te::PlayerPrefs::DeleteKey(Text(lit::kPrefColourShopSelected));
    shop->BuyOrSelect();
    EXPECT_EQ(te::PlayerPrefs::GetInt(Text(lit::kPrefColourShopSelected), -1), 0);
    EXPECT_EQ(shop->money, 0);
    shop->Refresh();
}

TEST_F(ShopWorld, SpentMoneyStaysSpentAcrossStartsAndResetAllRestoresIt)
{
    te::PlayerPrefs::SetInt(Text(lit::kPrefColourShopMoney), 100);
    te::PlayerPrefs::SetInt(Text("ItemB"), 1);
    Game::ColourShop* shop = Shop({50, 10});
    Frame(0.1);
    EXPECT_EQ(shop->money, 100) << "a stored amount is kept";
    EXPECT_EQ((*shop->items)[1]->owned, 1);
    shop->ResetAll();
    EXPECT_EQ(shop->money, 4200);
    EXPECT_EQ(te::PlayerPrefs::GetInt(Text(lit::kPrefColourShopMoney), -1), 4200);
    for (const char* key : {"ItemA", "ItemB"})
        EXPECT_EQ(te::PlayerPrefs::GetInt(Text(key), -1), 0) << key;
    EXPECT_EQ((*shop->items)[1]->owned, 0);
}

TEST_F(ShopWorld, AnIndexPastTheItemsShowsTheLastAndNoItemsIsRefused)
{
    Game::ColourShop* shop = Shop({5, 6});
    Frame(0.1);
    shop->items = qorvax::NewArray<Game::ShopItem*>(1);
    (*shop->items)[0] = qorvax::New<Game::ShopItem>();
    (*shop->items)[0]->label = Text("Only");
    auto* pages = static_cast<Game::PageScrollerPlain*>(static_cast<te::Component*>(shop->scroller));
    pages->currentIndex = 2;
    EXPECT_TRUE(shop->ShowSelection());
    EXPECT_EQ(shop->selectedIndex, 0);
    shop->items = qorvax::NewArray<Game::ShopItem*>(0);
    EXPECT_FALSE(shop->ShowSelection());
}

} // namespace
