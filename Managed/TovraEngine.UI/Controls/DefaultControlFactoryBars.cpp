// The factory's controls that slide: slider, scrollbar and the scroll view with its two bars.
#include "Managed/TovraEngine.UI/Controls/DefaultControlFactory.h"
#include "Managed/TovraEngine.UI/Controls/DefaultControlNames.h"
#include "Managed/TovraEngine.UI/Controls/DefaultControlParts.h"
#include "Managed/TovraEngine.UI/Controls/ScrollRect.h"
#include "Managed/TovraEngine.UI/Controls/Scrollbar.h"
#include "Managed/TovraEngine.UI/Controls/Slider.h"
#include "Managed/TovraEngine.UI/Graphics/Mask.h"

namespace TovraEngine::UI
{
using namespace DefaultControlParts;
namespace names = DefaultControlNames;

GameObject* DefaultControlFactory::CreateSlider(DefaultControlSprites resources)
{
    GameObject* root = CreateElementRoot(qorvax::StringNew(names::kSlider), kThinElementSize);
    GameObject* background = CreateChildObject(qorvax::StringNew(names::kBackground), root);
    GameObject* fillArea = CreateChildObject(qorvax::StringNew(names::kFillArea), root);
    GameObject* fill = CreateChildObject(qorvax::StringNew(names::kFill), fillArea);
    GameObject* handleArea = CreateChildObject(qorvax::StringNew(names::kHandleSlideArea), root);
    GameObject* handle = CreateChildObject(qorvax::StringNew(names::kHandle), handleArea);

    AddImage(background, resources.background, true);
    RectTransform* backgroundRect = RectOf(background);
    Anchor(backgroundRect, {0, 0.25f}, {1, 0.75f});
    backgroundRect->set_sizeDelta({0, 0});

    // The fill and handle areas stop half a fill or handle short of the track's ends, so that at
    // 0 and 1 they still end on the track.
    RectTransform* fillAreaRect = RectOf(fillArea);
    Anchor(fillAreaRect, {0, 0.25f}, {1, 0.75f});
    fillAreaRect->set_anchoredPosition({-5, 0});
    fillAreaRect->set_sizeDelta({-20, 0});

    AddImage(fill, resources.standard, true);
    RectOf(fill)->set_sizeDelta({10, 0});

    RectTransform* handleAreaRect = RectOf(handleArea);
    Anchor(handleAreaRect, {0, 0}, {1, 1});
    handleAreaRect->set_sizeDelta({-20, 0});

    Image* handleImage = AddImage(handle, resources.knob, false);
    RectOf(handle)->set_sizeDelta({20, 0});

    auto* slider = root->AddComponent<Slider>();
    slider->set_fillRect(RectOf(fill));
    slider->set_handleRect(RectOf(handle));
    slider->set_targetGraphic(handleImage);
    slider->set_direction(SliderDirection::LeftToRight);
    SetDefaultColorTransitionValues(slider);
    return root;
}

GameObject* DefaultControlFactory::CreateScrollbar(DefaultControlSprites resources)
{
    GameObject* root = CreateElementRoot(qorvax::StringNew(names::kScrollbar), kThinElementSize);
    GameObject* slidingArea = CreateChildObject(qorvax::StringNew(names::kSlidingArea), root);
    GameObject* handle = CreateChildObject(qorvax::StringNew(names::kHandle), slidingArea);

    AddImage(root, resources.background, true);
    Image* handleImage = AddImage(handle, resources.standard, true);

    RectTransform* slidingRect = RectOf(slidingArea);
    Anchor(slidingRect, {0, 0}, {1, 1});
    slidingRect->set_sizeDelta({-20, -20});
    RectOf(handle)->set_sizeDelta({20, 20});

    auto* scrollbar = root->AddComponent<Scrollbar>();
    scrollbar->set_handleRect(RectOf(handle));
    scrollbar->set_targetGraphic(handleImage);
    SetDefaultColorTransitionValues(scrollbar);
    return root;
}

GameObject* DefaultControlFactory::TurnedScrollbar(DefaultControlSprites resources, const char* name,
                                                   GameObject* parent)
{
    GameObject* bar = CreateScrollbar(resources);
    bar->set_name(qorvax::StringNew(name));
    SetParentAndAlign(bar, parent);
    bar->GetComponent<Scrollbar>()->SetDirection(ScrollbarDirection::BottomToTop, true);
    RectTransform* rect = RectOf(bar);
    Anchor(rect, {1, 0}, {1, 1});
    rect->set_pivot({1, 1});
    rect->set_sizeDelta({rect->get_sizeDelta().x, 0});
    return bar;
}

GameObject* DefaultControlFactory::CreateScrollView(DefaultControlSprites resources)
{
    GameObject* root = CreateElementRoot(qorvax::StringNew(names::kScrollView), Vector2{200, 200});
    GameObject* viewport = CreateChildObject(qorvax::StringNew(names::kViewport), root);
    GameObject* content = CreateChildObject(qorvax::StringNew(names::kContent), viewport);

    GameObject* horizontal = CreateScrollbar(resources);
    horizontal->set_name(qorvax::StringNew(names::kScrollbarHorizontal));
    SetParentAndAlign(horizontal, root);
    RectTransform* horizontalRect = RectOf(horizontal);
    Anchor(horizontalRect, {0, 0}, {1, 0});
    horizontalRect->set_pivot({0, 0});
    horizontalRect->set_sizeDelta({0, horizontalRect->get_sizeDelta().y});

    GameObject* vertical = TurnedScrollbar(resources, names::kScrollbarVertical, root);

    RectTransform* viewportRect = RectOf(viewport);
    Fill(viewportRect);
    viewportRect->set_pivot({0, 1});
    viewport->AddComponent<Mask>()->set_showMaskGraphic(false);
    AddImage(viewport, resources.mask, true);

    RectTransform* contentRect = RectOf(content);
    Anchor(contentRect, {0, 1}, {1, 1});
    contentRect->set_sizeDelta({0, 300});
    contentRect->set_pivot({0, 1});

    auto* scroll = root->AddComponent<ScrollRect>();
    scroll->set_content(contentRect);
    scroll->set_viewport(viewportRect);
    scroll->set_horizontalScrollbar(horizontal->GetComponent<Scrollbar>());
    scroll->set_verticalScrollbar(vertical->GetComponent<Scrollbar>());
    scroll->set_horizontalScrollbarVisibility(ScrollbarVisibility::AutoHideAndExpandViewport);
    scroll->set_verticalScrollbarVisibility(ScrollbarVisibility::AutoHideAndExpandViewport);
    scroll->set_horizontalScrollbarSpacing(-3);
    scroll->set_verticalScrollbarSpacing(-3);
    AddImage(root, resources.background, true, kPanelColor);
    return root;
}
} // namespace TovraEngine::UI
