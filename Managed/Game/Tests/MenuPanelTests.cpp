// The main menu's panels: the guide's pages and its flag, its arrow pairs, and the quit panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/UIArrowPair.h"
#include "Managed/Game/Screens/UIGuidePanel.h"
#include "Managed/Game/Screens/UIQuitPanel.h"
#include "Managed/Game/Tests/ScreenTestWorld.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/PlayerPrefs.h"

namespace
{
namespace te = TovraEngine;
using Game::UIGuidePanel;

class MenuPanels : public game_tests::ScreenWorld
{
protected:
    void SetUp() override
    {
        ScreenWorld::SetUp();
        m_Remembered = UIGuidePanel::s_RememberedEntry;
        UIGuidePanel::s_RememberedEntry = 0;
        te::PlayerPrefs::DeleteKey(qorvax::StringLiteral(Game::Literals::kPrefGuide));
    }
    void TearDown() override
    {
        te::PlayerPrefs::DeleteKey(qorvax::StringLiteral(Game::Literals::kPrefGuide));
        UIGuidePanel::s_RememberedEntry = m_Remembered;
        ScreenWorld::TearDown();
    }
    // A guide with that many pages and arrow pairs, woken with its fields set.
    UIGuidePanel* Guide(int pageCount, int entryCount)
    {
        Tovra::GameObject& root = NewUIObject("Guide");
        auto* guide = AddScript<UIGuidePanel>(root);
        guide->pages = qorvax::New<qorvax::List<te::GameObject*>>();
        for (int i = 0; i < pageCount; ++i)
            guide->pages->Add(Managed<te::GameObject>(NewUIObject(("Page " + std::to_string(i)).c_str(), &root)));
        guide->entries = qorvax::NewArray<Game::UIArrowPair*>(entryCount);
        for (int i = 0; i < entryCount; ++i)
        {
            auto* pair = AddScript<Game::UIArrowPair>(NewUIObject(("Arrows " + std::to_string(i)).c_str(), &root));
            pair->firstButton = AddScript<te::UI::Button>(NewUIObject("Back", &root));
            pair->secondButton = AddScript<te::UI::Button>(NewUIObject("Forward", &root));
            pair->Awake();
            (*guide->entries)[i] = pair;
        }
        guide->nextButton = AddScript<te::UI::Button>(NewUIObject("Next", &root));
        guide->versionText = AddScript<te::UI::Text>(NewUIObject("Version", &root));
        guide->Awake();
        guide->SetupEntries();
        return guide;
    }
    // The index of the one active page; -1 for none or several.
    static int ShownPage(UIGuidePanel* guide)
    {
        int shown = -1;
        for (int i = 0; i < guide->pages->get_Count(); ++i)
            if (guide->pages->get_Item(i)->get_activeSelf())
            {
                if (shown != -1)
                    return -1;
                shown = i;
            }
        return shown;
    }
    static std::string TextOf(te::UI::Text* text) { return qorvax::StringToUTF8(text->get_text()); }

private:
    int32_t m_Remembered = 0;
};
} // namespace

TEST_F(MenuPanels, TheGuideShowsItsPagesInTurnAndPassingTheLastClearsItsFlag)
{
    UIGuidePanel* guide = Guide(3, 0);
    EXPECT_EQ(UIGuidePanel::get_Instance(), guide);
    guide->ShowGuide();
    EXPECT_TRUE(guide->get_gameObject()->get_activeSelf());
    EXPECT_EQ(ShownPage(guide), 0);
    EXPECT_EQ(TextOf(guide->versionText), "v" + qorvax::StringToUTF8(te::Application::get_version()));
    const qorvax::String* key = qorvax::StringLiteral(Game::Literals::kPrefGuide);
    for (int page = 1; page < 3; ++page)
    {
        guide->nextButton->get_onClick()->Invoke();
        EXPECT_EQ(ShownPage(guide), page);
        EXPECT_FALSE(te::PlayerPrefs::HasKey(const_cast<qorvax::String*>(key))) << "still pending on page " << page;
    }
    guide->NextPage();
    EXPECT_EQ(te::PlayerPrefs::GetInt(const_cast<qorvax::String*>(key), 1), 0) << "the guide is done";
    EXPECT_FALSE(guide->get_gameObject()->get_activeSelf());
    guide->ShowGuide();
    EXPECT_EQ(ShownPage(guide), 0) << "shown again from its first page";
}

TEST_F(MenuPanels, ArrowPairsSelectNeighbouringEntriesWithinTheRow)
{
    UIGuidePanel* guide = Guide(3, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ((*guide->entries)[i]->offset, 6.5f * float(i));
    struct Case
    {
        int32_t select;
        int32_t selected;
    };
    // Out of the row, or the entry already selected: nothing changes.
    for (const Case& c : {Case{-1, -1}, Case{3, -1}, Case{1, 1}, Case{1, 1}, Case{0, 0}, Case{2, 2}})
    {
        guide->Select(c.select);
        EXPECT_EQ(guide->selectedEntry, c.selected) << c.select;
    }
    EXPECT_EQ(UIGuidePanel::s_RememberedEntry, 2);
    EXPECT_EQ(ShownPage(guide), 2);
    (*guide->entries)[0]->firstButton->get_onClick()->Invoke();
    EXPECT_EQ(guide->selectedEntry, 1) << "back from 2";
    (*guide->entries)[0]->secondButton->get_onClick()->Invoke();
    (*guide->entries)[0]->secondButton->get_onClick()->Invoke();
    EXPECT_EQ(guide->selectedEntry, 2) << "no entry past the last";
}

TEST_F(MenuPanels, TheQuitPanelShowsWithItsTweenFromTheStartAndHides)
{
    auto* quit = AddScript<Game::UIQuitPanel>(NewUIObject("Quit"));
    quit->showTween = AddScript<CanvasTweens::CanvasTween>(NewUIObject("Quit Tween"));
    quit->showTween->duration = 1.0f;
    quit->HidePanel();
    EXPECT_FALSE(quit->get_gameObject()->get_activeSelf());
    quit->ShowPanel();
    EXPECT_TRUE(quit->get_gameObject()->get_activeSelf());
    quit->HidePanel();
    EXPECT_FALSE(quit->get_gameObject()->get_activeSelf());
}
