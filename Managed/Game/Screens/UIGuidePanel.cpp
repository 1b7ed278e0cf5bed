#include "Managed/Game/Screens/UIGuidePanel.h"

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/PrefFlag.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/TovraEngine/Application.h"

namespace te = TovraEngine;

namespace Game
{
void UIGuidePanel::EnsureCreated()
{
    if (!te::Object::op_Equality(s_Instance, nullptr))
        return;
    te::GameObject* canvas = te::GameObject::FindWithTag(qorvax::StringLiteral(Literals::kTagCanvasRoot));
    if (te::Object::op_Equality(canvas, nullptr))
        return;
    ResourceUtil::InstantiateUIUnder(qorvax::StringLiteral(Literals::kPrefabGuidePanel), canvas->get_transform());
}

void UIGuidePanel::Awake()
{
    s_Instance = this;
    if (!te::Object::op_Equality(nextButton, nullptr))
        nextButton->get_onClick()->AddListener(
            te::Events::NewEventCallback<>(this, qorvax::ClassOf<UIGuidePanel>()->GetMethod("NextPage")));
}

void UIGuidePanel::SetupEntries()
{
    if (entries == nullptr)
        return;
    for (int32_t i = 0; i < entries->Length(); ++i)
    {
        UIArrowPair* entry = (*entries)[i];
        if (te::Object::op_Equality(entry, nullptr))
            continue;
        entry->firstCallback = te::Events::NewEventCallback<>(this, qorvax::ClassOf<UIGuidePanel>()->GetMethod("SelectPrev"));
        entry->secondCallback = te::Events::NewEventCallback<>(this, qorvax::ClassOf<UIGuidePanel>()->GetMethod("SelectNext"));
        entry->offset = float(i) * entrySpacing;
    }
}

void UIGuidePanel::OnEnable()
{
    if (entriesInitialised)
        return;
    entriesInitialised = true;
    Select(s_RememberedEntry);
}

void UIGuidePanel::ShowGuide()
{
    get_gameObject()->SetActive(true);
    currentPage = 0;
    ShowPage(0);
    if (!te::Object::op_Equality(versionText, nullptr))
        versionText->set_text(qorvax::StringFormat(Literals::kFormatVersion, {te::Application::get_version()}));
}

void UIGuidePanel::ShowPage(int32_t page)
{
    if (pages == nullptr)
        return;
    for (int32_t i = 0; i < pages->get_Count(); ++i)
        if (te::GameObject* shown = pages->get_Item(i); !te::Object::op_Equality(shown, nullptr))
            shown->SetActive(i == page);
}

void UIGuidePanel::NextPage()
{
    ++currentPage;
    ShowPage(currentPage);
    const int32_t count = pages == nullptr ? 0 : pages->get_Count();
    if (currentPage >= count)
    {
        PrefFlag::Set(Literals::kPrefGuide, false);
        HideGuide();
    }
}

void UIGuidePanel::Select(int32_t entry)
{
    const int32_t count = entries == nullptr ? 0 : entries->Length();
    if (entry < 0 || entry >= count || entry == selectedEntry)
        return;
    selectedEntry = entry;
    s_RememberedEntry = entry;
    ShowPage(entry);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIGuidePanel);
