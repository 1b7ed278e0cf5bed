// The factory's dropdown: caption and arrow over an inactive template that holds a scrolling
// viewport with one item (background, check mark, label) and a bar up its right edge.
#include "Managed/TovraEngine.UI/Controls/DefaultControlFactory.h"
#include "Managed/TovraEngine.UI/Controls/DefaultControlNames.h"
#include "Managed/TovraEngine.UI/Controls/DefaultControlParts.h"
#include "Managed/TovraEngine.UI/Controls/Dropdown.h"
#include "Managed/TovraEngine.UI/Controls/ScrollRect.h"
#include "Managed/TovraEngine.UI/Controls/Scrollbar.h"
#include "Managed/TovraEngine.UI/Controls/Toggle.h"
#include "Managed/TovraEngine.UI/Graphics/Mask.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"

namespace TovraEngine::UI
{
using namespace DefaultControlParts;
namespace names = DefaultControlNames;

GameObject* DefaultControlFactory::CreateDropdown(DefaultControlSprites resources)
{
    GameObject* root = CreateElementRoot(qorvax::StringNew(names::kDropdown), kThickElementSize);
    GameObject* label = CreateChildObject(qorvax::StringNew(names::kLabel), root);
    GameObject* arrow = CreateChildObject(qorvax::StringNew(names::kArrow), root);
    GameObject* templateObject = CreateChildObject(qorvax::StringNew(names::kTemplate), root);
    GameObject* viewport = CreateChildObject(qorvax::StringNew(names::kViewport), templateObject);
    GameObject* content = CreateChildObject(qorvax::StringNew(names::kContent), viewport);
    GameObject* item = CreateChildObject(qorvax::StringNew(names::kItem), content);
    GameObject* itemBackground = CreateChildObject(qorvax::StringNew(names::kItemBackground), item);
    GameObject* itemCheckmark = CreateChildObject(qorvax::StringNew(names::kItemCheckmark), item);
    GameObject* itemLabel = CreateChildObject(qorvax::StringNew(names::kItemLabel), item);
    GameObject* scrollbar = TurnedScrollbar(resources, names::kScrollbar, templateObject);

    auto* itemLabelText = AddGraphic<Text>(itemLabel);
    SetDefaultTextValues(itemLabelText);
    itemLabelText->set_alignment(TextAnchor::MiddleLeft);
    Image* itemBackgroundImage = AddGraphic<Image>(itemBackground);
    itemBackgroundImage->set_color(Color32::ToColor(Color32{245, 245, 245, 255}));
    Image* itemCheckmarkImage = AddImage(itemCheckmark, resources.checkmark, false);
    auto* itemToggle = item->AddComponent<Toggle>();
    itemToggle->set_targetGraphic(itemBackgroundImage);
    itemToggle->m_CheckMark = itemCheckmarkImage;
    itemToggle->set_isOn(true);

    AddImage(templateObject, resources.standard, true);
    auto* scroll = templateObject->AddComponent<ScrollRect>();
    scroll->set_content(RectOf(content));
    scroll->set_viewport(RectOf(viewport));
    scroll->set_horizontal(false);
    scroll->set_movementType(MovementType::Clamped);
    scroll->set_verticalScrollbar(scrollbar->GetComponent<Scrollbar>());
    scroll->set_verticalScrollbarVisibility(ScrollbarVisibility::AutoHideAndExpandViewport);
    scroll->set_verticalScrollbarSpacing(-3);

    viewport->AddComponent<Mask>()->set_showMaskGraphic(false);
    AddImage(viewport, resources.mask, true);

    auto* labelText = AddGraphic<Text>(label);
    SetDefaultTextValues(labelText);
    labelText->set_alignment(TextAnchor::MiddleLeft);
    AddImage(arrow, resources.dropdown, false);
    Image* rootImage = AddImage(root, resources.standard, true, kDefaultSelectableColor);

    auto* dropdown = root->AddComponent<Dropdown>();
    dropdown->set_targetGraphic(rootImage);
    SetDefaultColorTransitionValues(dropdown);
    dropdown->set_template(RectOf(templateObject));
    dropdown->set_captionText(labelText);
    dropdown->set_itemText(itemLabelText);
    itemLabelText->set_text(qorvax::StringNew(names::kFirstOption));
    for (const char* option : {names::kFirstOption, names::kSecondOption, names::kThirdOption})
        dropdown->get_options()->Add(qorvax::New<DropdownOption>(qorvax::StringNew(option)));
    dropdown->ShowCurrentOption();

    RectTransform* labelRect = RectOf(label);
    Anchor(labelRect, {0, 0}, {1, 1});
    labelRect->set_offsetMin({10, 6});
    labelRect->set_offsetMax({-25, -7});

    RectTransform* arrowRect = RectOf(arrow);
    Anchor(arrowRect, {1, 0.5f}, {1, 0.5f});
    arrowRect->set_anchoredPosition({-15, 0});
    arrowRect->set_sizeDelta({20, 20});

    // The list opens just below the caption.
    RectTransform* templateRect = RectOf(templateObject);
    Anchor(templateRect, {0, 0}, {1, 0});
    templateRect->set_pivot({0.5f, 1});
    templateRect->set_anchoredPosition({0, 2});
    templateRect->set_sizeDelta({0, 150});

    RectTransform* viewportRect = RectOf(viewport);
    Anchor(viewportRect, {0, 0}, {1, 1});
    viewportRect->set_pivot({0, 1});
    viewportRect->set_sizeDelta({-18, 0});

    RectTransform* contentRect = RectOf(content);
    Anchor(contentRect, {0, 1}, {1, 1});
    contentRect->set_pivot({0.5f, 1});
    contentRect->set_anchoredPosition({0, 0});
    contentRect->set_sizeDelta({0, 28});

    RectTransform* itemRect = RectOf(item);
    Anchor(itemRect, {0, 0.5f}, {1, 0.5f});
    itemRect->set_sizeDelta({0, 20});

    Fill(RectOf(itemBackground));

    RectTransform* itemCheckmarkRect = RectOf(itemCheckmark);
    Anchor(itemCheckmarkRect, {0, 0.5f}, {0, 0.5f});
    itemCheckmarkRect->set_anchoredPosition({10, 0});
    itemCheckmarkRect->set_sizeDelta({20, 20});

    RectTransform* itemLabelRect = RectOf(itemLabel);
    Anchor(itemLabelRect, {0, 0}, {1, 1});
    itemLabelRect->set_offsetMin({20, 1});
    itemLabelRect->set_offsetMax({-10, -2});

    templateObject->SetActive(false);
    return root;
}
} // namespace TovraEngine::UI
