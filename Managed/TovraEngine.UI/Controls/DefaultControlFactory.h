#pragma once
// Ready-to-use control trees made from code: each builder creates its objects with rect
// transforms, sizes and anchors them, adds and wires the library's components as a game would
// (they wake as they are added) and returns the root, unparented. The caller only chooses the
// sprites; object names and sample strings are the factory's own.
#include "Managed/TovraEngine.UI/Controls/DefaultControlSprites.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine::UI
{
class Selectable;
class Text;

class DefaultControlFactory : public qorvax::Object
{
public:
    static constexpr Vector2 kThickElementSize{160, 30};
    static constexpr Vector2 kThinElementSize{160, 20};
    static constexpr Vector2 kImageElementSize{100, 100};
    static constexpr Color kDefaultSelectableColor{1, 1, 1, 1};
    static constexpr Color kPanelColor{1, 1, 1, 0.392f};
    static constexpr Color kTextColor{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};

    static GameObject* CreateElementRoot(qorvax::String* name, Vector2 size);
    static GameObject* CreateChildObject(qorvax::String* name, GameObject* parent);
    // Parents without keeping the world position and hands the parent's layer down the child's tree.
    static void SetParentAndAlign(GameObject* child, GameObject* parent);
    static void SetLayerRecursively(GameObject* gameObject, int32_t layer);
    static void SetDefaultTextValues(Text* text);
    static void SetDefaultColorTransitionValues(Selectable* selectable);

    static GameObject* CreatePanel(DefaultControlSprites resources);
    static GameObject* CreateButton(DefaultControlSprites resources);
    static GameObject* CreateText(DefaultControlSprites resources);
    static GameObject* CreateImage(DefaultControlSprites resources);
    static GameObject* CreateRawImage(DefaultControlSprites resources);
    static GameObject* CreateSlider(DefaultControlSprites resources);
    static GameObject* CreateScrollbar(DefaultControlSprites resources);
    static GameObject* CreateToggle(DefaultControlSprites resources);
    static GameObject* CreateInputField(DefaultControlSprites resources);
    static GameObject* CreateDropdown(DefaultControlSprites resources);
    static GameObject* CreateScrollView(DefaultControlSprites resources);

    QORVAX_CLASS(DefaultControlFactory, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI",
                 "DefaultControlFactory")
    {
        using Self = DefaultControlFactory;
        c.Abstract();
        c.Sealed();
        c.Method("CreateElementRoot", &Self::CreateElementRoot);
        c.Method("CreateChildObject", &Self::CreateChildObject);
        c.Method("SetParentAndAlign", &Self::SetParentAndAlign);
        c.Method("SetLayerRecursively", &Self::SetLayerRecursively);
        c.Method("SetDefaultTextValues", &Self::SetDefaultTextValues);
        c.Method("SetDefaultColorTransitionValues", &Self::SetDefaultColorTransitionValues);
        c.Method("CreatePanel", &Self::CreatePanel);
        c.Method("CreateButton", &Self::CreateButton);
        c.Method("CreateText", &Self::CreateText);
        c.Method("CreateImage", &Self::CreateImage);
        c.Method("CreateRawImage", &Self::CreateRawImage);
        c.Method("CreateSlider", &Self::CreateSlider);
        c.Method("CreateScrollbar", &Self::CreateScrollbar);
        c.Method("CreateToggle", &Self::CreateToggle);
        c.Method("CreateInputField", &Self::CreateInputField);
        c.Method("CreateDropdown", &Self::CreateDropdown);
        c.Method("CreateScrollView", &Self::CreateScrollView);
    }

private:
    // A scrollbar running bottom to top along the parent's right edge, as tall as the parent.
    static GameObject* TurnedScrollbar(DefaultControlSprites resources, const char* name, GameObject* parent);
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::DefaultControlFactory);
