// The control factory's trees: unparented roots, layers handed down, the colour blocks of the
// selectables, every object's rectangle against the control's layout table, the sprites and
// wiring of the parts, the scroll views' turned bars, the placeholder's look, the toggle that is
// on from the start, the dropdown's inactive template (and its list opening), and a slider drawn on
// Mesa at one half. Trees are found by their object names, so a child under the wrong parent is
// missing.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Controls/DefaultControlFactory.h"
#include "Managed/TovraEngine.UI/Controls/Dropdown.h"
#include "Managed/TovraEngine.UI/Controls/ScrollRect.h"
#include "Managed/TovraEngine.UI/Controls/Scrollbar.h"
#include "Managed/TovraEngine.UI/Controls/Slider.h"
#include "Managed/TovraEngine.UI/Controls/Toggle.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/Graphics/Mask.h"
#include "Managed/TovraEngine.UI/Graphics/RawImage.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine.UI/InputField/InputField.h"
#include "Managed/TovraEngine.UI/Tests/MesaCanvasWorld.h"
#include "Managed/TovraEngine/Texture.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/UI/Canvas.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using Factory = ui::DefaultControlFactory;
using Builder = te::GameObject* (*)(ui::DefaultControlSprites);
using V2 = te::Vector2;

constexpr const char* kTemplateItem = "Template/Viewport/Content/Item";

struct NamedBuilder
{
    const char* root;
    Builder build;
};

const NamedBuilder kBuilders[] = {
    {"Panel", &Factory::CreatePanel},
    {"Button", &Factory::CreateButton},
    {"Text", &Factory::CreateText},
    {"Image", &Factory::CreateImage},
    {"Raw Image", &Factory::CreateRawImage},
    {"Slider", &Factory::CreateSlider},
    {"Scrollbar", &Factory::CreateScrollbar},
    {"Toggle", &Factory::CreateToggle},
    {"Input Field", &Factory::CreateInputField},
    {"Dropdown", &Factory::CreateDropdown},
    {"Scroll View", &Factory::CreateScrollView},
};

// One object of a built tree: its path below the root ("" for the root) and the rectangle values
// the layout table gives; values it leaves open are not checked.
struct ExpectedRect
{
    explicit ExpectedRect(const char* at) : path(at) {}
    ExpectedRect& Anchors(te::Vector2 min, te::Vector2 max)
    {
        anchorMin = min;
        anchorMax = max;
        return *this;
    }
    ExpectedRect& Pivot(te::Vector2 value)
    {
        pivot = value;
        return *this;
    }
    ExpectedRect& Position(te::Vector2 value)
    {
        anchoredPosition = value;
        return *this;
    }
    ExpectedRect& Size(te::Vector2 value)
    {
        sizeDelta = value;
        return *this;
    }
    ExpectedRect& Offsets(te::Vector2 min, te::Vector2 max)
    {
        offsetMin = min;
        offsetMax = max;
        return *this;
    }

    const char* path;
    std::optional<te::Vector2> anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, offsetMin, offsetMax;
};

// The object at a "/"-separated path of child names below the root; none when a step is missing.
te::GameObject* Find(te::GameObject* root, const std::string& path)
{
    te::Transform* at = root->get_transform();
    size_t start = 0;
    while (at != nullptr && start < path.size())
    {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        te::Transform* next = nullptr;
        for (int32_t i = 0; i < at->get_childCount() && next == nullptr; ++i)
            if (qorvax::StringToUTF8(at->GetChild(i)->get_name()) == name) next = at->GetChild(i);
        at = next;
        start = end + 1;
    }
    return at != nullptr ? at->get_gameObject() : nullptr;
}
template <class T> T* Part(te::GameObject* root, const std::string& path)
{
    te::GameObject* go = Find(root, path);
    return go != nullptr ? go->GetComponent<T>() : nullptr;
}
te::RectTransform* RectAt(te::GameObject* root, const std::string& path)
{
    return Part<te::RectTransform>(root, path);
}

// The trees and sprites a case made, destroyed at its end (the world destroys only its own
// objects).
class BuiltTrees
{
public:
    te::GameObject* Keep(te::GameObject* root)
    {
        m_Roots.push_back(root);
        return root;
    }
    void KeepAsset(te::Object* asset) { m_Assets.push_back(asset); }
    void End()
    {
        // Latest first: a tree parented under an earlier one goes before its parent takes it along.
        for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
            if (::Object* native = ui_tests::UITestWorld::NativeOf(*it))
                DestroyObjectWithChecks(native, true);
        for (te::Object* asset : m_Assets)
            if (::Object* native = ui_tests::UITestWorld::NativeOf(asset)) ::Object::DeleteObjectNow(native);
    }

private:
    std::vector<te::GameObject*> m_Roots;
    std::vector<te::Object*> m_Assets;
};

class FactoryWorld : public ui_tests::UITestWorld
{
protected:
    void SetUp() override
    {
        UITestWorld::SetUp();
        auto* sheet = qorvax::New<te::Texture2D>(8, 8, te::TextureFormat::RGBA32, false);
        m_Built.KeepAsset(sheet);
        te::Sprite** slots[] = {&m_Sprites.standard, &m_Sprites.background, &m_Sprites.inputField,
                                &m_Sprites.knob,     &m_Sprites.checkmark,  &m_Sprites.dropdown,
                                &m_Sprites.mask};
        for (te::Sprite** slot : slots)
        {
            te::Rect rect{};
            rect.ctor(0, 0, 8, 8);
            *slot = te::Sprite::Create(sheet, rect, te::Vector2{0.5f, 0.5f});
            m_Built.KeepAsset(*slot);
        }
    }
    void TearDown() override
    {
        m_Built.End();
        UITestWorld::TearDown();
    }
    te::GameObject* Build(Builder build) { return m_Built.Keep(build(m_Sprites)); }
    static void ExpectRects(te::GameObject* root, const std::vector<ExpectedRect>& table)
    {
        for (const ExpectedRect& row : table)
        {
            te::RectTransform* rect = RectAt(root, row.path);
            ASSERT_NE(rect, nullptr) << "no object at \"" << row.path << "\"";
            const auto check = [&](const char* what, const std::optional<te::Vector2>& want, te::Vector2 got)
            {
                if (!want) return;
                EXPECT_NEAR(got.x, want->x, 1e-4f) << row.path << " " << what << ".x";
                EXPECT_NEAR(got.y, want->y, 1e-4f) << row.path << " " << what << ".y";
            };
            check("anchorMin", row.anchorMin, rect->get_anchorMin());
            check("anchorMax", row.anchorMax, rect->get_anchorMax());
            check("pivot", row.pivot, rect->get_pivot());
            check("anchoredPosition", row.anchoredPosition, rect->get_anchoredPosition());
            check("sizeDelta", row.sizeDelta, rect->get_sizeDelta());
            check("offsetMin", row.offsetMin, rect->get_offsetMin());
            check("offsetMax", row.offsetMax, rect->get_offsetMax());
        }
    }
    static bool SameColor(te::Color a, te::Color b)
    {
        return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
               std::abs(a.a - b.a) < 1e-4f;
    }

    ui::DefaultControlSprites m_Sprites{};
    BuiltTrees m_Built;
};

std::vector<te::GameObject*> TreeOf(te::GameObject* root)
{
    std::vector<te::GameObject*> all{root};
    for (size_t i = 0; i < all.size(); ++i)
    {
        te::Transform* t = all[i]->get_transform();
        for (int32_t c = 0; c < t->get_childCount(); ++c)
            all.push_back(t->GetChild(c)->get_gameObject());
    }
    return all;
}

TEST_F(FactoryWorld, EveryBuilderReturnsAnUnparentedRootNamedAfterItsControl)
{
    for (const NamedBuilder& entry : kBuilders)
    {
        te::GameObject* root = Build(entry.build);
        EXPECT_EQ(qorvax::StringToUTF8(root->get_name()), entry.root);
        EXPECT_TRUE(te::Object::op_Equality(root->get_transform()->get_parent(), nullptr)) << entry.root;
        for (te::GameObject* go : TreeOf(root))
        {
            EXPECT_NE(go->GetComponent<te::RectTransform>(), nullptr)
                << entry.root << ": " << qorvax::StringToUTF8(go->get_name());
            // Every graphic can draw: its canvas renderer stands beside it.
            if (go->GetComponent<ui::Graphic>() != nullptr)
            {
                EXPECT_NE(go->GetComponent<te::CanvasRenderer>(), nullptr)
                    << entry.root << ": " << qorvax::StringToUTF8(go->get_name());
            }
        }
    }
}

// A tree parented under an object on layer 5 moves to that layer down to its grandchildren, and a
// child made under it later takes the layer too; without a parent nothing changes.
TEST_F(FactoryWorld, ChildrenTakeTheLayerOfTheirParent)
{
    te::GameObject* holder = Build(
        [](ui::DefaultControlSprites) {
            return Factory::CreateElementRoot(qorvax::StringNew("Holder"), {10, 10});
        });
    holder->set_layer(5);
    for (const NamedBuilder& entry : kBuilders)
    {
        te::GameObject* root = Build(entry.build);
        for (te::GameObject* go : TreeOf(root))
            EXPECT_EQ(go->get_layer(), 0) << entry.root;
        Factory::SetParentAndAlign(root, holder);
        EXPECT_TRUE(te::Object::op_Equality(root->get_transform()->get_parent(), holder->get_transform()));
        for (te::GameObject* go : TreeOf(root))
            EXPECT_EQ(go->get_layer(), 5) << entry.root << ": " << qorvax::StringToUTF8(go->get_name());
        te::GameObject* later = Factory::CreateChildObject(qorvax::StringNew("Later"), root);
        EXPECT_EQ(later->get_layer(), 5) << entry.root;
        EXPECT_TRUE(te::Object::op_Equality(later->get_transform()->get_parent(), root->get_transform()));
    }
    te::GameObject* lone = Factory::CreateChildObject(qorvax::StringNew("Lone"), nullptr);
    m_Built.Keep(lone);
    EXPECT_TRUE(te::Object::op_Equality(lone->get_transform()->get_parent(), nullptr));
    EXPECT_EQ(lone->get_layer(), 0);
}

// Parenting keeps the child's local placement, not its world position.
TEST_F(FactoryWorld, SetParentAndAlignKeepsTheLocalPlacement)
{
    te::GameObject* parent = Build(&Factory::CreatePanel);
    parent->get_transform()->set_localPosition({40, 30, 0});
    te::GameObject* child = Build(&Factory::CreateButton);
    Factory::SetParentAndAlign(child, parent);
    const te::Vector3 local = child->get_transform()->get_localPosition();
    EXPECT_EQ(local.x, 0);
    EXPECT_EQ(local.y, 0);
    const te::Vector3 world = child->get_transform()->get_position();
    EXPECT_EQ(world.x, 40);
    EXPECT_EQ(world.y, 30);
}

// Each selectable the factory makes is grey when highlighted, pressed or disabled, keeps its normal
// colour, and tints the graphic its layout names.
TEST_F(FactoryWorld, SelectablesGetTheDefaultColourTransition)
{
    struct Case
    {
        Builder build;
        const char* tinted;
    };
    const Case cases[] = {
        {&Factory::CreateButton, ""},
        {&Factory::CreateToggle, "Background"},
        {&Factory::CreateSlider, "Handle Slide Area/Handle"},
        {&Factory::CreateScrollbar, "Sliding Area/Handle"},
        {&Factory::CreateInputField, ""},
        {&Factory::CreateDropdown, ""},
    };
    for (const Case& c : cases)
    {
        te::GameObject* root = Build(c.build);
        const std::string name = qorvax::StringToUTF8(root->get_name());
        auto* selectable = root->GetComponent<ui::Selectable>();
        ASSERT_NE(selectable, nullptr) << name;
        const ui::SelectableColors colors = selectable->get_colors();
        EXPECT_TRUE(SameColor(colors.m_NormalColor, {1, 1, 1, 1})) << name;
        EXPECT_TRUE(SameColor(colors.m_HighlightedColor, {0.882f, 0.882f, 0.882f, 1})) << name;
        EXPECT_TRUE(SameColor(colors.m_PressedColor, {0.698f, 0.698f, 0.698f, 1})) << name;
        EXPECT_TRUE(SameColor(colors.m_DisabledColor, {0.521f, 0.521f, 0.521f, 1})) << name;
        EXPECT_TRUE(
            te::Object::op_Equality(selectable->get_targetGraphic(), Part<ui::Graphic>(root, c.tinted)))
            << name;
    }
}

// Which sprite of the record each image shows, whether it is sliced and its colour.
TEST_F(FactoryWorld, ImagesShowTheirSpritesSlicedWhereTheyStretch)
{
    const te::Color white{1, 1, 1, 1};
    const te::Color panel{1, 1, 1, 0.392f};
    struct Case
    {
        Builder build;
        std::string path;
        te::Sprite* ui::DefaultControlSprites::*sprite;
        bool sliced;
        te::Color color;
    };
    using S = ui::DefaultControlSprites;
    const Case cases[] = {
        {&Factory::CreatePanel, "", &S::background, true, panel},
        {&Factory::CreateButton, "", &S::standard, true, white},
        {&Factory::CreateSlider, "Background", &S::background, true, white},
        {&Factory::CreateSlider, "Fill Area/Fill", &S::standard, true, white},
        {&Factory::CreateSlider, "Handle Slide Area/Handle", &S::knob, false, white},
        {&Factory::CreateScrollbar, "", &S::background, true, white},
        {&Factory::CreateScrollbar, "Sliding Area/Handle", &S::standard, true, white},
        {&Factory::CreateToggle, "Background", &S::standard, true, white},
        {&Factory::CreateToggle, "Background/Checkmark", &S::checkmark, false, white},
        {&Factory::CreateInputField, "", &S::inputField, true, white},
        {&Factory::CreateScrollView, "", &S::background, true, panel},
        {&Factory::CreateScrollView, "Viewport", &S::mask, true, white},
        {&Factory::CreateDropdown, "", &S::standard, true, white},
        {&Factory::CreateDropdown, "Arrow", &S::dropdown, false, white},
        {&Factory::CreateDropdown, "Template", &S::standard, true, white},
        {&Factory::CreateDropdown, "Template/Viewport", &S::mask, true, white},
        {&Factory::CreateDropdown, kTemplateItem + std::string("/Item Checkmark"), &S::checkmark, false,
         white},
        {&Factory::CreateDropdown,
         kTemplateItem + std::string("/Item Background"),
         nullptr,
         false,
         {245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1}},
    };
    for (const Case& c : cases)
    {
        te::GameObject* root = Build(c.build);
        const std::string where = qorvax::StringToUTF8(root->get_name()) + " \"" + c.path + "\"";
        auto* image = Part<ui::Image>(root, c.path);
        ASSERT_NE(image, nullptr) << where;
        te::Sprite* sprite = c.sprite != nullptr ? m_Sprites.*c.sprite : nullptr;
        EXPECT_TRUE(te::Object::op_Equality(image->get_sprite(), sprite)) << where;
        EXPECT_EQ(image->get_type(), c.sliced ? ui::ImageType::Sliced : ui::ImageType::Simple) << where;
        EXPECT_TRUE(SameColor(image->get_color(), c.color)) << where;
    }
    te::GameObject* image = Build(&Factory::CreateImage);
    te::GameObject* raw = Build(&Factory::CreateRawImage);
    EXPECT_NE(image->GetComponent<ui::Image>(), nullptr);
    EXPECT_NE(raw->GetComponent<ui::RawImage>(), nullptr);
    for (te::GameObject* root : {image, raw})
        ExpectRects(root, {ExpectedRect("").Size(V2{100, 100})});
}

TEST_F(FactoryWorld, TextsCarryTheTextColour)
{
    const te::Color grey{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
    struct Case
    {
        Builder build;
        std::string path;
        const char* text;
        te::TextAnchor alignment;
    };
    const Case cases[] = {
        {&Factory::CreateButton, "Text", "Button", te::TextAnchor::MiddleCenter},
        {&Factory::CreateToggle, "Label", "Toggle", te::TextAnchor::UpperLeft},
        {&Factory::CreateInputField, "Text", "", te::TextAnchor::UpperLeft},
        {&Factory::CreateDropdown, "Label", "First option", te::TextAnchor::MiddleLeft},
        {&Factory::CreateDropdown, kTemplateItem + std::string("/Item Label"), "First option",
         te::TextAnchor::MiddleLeft},
    };
    for (const Case& c : cases)
    {
        te::GameObject* root = Build(c.build);
        auto* text = Part<ui::Text>(root, c.path);
        ASSERT_NE(text, nullptr) << c.path;
        EXPECT_EQ(qorvax::StringToUTF8(text->get_text()), c.text);
        EXPECT_EQ(text->get_alignment(), c.alignment) << c.path;
        EXPECT_TRUE(SameColor(text->get_color(), grey)) << c.path;
    }
    te::GameObject* sample = Build(&Factory::CreateText);
    auto* text = sample->GetComponent<ui::Text>();
    EXPECT_FALSE(qorvax::StringToUTF8(text->get_text()).empty());
    EXPECT_TRUE(SameColor(text->get_color(), grey));
    ExpectRects(sample, {ExpectedRect("").Size(V2{160, 30})});
    ExpectRects(Build(&Factory::CreateButton),
                {ExpectedRect("").Size(V2{160, 30}),
                 ExpectedRect("Text").Anchors(V2{0, 0}, V2{1, 1}).Size(V2{0, 0})});
}

// The panel fills whatever it is parented to.
TEST_F(FactoryWorld, APanelFillsItsParent)
{
    te::GameObject* holder = Build(
        [](ui::DefaultControlSprites) {
            return Factory::CreateElementRoot(qorvax::StringNew("Holder"), {90, 70});
        });
    te::GameObject* panel = Build(&Factory::CreatePanel);
    ExpectRects(panel, {ExpectedRect("").Anchors(V2{0, 0}, V2{1, 1}).Position(V2{0, 0}).Size(V2{0, 0})});
    Factory::SetParentAndAlign(panel, holder);
    const te::Rect rect = panel->GetComponent<te::RectTransform>()->get_rect();
    EXPECT_EQ(rect.get_width(), 90);
    EXPECT_EQ(rect.get_height(), 70);
}

// The slider starts at 0: the fill is anchored to nothing of its area's width and the handle sits
// at the area's left end.
TEST_F(FactoryWorld, SliderTreeFollowsItsLayout)
{
    te::GameObject* root = Build(&Factory::CreateSlider);
    ExpectRects(root,
                {
                    ExpectedRect("").Size(V2{160, 20}),
                    ExpectedRect("Background").Anchors(V2{0, 0.25f}, V2{1, 0.75f}).Size(V2{0, 0}),
                    ExpectedRect("Fill Area")
                        .Anchors(V2{0, 0.25f}, V2{1, 0.75f})
                        .Position(V2{-5, 0})
                        .Size(V2{-20, 0}),
                    ExpectedRect("Fill Area/Fill").Anchors(V2{0, 0}, V2{0, 1}).Size(V2{10, 0}),
                    ExpectedRect("Handle Slide Area").Anchors(V2{0, 0}, V2{1, 1}).Size(V2{-20, 0}),
                    ExpectedRect("Handle Slide Area/Handle").Anchors(V2{0, 0}, V2{0, 1}).Size(V2{20, 0}),
                });
    auto* slider = root->GetComponent<ui::Slider>();
    EXPECT_TRUE(te::Object::op_Equality(slider->get_fillRect(), RectAt(root, "Fill Area/Fill")));
    EXPECT_TRUE(te::Object::op_Equality(slider->get_handleRect(), RectAt(root, "Handle Slide Area/Handle")));
    EXPECT_EQ(slider->get_direction(), ui::SliderDirection::LeftToRight);
    EXPECT_EQ(slider->get_value(), 0);
}

TEST_F(FactoryWorld, ScrollbarTreeFollowsItsLayout)
{
    te::GameObject* root = Build(&Factory::CreateScrollbar);
    ExpectRects(root, {
                          ExpectedRect("").Size(V2{160, 20}),
                          ExpectedRect("Sliding Area").Anchors(V2{0, 0}, V2{1, 1}).Size(V2{-20, -20}),
                          ExpectedRect("Sliding Area/Handle").Anchors(V2{0, 0}, V2{0.2f, 1}).Size(V2{20, 20}),
                      });
    auto* bar = root->GetComponent<ui::Scrollbar>();
    EXPECT_TRUE(te::Object::op_Equality(bar->get_handleRect(), RectAt(root, "Sliding Area/Handle")));
    EXPECT_EQ(bar->get_direction(), ui::ScrollbarDirection::LeftToRight);
}

// On from the start: the value-changed event went out while the toggle was built, with nobody yet
// listening, and left its argument (true) behind; a later set to on sends nothing.
TEST_F(FactoryWorld, ToggleTreeIsOnWithItsCheckmarkAndLabel)
{
    te::GameObject* root = Build(&Factory::CreateToggle);
    ExpectRects(
        root,
        {
            ExpectedRect("").Size(V2{160, 20}),
            ExpectedRect("Background").Anchors(V2{0, 1}, V2{0, 1}).Position(V2{10, -10}).Size(V2{20, 20}),
            ExpectedRect("Background/Checkmark")
                .Anchors(V2{0.5f, 0.5f}, V2{0.5f, 0.5f})
                .Position(V2{0, 0})
                .Size(V2{20, 20}),
            ExpectedRect("Label").Anchors(V2{0, 0}, V2{1, 1}).Offsets(V2{23, 1}, V2{-5, -2}),
        });
    auto* toggle = root->GetComponent<ui::Toggle>();
    EXPECT_TRUE(toggle->get_isOn());
    EXPECT_TRUE(te::Object::op_Equality(toggle->m_CheckMark, Part<ui::Image>(root, "Background/Checkmark")));
    qorvax::Object* sent = toggle->m_OnValueChanged->m_InvokeArray->Data()[0];
    ASSERT_NE(sent, nullptr) << "the event was never sent";
    EXPECT_TRUE(qorvax::UnboxValue<bool>(sent));

    // A fresh event holds no argument: the one left above came from the build.
    auto* fresh = qorvax::New<ui::ToggleEvent>();
    EXPECT_EQ(fresh->m_InvokeArray->Data()[0], nullptr);
}

TEST_F(FactoryWorld, InputFieldTreeShowsAnItalicHalfOpaquePrompt)
{
    te::GameObject* root = Build(&Factory::CreateInputField);
    ExpectRects(root,
                {
                    ExpectedRect("").Size(V2{160, 30}),
                    ExpectedRect("Placeholder").Anchors(V2{0, 0}, V2{1, 1}).Offsets(V2{10, 6}, V2{-10, -7}),
                    ExpectedRect("Text").Anchors(V2{0, 0}, V2{1, 1}).Offsets(V2{10, 6}, V2{-10, -7}),
                });
    // The placeholder is made first, so it draws under the typed text.
    EXPECT_EQ(qorvax::StringToUTF8(root->get_transform()->GetChild(0)->get_name()), "Placeholder");
    auto* field = root->GetComponent<ui::InputField>();
    auto* text = Part<ui::Text>(root, "Text");
    auto* prompt = Part<ui::Text>(root, "Placeholder");
    EXPECT_TRUE(te::Object::op_Equality(field->get_textView(), text));
    EXPECT_TRUE(te::Object::op_Equality(field->get_placeholder(), prompt));
    EXPECT_FALSE(text->get_supportRichText());
    EXPECT_EQ(text->get_fontStyle(), te::FontStyle::Normal);
    EXPECT_EQ(prompt->get_fontStyle(), te::FontStyle::Italic);
    EXPECT_FALSE(qorvax::StringToUTF8(prompt->get_text()).empty());
    te::Color halfText = text->get_color();
    halfText.a *= 0.5f;
    EXPECT_TRUE(SameColor(prompt->get_color(), halfText));
}

// The vertical bar is turned to run bottom to top along the right edge (its handle's anchors run up
// the bar) and the horizontal one lies along the bottom; both are the view's, auto-hidden with the
// viewport expanding over them.
TEST_F(FactoryWorld, ScrollViewTreeHoldsAViewportAndTwoBars)
{
    te::GameObject* root = Build(&Factory::CreateScrollView);
    ExpectRects(
        root,
        {
            ExpectedRect("").Size(V2{200, 200}),
            ExpectedRect("Viewport").Anchors(V2{0, 0}, V2{1, 1}).Pivot(V2{0, 1}).Size(V2{0, 0}),
            ExpectedRect("Viewport/Content").Anchors(V2{0, 1}, V2{1, 1}).Pivot(V2{0, 1}).Size(V2{0, 300}),
            ExpectedRect("Scrollbar Horizontal").Anchors(V2{0, 0}, V2{1, 0}).Pivot(V2{0, 0}).Size(V2{0, 20}),
            ExpectedRect("Scrollbar Vertical").Anchors(V2{1, 0}, V2{1, 1}).Pivot(V2{1, 1}).Size(V2{20, 0}),
            ExpectedRect("Scrollbar Vertical/Sliding Area").Anchors(V2{0, 0}, V2{1, 1}).Size(V2{-20, -20}),
        });
    auto* vertical = Part<ui::Scrollbar>(root, "Scrollbar Vertical");
    auto* horizontal = Part<ui::Scrollbar>(root, "Scrollbar Horizontal");
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_EQ(vertical->get_direction(), ui::ScrollbarDirection::BottomToTop);
    EXPECT_EQ(horizontal->get_direction(), ui::ScrollbarDirection::LeftToRight);
    const te::Vector2 verticalHandleMax =
        RectAt(root, "Scrollbar Vertical/Sliding Area/Handle")->get_anchorMax();
    EXPECT_EQ(verticalHandleMax.x, 1);
    EXPECT_LT(verticalHandleMax.y, 1);
    const te::Vector2 horizontalHandleMax =
        RectAt(root, "Scrollbar Horizontal/Sliding Area/Handle")->get_anchorMax();
    EXPECT_LT(horizontalHandleMax.x, 1);
    EXPECT_EQ(horizontalHandleMax.y, 1);

    auto* scroll = root->GetComponent<ui::ScrollRect>();
    EXPECT_TRUE(te::Object::op_Equality(scroll->get_content(), RectAt(root, "Viewport/Content")));
    EXPECT_TRUE(te::Object::op_Equality(scroll->get_viewport(), RectAt(root, "Viewport")));
    EXPECT_TRUE(te::Object::op_Equality(scroll->get_horizontalScrollbar(), horizontal));
    EXPECT_TRUE(te::Object::op_Equality(scroll->get_verticalScrollbar(), vertical));
    EXPECT_EQ(scroll->get_horizontalScrollbarVisibility(),
              ui::ScrollbarVisibility::AutoHideAndExpandViewport);
    EXPECT_EQ(scroll->get_verticalScrollbarVisibility(), ui::ScrollbarVisibility::AutoHideAndExpandViewport);
    EXPECT_EQ(scroll->get_horizontalScrollbarSpacing(), -3);
    EXPECT_EQ(scroll->get_verticalScrollbarSpacing(), -3);
    auto* mask = Part<ui::Mask>(root, "Viewport");
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->get_showMaskGraphic());
    EXPECT_TRUE(te::Object::op_Equality(mask->get_graphic(), Part<ui::Image>(root, "Viewport")));
}

// The dropdown's list template waits inactive below the caption; its bar runs bottom to top up
// the right edge, and its one item is an on toggle with the first sample option.
TEST_F(FactoryWorld, DropdownTreeHoldsAnInactiveTemplate)
{
    te::GameObject* root = Build(&Factory::CreateDropdown);
    const std::string item = kTemplateItem;
    ExpectRects(
        root,
        {
            ExpectedRect("").Size(V2{160, 30}),
            ExpectedRect("Label").Anchors(V2{0, 0}, V2{1, 1}).Offsets(V2{10, 6}, V2{-25, -7}),
            ExpectedRect("Arrow").Anchors(V2{1, 0.5f}, V2{1, 0.5f}).Position(V2{-15, 0}).Size(V2{20, 20}),
            ExpectedRect("Template")
                .Anchors(V2{0, 0}, V2{1, 0})
                .Pivot(V2{0.5f, 1})
                .Position(V2{0, 2})
                .Size(V2{0, 150}),
            ExpectedRect("Template/Viewport").Anchors(V2{0, 0}, V2{1, 1}).Pivot(V2{0, 1}).Size(V2{-18, 0}),
            ExpectedRect("Template/Viewport/Content")
                .Anchors(V2{0, 1}, V2{1, 1})
                .Pivot(V2{0.5f, 1})
                .Position(V2{0, 0})
                .Size(V2{0, 28}),
            ExpectedRect(kTemplateItem).Anchors(V2{0, 0.5f}, V2{1, 0.5f}).Size(V2{0, 20}),
            ExpectedRect((item + "/Item Background").c_str()).Anchors(V2{0, 0}, V2{1, 1}).Size(V2{0, 0}),
            ExpectedRect((item + "/Item Checkmark").c_str())
                .Anchors(V2{0, 0.5f}, V2{0, 0.5f})
                .Position(V2{10, 0})
                .Size(V2{20, 20}),
            ExpectedRect((item + "/Item Label").c_str())
                .Anchors(V2{0, 0}, V2{1, 1})
                .Offsets(V2{20, 1}, V2{-10, -2}),
            ExpectedRect("Template/Scrollbar").Anchors(V2{1, 0}, V2{1, 1}).Pivot(V2{1, 1}).Size(V2{20, 0}),
        });
    te::GameObject* templateObject = Find(root, "Template");
    EXPECT_FALSE(templateObject->get_activeSelf());
    EXPECT_TRUE(root->get_activeSelf());

    auto* bar = Part<ui::Scrollbar>(root, "Template/Scrollbar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->get_direction(), ui::ScrollbarDirection::BottomToTop);
    const te::Vector2 handleMax = RectAt(root, "Template/Scrollbar/Sliding Area/Handle")->get_anchorMax();
    EXPECT_EQ(handleMax.x, 1) << "the handle runs up the bar";
    auto* scroll = templateObject->GetComponent<ui::ScrollRect>();
    EXPECT_TRUE(te::Object::op_Equality(scroll->get_content(), RectAt(root, "Template/Viewport/Content")));
    EXPECT_TRUE(te::Object::op_Equality(scroll->get_viewport(), RectAt(root, "Template/Viewport")));
    EXPECT_TRUE(te::Object::op_Equality(scroll->get_verticalScrollbar(), bar));
    EXPECT_FALSE(scroll->get_horizontal());
    EXPECT_EQ(scroll->get_movementType(), ui::MovementType::Clamped);
    EXPECT_EQ(scroll->get_verticalScrollbarVisibility(), ui::ScrollbarVisibility::AutoHideAndExpandViewport);
    EXPECT_EQ(scroll->get_verticalScrollbarSpacing(), -3);
    EXPECT_FALSE(Part<ui::Mask>(root, "Template/Viewport")->get_showMaskGraphic());

    auto* itemToggle = Part<ui::Toggle>(root, kTemplateItem);
    ASSERT_NE(itemToggle, nullptr);
    EXPECT_TRUE(itemToggle->get_isOn());
    EXPECT_TRUE(te::Object::op_Equality(itemToggle->get_targetGraphic(),
                                        Part<ui::Image>(root, item + "/Item Background")));
    EXPECT_TRUE(
        te::Object::op_Equality(itemToggle->m_CheckMark, Part<ui::Image>(root, item + "/Item Checkmark")));

    auto* dropdown = root->GetComponent<ui::Dropdown>();
    EXPECT_TRUE(te::Object::op_Equality(dropdown->get_template(), RectAt(root, "Template")));
    EXPECT_TRUE(te::Object::op_Equality(dropdown->get_captionText(), Part<ui::Text>(root, "Label")));
    EXPECT_TRUE(
        te::Object::op_Equality(dropdown->get_itemText(), Part<ui::Text>(root, item + "/Item Label")));
    EXPECT_TRUE(te::Object::op_Equality(dropdown->get_targetGraphic(), root->GetComponent<ui::Image>()));
    EXPECT_EQ(dropdown->get_value(), 0);
    std::vector<std::string> options;
    for (int32_t i = 0; i < dropdown->get_options()->get_Count(); ++i)
        options.push_back(qorvax::StringToUTF8(dropdown->get_options()->get_Item(i)->get_text()));
    ASSERT_EQ(options.size(), 3u);
    EXPECT_NE(options[0], options[1]);
    EXPECT_NE(options[1], options[2]);
    EXPECT_NE(options[0], options[2]);
    EXPECT_EQ(qorvax::StringToUTF8(Part<ui::Text>(root, "Label")->get_text()), options[0]);
}

// Under a canvas the built dropdown opens as it is: its template passes every check and the list
// shows one item per option, the first one on.
TEST_F(FactoryWorld, ABuiltDropdownOpensItsList)
{
    Tovra::GameObject& canvas = NewUIObject("Canvas");
    static_cast<UI::Canvas&>(AddEngineComponent(canvas, UI::Canvas::kClassID)).SetEnabled(false);
    AddScript<ui::EventSystem>(NewGameObject("System"));
    // Under the world's canvas, the dropdown and the list it opened go with the canvas.
    te::GameObject* root = Factory::CreateDropdown(m_Sprites);
    Factory::SetParentAndAlign(root, Managed<te::GameObject>(canvas));
    auto* dropdown = root->GetComponent<ui::Dropdown>();
    TakeLog();
    dropdown->Open();
    EXPECT_TRUE(TakeLog().empty());
    ASSERT_TRUE(te::Object::op_Inequality(dropdown->m_List, nullptr));
    // The list takes the template's place beside it (and so goes with the dropdown).
    ASSERT_EQ(root->get_transform()->get_childCount(), 4);
    EXPECT_TRUE(
        te::Object::op_Equality(root->get_transform()->GetChild(3)->get_gameObject(), dropdown->m_List));
    ASSERT_EQ(dropdown->m_Items->get_Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(dropdown->m_Items->get_Item(i)->get_toggle()->get_isOn(), i == 0) << i;
}

class FactoryOnMesa : public ui_tests::MesaCanvasWorld
{
protected:
    void SetUp() override { MesaCanvasWorld::SetUp(); }
    void TearDown() override
    {
        m_Built.End();
        MesaCanvasWorld::TearDown();
    }
    void ExpectPixel(int x, int y, std::array<int, 3> rgb, const char* what)
    {
        const std::array<int, 3> got = PixelAt(x, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], rgb[c], 2) << what << " at " << x << "," << y;
    }

    BuiltTrees m_Built;
};

// A slider built without sprites (every image white, tinted here) and centred on the 160 x 120
// screen spans x 0 to 160 and y 50 to 70 in screen pixels: its track is the middle half, y 55 to
// 65. At 0.5 the fill covers half the fill area (10 to 150 less the fill's 10) and reaches half a
// fill beyond, so x 0 to 80; the 20-wide handle, half transparent, is centred on the handle area's
// middle, x 70 to 90, over the slider's whole height.
TEST_F(FactoryOnMesa, ASliderAtOneHalfFillsHalfItsTrack)
{
    te::GameObject* root = m_Built.Keep(ui::DefaultControlFactory::CreateSlider(ui::DefaultControlSprites{}));
    ui::DefaultControlFactory::SetParentAndAlign(root, Managed<te::GameObject>(*m_Root));
    Part<ui::Image>(root, "Background")->set_color({0, 0, 1, 1});
    Part<ui::Image>(root, "Fill Area/Fill")->set_color({1, 0, 0, 1});
    Part<ui::Image>(root, "Handle Slide Area/Handle")->set_color({0, 1, 0, 0.5f});
    root->GetComponent<ui::Slider>()->set_value(0.5f);
    DrawnFrame(ColorRGBAf(0, 0, 0, 1));

    const int track = 60;
    for (int x : {1, 35, 69})
        ExpectPixel(x, track, {255, 0, 0}, "fill");
    for (int x : {70, 79})
        ExpectPixel(x, track, {128, 128, 0}, "handle over the fill");
    for (int x : {80, 89})
        ExpectPixel(x, track, {0, 128, 128}, "handle over the track");
    for (int x : {90, 158})
        ExpectPixel(x, track, {0, 0, 255}, "track beyond the fill");
    ExpectPixel(80, 52, {0, 128, 0}, "handle below the track");
    ExpectPixel(80, 68, {0, 128, 0}, "handle above the track");
    ExpectPixel(40, 52, {0, 0, 0}, "below the track");
    ExpectPixel(80, 71, {0, 0, 0}, "above the slider");
}
} // namespace
