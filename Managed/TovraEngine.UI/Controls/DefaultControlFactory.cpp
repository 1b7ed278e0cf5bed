#include "Managed/TovraEngine.UI/Controls/DefaultControlFactory.h"

#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Controls/DefaultControlNames.h"
#include "Managed/TovraEngine.UI/Controls/DefaultControlParts.h"
#include "Managed/TovraEngine.UI/Controls/Toggle.h"
#include "Managed/TovraEngine.UI/Graphics/RawImage.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine.UI/InputField/InputField.h"

namespace TovraEngine::UI
{
using namespace DefaultControlParts;
namespace names = DefaultControlNames;

GameObject* DefaultControlFactory::CreateElementRoot(qorvax::String* name, Vector2 size)
{
    auto* root = qorvax::New<GameObject>(name);
    root->AddComponent<RectTransform>()->set_sizeDelta(size);
    return root;
}

GameObject* DefaultControlFactory::CreateChildObject(qorvax::String* name, GameObject* parent)
{
    auto* child = qorvax::New<GameObject>(name);
    child->AddComponent<RectTransform>();
    SetParentAndAlign(child, parent);
    return child;
}

void DefaultControlFactory::SetParentAndAlign(GameObject* child, GameObject* parent)
{
    if (TovraEngine::Object::op_Equality(parent, nullptr)) return;
    child->get_transform()->SetParent(parent->get_transform(), false);
    SetLayerRecursively(child, parent->get_layer());
}

void DefaultControlFactory::SetLayerRecursively(GameObject* gameObject, int32_t layer)
{
    gameObject->set_layer(layer);
    Transform* transform = gameObject->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetLayerRecursively(transform->GetChild(i)->get_gameObject(), layer);
}

void DefaultControlFactory::SetDefaultTextValues(Text* text)
{
    text->set_color(kTextColor);
}

void DefaultControlFactory::SetDefaultColorTransitionValues(Selectable* selectable)
{
    SelectableColors colors = selectable->get_colors();
    colors.m_HighlightedColor = Color{0.882f, 0.882f, 0.882f, 1};
    colors.m_PressedColor = Color{0.698f, 0.698f, 0.698f, 1};
    colors.m_DisabledColor = Color{0.521f, 0.521f, 0.521f, 1};
    selectable->set_colors(colors);
}

GameObject* DefaultControlFactory::CreatePanel(DefaultControlSprites resources)
{
    GameObject* root = CreateElementRoot(qorvax::StringNew(names::kPanel), kThickElementSize);
    RectTransform* rect = RectOf(root);
    Fill(rect);
    rect->set_anchoredPosition({0, 0});
    AddImage(root, resources.background, true, kPanelColor);
    return root;
}

GameObject* DefaultControlFactory::CreateButton(DefaultControlSprites resources)
{
    GameObject* root = CreateElementRoot(qorvax::StringNew(names::kButton), kThickElementSize);
    GameObject* child = CreateChildObject(qorvax::StringNew(names::kText), root);
    AddImage(root, resources.standard, true, kDefaultSelectableColor);
    SetDefaultColorTransitionValues(root->AddComponent<Button>());

    auto* text = AddGraphic<Text>(child);
    text->set_text(qorvax::StringNew(names::kButton));
    text->set_alignment(TextAnchor::MiddleCenter);
    SetDefaultTextValues(text);
    Fill(RectOf(child));
    return root;
}

GameObject* DefaultControlFactory::CreateText(DefaultControlSprites)
{
    GameObject* root = CreateElementRoot(qorvax::StringNew(names::kText), kThickElementSize);
    auto* text = AddGraphic<Text>(root);
    text->set_text(qorvax::StringNew(names::kSampleText));
    SetDefaultTextValues(text);
    return root;
}

GameObject* DefaultControlFactory::CreateImage(DefaultControlSprites)
{
    GameObject* root = CreateElementRoot(qorvax::StringNew(names::kImage), kImageElementSize);
    AddGraphic<Image>(root);
    return root;
}

GameObject* DefaultControlFactory::CreateRawImage(DefaultControlSprites)
{
    GameObject* root = CreateElementRoot(qorvax::StringNew(names::kRawImage), kImageElementSize);
    AddGraphic<RawImage>(root);
    return root;
}

// The toggle is switched on as soon as it exists, before its check mark is known: the event goes
// out then, and the check mark shows its state when the toggle starts.
GameObject* DefaultControlFactory::CreateToggle(DefaultControlSprites resources)
{
    GameObject* root = CreateElementRoot(qorvax::StringNew(names::kToggle), kThinElementSize);
    GameObject* background = CreateChildObject(qorvax::StringNew(names::kBackground), root);
    GameObject* checkmark = CreateChildObject(qorvax::StringNew(names::kCheckmark), background);
    GameObject* label = CreateChildObject(qorvax::StringNew(names::kLabel), root);

    auto* toggle = root->AddComponent<Toggle>();
    toggle->set_isOn(true);

    Image* backgroundImage = AddImage(background, resources.standard, true, kDefaultSelectableColor);
    Image* checkmarkImage = AddImage(checkmark, resources.checkmark, false);
    auto* labelText = AddGraphic<Text>(label);
    labelText->set_text(qorvax::StringNew(names::kToggle));
    SetDefaultTextValues(labelText);

    toggle->m_CheckMark = checkmarkImage;
    toggle->set_targetGraphic(backgroundImage);
    SetDefaultColorTransitionValues(toggle);

    RectTransform* backgroundRect = RectOf(background);
    Anchor(backgroundRect, {0, 1}, {0, 1});
    backgroundRect->set_anchoredPosition({10, -10});
    backgroundRect->set_sizeDelta({20, 20});

    RectTransform* checkmarkRect = RectOf(checkmark);
    Anchor(checkmarkRect, {0.5f, 0.5f}, {0.5f, 0.5f});
    checkmarkRect->set_anchoredPosition({0, 0});
    checkmarkRect->set_sizeDelta({20, 20});

    RectTransform* labelRect = RectOf(label);
    Anchor(labelRect, {0, 0}, {1, 1});
    labelRect->set_offsetMin({23, 1});
    labelRect->set_offsetMax({-5, -2});
    return root;
}

GameObject* DefaultControlFactory::CreateInputField(DefaultControlSprites resources)
{
    GameObject* root = CreateElementRoot(qorvax::StringNew(names::kInputField), kThickElementSize);
    GameObject* placeholder = CreateChildObject(qorvax::StringNew(names::kPlaceholder), root);
    GameObject* textChild = CreateChildObject(qorvax::StringNew(names::kText), root);

    AddImage(root, resources.inputField, true, kDefaultSelectableColor);
    auto* field = root->AddComponent<InputField>();
    SetDefaultColorTransitionValues(field);

    auto* text = AddGraphic<Text>(textChild);
    text->set_text(qorvax::StringNew(""));
    text->set_supportRichText(false);
    SetDefaultTextValues(text);

    auto* prompt = AddGraphic<Text>(placeholder);
    prompt->set_text(qorvax::StringNew(names::kInputPrompt));
    prompt->set_fontStyle(FontStyle::Italic);
    Color promptColor = text->get_color();
    promptColor.a *= 0.5f;
    prompt->set_color(promptColor);

    for (GameObject* child : {placeholder, textChild})
    {
        RectTransform* rect = RectOf(child);
        Fill(rect);
        rect->set_offsetMin({10, 6});
        rect->set_offsetMax({-10, -7});
    }

    field->set_textView(text);
    field->set_placeholder(prompt);
    return root;
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::DefaultControlFactory);
