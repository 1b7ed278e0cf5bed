// The debug screen, the model picker's toggle label and the colour shop's labels on live canvas
// objects: the locked controls, the toggle's alternation on its target, and the texts shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ColourShop.h"
#include "Managed/Game/Screens/DebugScreen.h"
#include "Managed/Game/Screens/ModelPicker.h"
#include "Managed/Game/Tests/ScreenTestWorld.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine/PlayerPrefs.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
namespace lit = Game::Literals;

std::vector<std::string> g_Operations;

// A target screen telling which of its operations ran.
class RecordingPanel : public Game::ScreenPanel
{
public:
    void SwitchMode() override { g_Operations.push_back(get_gameObject()->get_name()->ToUTF8() + " mode"); }
    void Show() override { g_Operations.push_back(get_gameObject()->get_name()->ToUTF8() + " show"); }
    QORVAX_CLASS(RecordingPanel, Game::ScreenPanel, "UITests.dll", "UITests", "RecordingPanel")
    {
        c.VirtualMethod("SwitchMode", &RecordingPanel::SwitchMode);
        c.VirtualMethod("Show", &RecordingPanel::Show);
    }
};

// A debug screen whose own mode switch is heard too.
class HeardDebugScreen : public Game::DebugScreen
{
public:
    void SwitchMode() override { g_Operations.push_back("own mode"); }
    QORVAX_CLASS(HeardDebugScreen, Game::DebugScreen, "UITests.dll", "UITests", "HeardDebugScreen")
    {
        c.VirtualMethod("SwitchMode", &HeardDebugScreen::SwitchMode);
    }
};
const ui_tests::UITestClass kRecordingPanel{&qorvax::ClassOf<RecordingPanel>};
const ui_tests::UITestClass kHeardDebugScreen{&qorvax::ClassOf<HeardDebugScreen>};

qorvax::String* Text(const char* text)
{
    return qorvax::StringNew(text);
}

class CanvasParts : public game_tests::ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        g_Operations.clear();
        ClearKeys();
        Frame(0.25);
    }
    void TearDown() override
    {
        ClearKeys();
        ScreenWorld::TearDown();
    }
    void ClearKeys()
    {
        for (const char* key : {lit::kPrefColourShopMoney, lit::kPrefColourShopSelected, lit::kPrefFrontPage, "ItemA", "ItemB"})
            te::PlayerPrefs::DeleteKey(Text(key));
    }
    te::UI::Button* ButtonNamed(const char* name)
    {
        Tovra::GameObject& go = NewUIObject(name);
        AddEngineComponent(go, UI::CanvasRenderer::kClassID);
        AddScript<te::UI::Image>(go);
        return AddScript<te::UI::Button>(go);
    }
    te::UI::Text* Label(const char* name)
    {
        Tovra::GameObject& go = NewUIObject(name);
        AddEngineComponent(go, UI::CanvasRenderer::kClassID);
        return AddScript<te::UI::Text>(go);
    }
    Game::PageScroller* Scroller(int32_t count)
    {
        auto* pages = qorvax::NewArray<te::GameObject*>(count);
        Tovra::GameObject& root = NewUIObject("Pages");
        for (int32_t i = 0; i < count; ++i)
            (*pages)[i] = Managed<te::GameObject>(NewUIObject(("Page " + std::to_string(i)).c_str(), &root));
        auto* scroller = AddScript<Game::PageScroller>(NewUIObject("Scroller"));
        scroller->pageRoot = Managed<te::GameObject>(root);
        scroller->pages = pages;
        return scroller;
    }
};

TEST_F(CanvasParts, TheDebugScreenLocksFourControlsAndAlternatesItsTargetsOperations)
{
    auto* target = AddScript<RecordingPanel>(NewUIObject("Target"));
    Tovra::GameObject& screenObject = NewUIObject("Debug");
    Managed<te::GameObject>(screenObject)->SetActive(false);
    auto* debug = AddScript<HeardDebugScreen>(screenObject);
    te::UI::Button* locks[4] = {ButtonNamed("A"), ButtonNamed("B"), ButtonNamed("C"), ButtonNamed("D")};
    debug->lockedA = locks[0];
    debug->lockedB = locks[1];
    debug->lockedC = locks[2];
    debug->lockedD = locks[3];
    debug->toggleButton = ButtonNamed("Toggle");
    debug->target = target;
    EXPECT_TRUE(debug->expanded);
    // The setup runs on Awake, at the first activation.
    Managed<te::GameObject>(screenObject)->SetActive(true);
    for (te::UI::Button* locked : locks)
        EXPECT_FALSE(locked->get_interactable());
    for (int i = 0; i < 3; ++i)
        debug->toggleButton->get_onClick()->Invoke();
    EXPECT_EQ(g_Operations, (std::vector<std::string>{"own mode", "Target mode", "own mode", "Target show", "own mode",
                                                      "Target mode"}));
    EXPECT_FALSE(debug->expanded);
    // Without a target only its own mode switches.
    g_Operations.clear();
    debug->target = nullptr;
    debug->Toggle();
    EXPECT_EQ(g_Operations, (std::vector<std::string>{"own mode"}));
}

TEST_F(CanvasParts, ThePickersToggleLabelShowsItsTwoTexts)
{
    auto* picker = AddScript<Game::ModelPicker>(NewUIObject("Picker"));
    picker->toggleLabel = Label("Toggle");
    picker->scroller = Scroller(2);
    Frame(0.25);
    EXPECT_EQ(picker->toggleLabel->get_text()->ToUTF8(), lit::kPickerClosedText);
    picker->TogglePanel();
    EXPECT_EQ(picker->toggleLabel->get_text()->ToUTF8(), lit::kPickerOpenText);
    picker->TogglePanel();
    EXPECT_EQ(picker->toggleLabel->get_text()->ToUTF8(), lit::kPickerClosedText);
}

TEST_F(CanvasParts, TheShopShowsMoneyPriceValueAndNameThenTheOwnedMark)
{
    auto* shop = AddScript<Game::ColourShop>(NewUIObject("Shop"));
    shop->scroller = Scroller(2);
    shop->moneyLabel = Label("Money");
    shop->priceLabel = Label("Price");
    shop->valueLabel = Label("Value");
    shop->nameLabel = Label("Name");
    auto* items = qorvax::NewArray<Game::ShopItem*>(2);
    const char* keys[2] = {"ItemA", "ItemB"};
    const int32_t prices[2] = {4200, 1};
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* item = qorvax::New<Game::ShopItem>();
        item->price = prices[i];
        item->value = 2.5f;
        item->prefKey = Text(keys[i]);
        item->label = Text(keys[i]);
        (*items)[i] = item;
    }
    shop->items = items;
    Frame(0.25);
    const std::string suffix = lit::kColourShopCurrencySuffix;
    EXPECT_EQ(shop->moneyLabel->get_text()->ToUTF8(), "4200" + suffix);
    shop->Refresh();
    EXPECT_EQ(shop->priceLabel->get_text()->ToUTF8(), "4200" + suffix);
    EXPECT_EQ(shop->valueLabel->get_text()->ToUTF8(), std::string(lit::kColourShopValuePrefix) + "2.5" + lit::kColourShopValueSuffix);
    EXPECT_EQ(shop->nameLabel->get_text()->ToUTF8(), "ItemA");
    shop->BuyOrSelect();
    EXPECT_EQ(shop->moneyLabel->get_text()->ToUTF8(), "0" + suffix);
    shop->Refresh();
    EXPECT_EQ(shop->priceLabel->get_text()->ToUTF8(), lit::kColourShopOwnedText);
    EXPECT_EQ(shop->valueLabel->get_text()->ToUTF8(), "");
}
} // namespace
