#pragma once
// The guide shown once per install: pages one after another behind the next button, the last one
// passed clearing the guide's preference flag; arrow pairs select a page directly, the chosen
// index remembered for the run. Its one instance is the panel that woke last.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/UIArrowPair.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UIGuidePanel : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::UI::Button* nextButton;
    qorvax::Array<UIArrowPair*>* entries;
    float entrySpacing;
    TovraEngine::UI::Text* versionText;
    int32_t selectedEntry;
    qorvax::List<TovraEngine::GameObject*>* pages;
    int32_t currentPage;
    bool entriesInitialised;

    static inline int32_t s_RememberedEntry = 0;

    void ctor()
    {
        entrySpacing = 6.5f;
        selectedEntry = -1;
    }

    static UIGuidePanel* get_Instance() { return s_Instance; }
    // The panel from its prefab under the tagged canvas, unless one exists.
    static void EnsureCreated();

    void Awake();
    void SetupEntries();
    void OnEnable();
    void ShowGuide();
    void HideGuide() { get_gameObject()->SetActive(false); }
    void NextPage();
    void ShowPage(int32_t page);
    void Select(int32_t entry);
    void SelectPrev() { Select(selectedEntry - 1); }
    void SelectNext() { Select(selectedEntry + 1); }

    QORVAX_CLASS(UIGuidePanel, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIGuidePanel")
    {
        c.StaticField("instance", &s_Instance, qorvax::kFieldPrivate);
        c.StaticField("rememberedEntry", &s_RememberedEntry, qorvax::kFieldPrivate);
        c.Field("nextButton", &UIGuidePanel::nextButton);
        c.Field("entries", &UIGuidePanel::entries);
        c.Field("entrySpacing", &UIGuidePanel::entrySpacing);
        c.Field("versionText", &UIGuidePanel::versionText);
        c.Field("selectedEntry", &UIGuidePanel::selectedEntry);
        c.Field("pages", &UIGuidePanel::pages);
        c.Field("currentPage", &UIGuidePanel::currentPage);
        c.Field("entriesInitialised", &UIGuidePanel::entriesInitialised);
        c.Constructor(&UIGuidePanel::ctor);
        c.Property("Instance", &UIGuidePanel::get_Instance);
        c.Method("EnsureCreated", &UIGuidePanel::EnsureCreated);
        c.Method("Awake", &UIGuidePanel::Awake);
        c.Method("Start", &UIGuidePanel::SetupEntries);
        c.Method("SetupEntries", &UIGuidePanel::SetupEntries);
        c.Method("OnEnable", &UIGuidePanel::OnEnable);
        c.Method("ShowGuide", &UIGuidePanel::ShowGuide);
        c.Method("HideGuide", &UIGuidePanel::HideGuide);
        c.Method("NextPage", &UIGuidePanel::NextPage);
        c.Method("ShowPage", &UIGuidePanel::ShowPage);
        c.Method("Select", &UIGuidePanel::Select);
        c.Method("SelectPrev", &UIGuidePanel::SelectPrev);
        c.Method("SelectNext", &UIGuidePanel::SelectNext);
    }

private:
    static inline UIGuidePanel* s_Instance = nullptr;
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIGuidePanel);
