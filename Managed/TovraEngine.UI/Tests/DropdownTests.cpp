// Dropdowns over an overlay canvas drawn on Mesa, driven by real taps through the standalone input
// module: the value and option rules and the caption, the shown list's size, rows, names,
// navigation and sorting, its mirroring near the canvas edges, the blocker, item choice, the fades
// and the delayed destruction on real time, and the template's five faults.
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/Controls/Dropdown.h"
#include "Managed/TovraEngine.UI/EventSystem/EventExecutor.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/EventSystem/GraphicRaycaster.h"
#include "Managed/TovraEngine.UI/EventSystem/StandaloneInputModule.h"
#include "Managed/TovraEngine.UI/Tests/CanvasInputWorld.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

std::vector<int32_t>& ValuesSent()
{
    static std::vector<int32_t> sent;
    return sent;
}

class DropdownValueListener : public te::QorvaxBehaviour
{
public:
    void Changed(int32_t value) { ValuesSent().push_back(value); }
    QORVAX_CLASS(DropdownValueListener, te::QorvaxBehaviour, "UITests.dll", "UITests", "DropdownValueListener")
    {
        c.Method("Changed", &DropdownValueListener::Changed);
    }
};
const ui_tests::UITestClass kDropdownValueListener{&qorvax::ClassOf<DropdownValueListener>};

std::vector<int32_t> TakeSentValues()
{
    std::vector<int32_t> sent;
    sent.swap(ValuesSent());
    return sent;
}

// A rectangle's placement in its parent.
struct Placement
{
    te::Vector2 anchorMin;
    te::Vector2 anchorMax;
    te::Vector2 pivot;
    te::Vector2 position;
    te::Vector2 size;
};

struct DropdownWorld : ui_tests::CanvasInputWorld
{
    Tovra::GameObject* canvas = nullptr;
    ui::EventSystem* system = nullptr;
    ui::Dropdown* dropdown = nullptr;
    te::RectTransform* listTemplate = nullptr;
    ui::Toggle* itemToggle = nullptr;
    ui::Text* caption = nullptr;
    ::Texture2D* m_Texture = nullptr;

    void SetUp() override
    {
        InputTestWorld::SetUp();
        SKIP_WITHOUT_MESA_DEVICE(StartCanvasDevice());
        ValuesSent().clear();
        canvas = &NewUIObject("Canvas");
        static_cast<UI::Canvas&>(AddEngineComponent(*canvas, UI::Canvas::kClassID)).SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
        AddScript<ui::GraphicRaycaster>(*canvas);
        Tovra::GameObject& systemObject = NewGameObject("System");
        system = AddScript<ui::EventSystem>(systemObject);
        AddScript<ui::StandaloneInputModule>(systemObject);
        Step();
    }
    void TearDown() override
    {
        if (m_Texture != nullptr) Object::DeleteObjectNow(m_Texture);
        ValuesSent().clear();
        InputTestWorld::TearDown();
        StopCanvasDevice();
    }

    static te::RectTransform* RectOf(Tovra::GameObject& go) { return Managed<te::RectTransform>(*go.QueryTransform()); }
    Tovra::GameObject& Placed(const char* name, Tovra::GameObject& parent, const Placement& p)
    {
        Tovra::GameObject& go = NewUIObject(name, &parent);
        te::RectTransform* rect = RectOf(go);
        rect->set_anchorMin(p.anchorMin);
        rect->set_anchorMax(p.anchorMax);
        rect->set_pivot(p.pivot);
        rect->set_anchoredPosition(p.position);
        rect->set_sizeDelta(p.size);
        return go;
    }
    template <class G> G* Graphic(Tovra::GameObject& go)
    {
        AddEngineComponent(go, UI::CanvasRenderer::kClassID);
        return AddScript<G>(go);
    }
    // A sprite over the whole of a 4 x 4 texture.
    te::Sprite* NewSprite()
    {
        m_Texture = static_cast<::Texture2D*>(Object::Produce(::Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_TRUE(m_Texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, nullptr));
        m_Texture->Apply(false, false);
        te::Rect rect{};
        rect.ctor(0, 0, 4, 4);
        return te::Sprite::Create(Managed<te::Texture2D>(*m_Texture), rect, te::Vector2{0.5f, 0.5f}, 100, 0,
                                  te::SpriteMeshType::FullRect, te::Vector4{0, 0, 0, 0});
    }
    static te::GameObject* ManagedObject(Tovra::GameObject& go) { return ManagedAs<te::GameObject>(go); }

    // What a broken template gets wrong.
    enum class Fault
    {
        None,
        NoTemplate,
        NoToggle,
        ToggleOnTheTemplate,
        ContentNotARectangle,
        TextOutsideTheItem,
        ImageOutsideTheItem,
    };

    // A 40 x 20 dropdown centred at screen point (x, y) with a caption, over a template of the
    // given height hanging 2 units below its left edge, 80 wide: a content strip at the template's
    // top holding one 20-unit item toggle with a label and an icon. The options are "A", "B", "C"
    // and the value `value`, stored as loading leaves them (awoken with its fields set), then
    // drawn once.
    void Build(float x, float y, float templateHeight = 300, int32_t value = 0, Fault fault = Fault::None)
    {
        Tovra::GameObject& go = Placed("Dropdown", *canvas, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {x, y}, {40, 20}});
        ManagedObject(go)->SetActive(false);
        Graphic<ui::Image>(go);
        dropdown = AddScript<ui::Dropdown>(go);
        caption = Graphic<ui::Text>(Placed("Label", go, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}));
        Tovra::GameObject& templ = Placed("Template", go, {{0, 0}, {0, 0}, {0, 1}, {0, -2}, {80, templateHeight}});
        ui::Image* templateImage = Graphic<ui::Image>(templ);
        Tovra::GameObject* content = nullptr;
        if (fault == Fault::ContentNotARectangle)
        {
            content = &NewGameObject("Content");
            static_cast<Transform*>(content->QueryTransform())->SetParent(static_cast<Transform*>(templ.QueryTransform()), false);
        }
        else
            content = &Placed("Content", templ, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 20}});
        Tovra::GameObject& item = Placed("Item", *content, {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 20}});
        Graphic<ui::Image>(item);
        if (fault == Fault::ToggleOnTheTemplate)
            itemToggle = AddScript<ui::Toggle>(templ);
        else if (fault != Fault::NoToggle)
            itemToggle = AddScript<ui::Toggle>(item);
        ui::Text* itemLabel = Graphic<ui::Text>(Placed("Item Label", item, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}));
        ui::Image* itemIcon = Graphic<ui::Image>(Placed("Item Icon", item, {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {10, 0}}));
        listTemplate = RectOf(templ);
        if (fault != Fault::NoTemplate) dropdown->m_Template = listTemplate;
        dropdown->m_CaptionText = caption;
        dropdown->m_ItemText = fault == Fault::TextOutsideTheItem ? caption : itemLabel;
        dropdown->m_ItemImage = fault == Fault::ImageOutsideTheItem ? templateImage : itemIcon;
        for (const char* text : {"A", "B", "C"})
            dropdown->get_options()->Add(qorvax::New<ui::DropdownOption>(qorvax::StringNew(text)));
        dropdown->m_Value = value;
        auto* listener = AddScript<DropdownValueListener>(NewGameObject("Listener"));
        dropdown->get_onValueChanged()->AddListener(te::Events::NewEventCallback<int32_t>(
            listener, qorvax::ClassOf<DropdownValueListener>()->GetMethod("Changed")));
        ManagedObject(go)->SetActive(true);
        dropdown->ShowCurrentOption();
        // Graphics take part in raycasts once their canvas has drawn them.
        Step();
    }

    std::string CaptionText() { return qorvax::StringToUTF8(caption->get_text()); }
    te::GameObject* List() { return dropdown->m_List; }
    bool ListExists() { return !te::Object::op_Equality(dropdown->m_List, nullptr); }
    // The list's rectangle in screen points: x min, y min, x max, y max.
    std::vector<float> ScreenBounds(te::Transform* transform)
    {
        auto* corners = qorvax::NewArray<te::Vector3>(4);
        qorvax::DownCast<te::RectTransform>(transform)->GetWorldCorners(corners);
        return {corners->Data()[0].x, corners->Data()[0].y, corners->Data()[2].x, corners->Data()[2].y};
    }
    std::vector<std::string> ErrorsLogged()
    {
        std::vector<std::string> errors;
        for (const std::string& entry : TakeLog())
            if (entry.rfind("0 ", 0) == 0) errors.push_back(entry.substr(2));
        return errors;
    }
};
using DropdownValues = DropdownWorld;

TEST_F(DropdownValues, SettingTheValueClampsIntoTheOptionsAndReportsOnlyChanges)
{
    Build(80, 60);
    EXPECT_EQ(CaptionText(), "A");
    dropdown->set_value(5);
    EXPECT_EQ(dropdown->get_value(), 2);
    EXPECT_EQ(TakeSentValues(), (std::vector<int32_t>{2})) << "one event with the clamped index";
    EXPECT_EQ(CaptionText(), "C");
    dropdown->set_value(2);
    EXPECT_TRUE(TakeSentValues().empty()) << "the current value sends nothing";
    dropdown->set_value(-4);
    EXPECT_EQ(TakeSentValues(), (std::vector<int32_t>{0}));
    EXPECT_EQ(CaptionText(), "A");

    dropdown->set_value(2);
    TakeSentValues();
    dropdown->RemoveAllOptions();
    EXPECT_EQ(dropdown->m_Value, 2) << "clearing the options keeps the stored index";
    EXPECT_EQ(CaptionText(), "") << "the empty option";
    dropdown->set_value(1);
    EXPECT_EQ(dropdown->m_Value, 2);
    EXPECT_TRUE(TakeSentValues().empty()) << "no options, nothing happens";
}

TEST_F(DropdownValues, TheCaptionShowsTheLastOptionForAStoredValueBeyondThemAndFollowsAppends)
{
    Build(80, 60, 300, 7);
    EXPECT_EQ(CaptionText(), "C");
    EXPECT_EQ(dropdown->get_value(), 7) << "showing clamps, storing does not";

    dropdown->RemoveAllOptions();
    auto* texts = qorvax::New<qorvax::List<qorvax::String*>>();
    texts->Add(qorvax::StringNew("Red"));
    texts->Add(qorvax::StringNew("Green"));
    dropdown->AppendOptions(texts);
    EXPECT_EQ(CaptionText(), "Green");
    auto* more = qorvax::New<qorvax::List<ui::DropdownOption*>>();
    more->Add(qorvax::New<ui::DropdownOption>());
    dropdown->AppendOptions(more);
    EXPECT_EQ(CaptionText(), "") << "an option without text";
    dropdown->AppendOptions(dropdown->get_options());
    EXPECT_EQ(dropdown->get_options()->get_Count(), 6) << "a list appended to itself doubles";
    EXPECT_TRUE(TakeSentValues().empty()) << "appending never reports";
    EXPECT_EQ(dropdown->get_value(), 7);
}

TEST_F(DropdownValues, EnsureComponentKeepsALiveComponentAndAddsAMissingOne)
{
    Build(80, 60);
    te::GameObject* templateObject = listTemplate->get_gameObject();
    te::Canvas* added = ui::Dropdown::EnsureComponent<te::Canvas>(templateObject);
    ASSERT_FALSE(te::Object::op_Equality(added, nullptr));
    EXPECT_EQ(ui::Dropdown::EnsureComponent<te::Canvas>(templateObject), added);
    EXPECT_EQ(templateObject->GetComponents<te::Canvas>()->Length(), 1);
    EXPECT_THROW(ui::Dropdown::EnsureComponent<te::Canvas>(nullptr), qorvax::ManagedException);
}

using DropdownList = DropdownWorld;

// 80 wide rows of 20 below the dropdown's left edge, 2 units down; the template was 300 high.
TEST_F(DropdownList, ATapOpensTheListShrunkToItsRowsAboveEverythingOverABlocker)
{
    Build(60, 90, 300, 1);
    Tap(60, 90);
    ASSERT_TRUE(ListExists());
    EXPECT_EQ(qorvax::StringToUTF8(List()->get_name()), ui::Dropdown::kListName);
    EXPECT_TRUE(te::Object::op_Equality(List()->get_transform()->get_parent(), dropdown->get_transform()));
    EXPECT_FALSE(listTemplate->get_gameObject()->get_activeSelf()) << "the template is put away again";
    EXPECT_EQ(ScreenBounds(List()->get_transform()), (std::vector<float>{40, 18, 120, 78})) << "three rows, not 300";

    te::Canvas* listCanvas = List()->GetComponent<te::Canvas>();
    ASSERT_FALSE(te::Object::op_Equality(listCanvas, nullptr));
    EXPECT_TRUE(listCanvas->get_overrideSorting());
    EXPECT_EQ(listCanvas->get_sortingOrder(), 30000);
    te::GameObject* blocker = dropdown->m_Blocker;
    ASSERT_FALSE(te::Object::op_Equality(blocker, nullptr));
    EXPECT_EQ(qorvax::StringToUTF8(blocker->get_name()), ui::Dropdown::kBlockerName);
    EXPECT_EQ(blocker->GetComponent<te::Canvas>()->get_sortingOrder(), 29999);
    EXPECT_EQ(ScreenBounds(blocker->get_transform()), (std::vector<float>{0, 0, 160, 120})) << "the whole canvas";

    // Rows from the top in option order, named by prefix, index and text; only the current one on.
    ASSERT_EQ(dropdown->m_Items->get_Count(), 3);
    const char* names[] = {"Item 0: A", "Item 1: B", "Item 2: C"};
    for (int32_t i = 0; i < 3; ++i)
    {
        ui::DropdownItem* item = dropdown->m_Items->get_Item(i);
        EXPECT_EQ(qorvax::StringToUTF8(item->get_gameObject()->get_name()), names[i]);
        EXPECT_EQ(qorvax::StringToUTF8(item->get_text()->get_text()), std::string(1, char('A' + i)));
        EXPECT_EQ(ScreenBounds(item->get_transform()), (std::vector<float>{40, 58.0f - 20 * i, 120, 78.0f - 20 * i}));
        EXPECT_EQ(item->get_toggle()->get_isOn(), i == 1);
    }
    EXPECT_EQ(system->get_currentSelectedGameObject(), dropdown->m_Items->get_Item(1)->get_gameObject());
    for (int i = 0; i < 8; ++i) Step();
    EXPECT_FLOAT_EQ(List()->GetComponent<te::CanvasGroup>()->get_alpha(), 1) << "faded in";
}

TEST_F(DropdownList, RowsNavigateExplicitlyUpAndDownToTheirNeighbours)
{
    Build(60, 90);
    dropdown->Open();
    ASSERT_EQ(dropdown->m_Items->get_Count(), 3);
    std::vector<ui::Toggle*> toggles;
    for (int32_t i = 0; i < 3; ++i) toggles.push_back(dropdown->m_Items->get_Item(i)->get_toggle());
    for (int32_t i = 0; i < 3; ++i)
    {
        ui::NavigationSettings nav = toggles[i]->get_navigation();
        EXPECT_EQ(nav.m_Mode, ui::NavigationMode::Explicit);
        ui::Selectable* up = i > 0 ? toggles[i - 1] : nullptr;
        ui::Selectable* down = i < 2 ? toggles[i + 1] : nullptr;
        EXPECT_EQ(nav.m_SelectOnUp, up) << i;
        EXPECT_EQ(nav.m_SelectOnLeft, up) << i;
        EXPECT_EQ(nav.m_SelectOnDown, down) << i;
        EXPECT_EQ(nav.m_SelectOnRight, down) << i;
    }
}

// The dropdown is 40 x 20; its list hangs 2 below its left edge, 80 x 60.
TEST_F(DropdownList, NearTheCanvasEdgesTheListIsMirroredOnThatAxis)
{
    struct Case
    {
        const char* where;
        float x, y;
        std::vector<float> bounds;
    } cases[] = {
        {"room below and to the right", 60, 90, {40, 18, 120, 78}},
        {"near the bottom: opens upwards", 60, 20, {40, 32, 120, 92}},
        {"near the right edge: right-aligned", 130, 90, {70, 18, 150, 78}},
        {"near both", 130, 20, {70, 32, 150, 92}},
    };
    for (const Case& c : cases)
    {
        Build(c.x, c.y);
        dropdown->Open();
        ASSERT_TRUE(ListExists()) << c.where;
        EXPECT_EQ(ScreenBounds(List()->get_transform()), c.bounds) << c.where;
        EXPECT_EQ(ScreenBounds(dropdown->m_Items->get_Item(0)->get_transform())[3], c.bounds[3]) << c.where << ": the first option at the top";
        dropdown->get_gameObject()->SetActive(false);
    }
}

TEST_F(DropdownList, ATapOutsideHitsTheBlockerAndClosesWithoutAChange)
{
    Build(60, 90, 300, 1);
    Tap(60, 90);
    ASSERT_TRUE(ListExists());
    te::GameObject* blocker = dropdown->m_Blocker;
    Tap(150, 10);
    EXPECT_TRUE(te::Object::op_Equality(dropdown->m_Blocker, nullptr));
    Step();
    EXPECT_TRUE(te::Object::op_Equality(blocker, nullptr)) << "the blocker is destroyed at once";
    EXPECT_EQ(dropdown->get_value(), 1);
    EXPECT_TRUE(TakeSentValues().empty());
    EXPECT_EQ(system->get_currentSelectedGameObject(), dropdown->get_gameObject()) << "the selection returns";
}

TEST_F(DropdownList, ATapOnAnItemChoosesItAndTheCurrentItemOnlyCloses)
{
    Build(60, 90, 300, 1);
    Tap(60, 90);
    Tap(80, 48) /* "B", the current one */;
    EXPECT_TRUE(TakeSentValues().empty());
    EXPECT_EQ(dropdown->get_value(), 1);
    EXPECT_TRUE(te::Object::op_Equality(dropdown->m_Blocker, nullptr)) << "closing";
    for (int i = 0; i < 10; ++i) Step();
    ASSERT_FALSE(ListExists());

    Tap(60, 90);
    ASSERT_TRUE(ListExists());
    Tap(80, 28) /* "C" */;
    EXPECT_EQ(TakeSentValues(), (std::vector<int32_t>{2}));
    EXPECT_EQ(CaptionText(), "C");
    EXPECT_TRUE(te::Object::op_Equality(dropdown->m_Blocker, nullptr));
}

// The fade and the wait run on real time: at time scale 0 the list still goes after 0.15 s, and
// until then a new open is refused.
TEST_F(DropdownList, TheFadeOutRefusesOpenAndTheListGoesAfterItsDelayOfRealTimeAtTimeScaleZero)
{
    Build(60, 90);
    SetTimeScale(0);
    dropdown->Open();
    te::GameObject* shown = List();
    ASSERT_FALSE(te::Object::op_Equality(shown, nullptr));
    Step(0.1);
    Step(0.1);
    Step(0.02);
    EXPECT_FLOAT_EQ(shown->GetComponent<te::CanvasGroup>()->get_alpha(), 1) << "faded in on unscaled time";
    dropdown->Close();
    Step(0.05);
    const float fading = shown->GetComponent<te::CanvasGroup>()->get_alpha();
    EXPECT_GT(fading, 0);
    EXPECT_LT(fading, 1);
    dropdown->Open();
    EXPECT_EQ(List(), shown) << "no second list while fading out";
    EXPECT_TRUE(te::Object::op_Equality(dropdown->m_Blocker, nullptr));
    Step(0.05);
    EXPECT_TRUE(ListExists()) << "0.1 s after closing";
    Step(0.06);
    Step(0.02);
    EXPECT_FALSE(ListExists()) << "gone after 0.15 s";
    EXPECT_TRUE(te::Object::op_Equality(shown, nullptr));
    dropdown->Open();
    EXPECT_TRUE(ListExists()) << "opens again";
    SetTimeScale(1);
}

// Each fault is logged once per attempt and the list never opens; the template is put away again.
TEST_F(DropdownList, ABrokenTemplateLogsItsFaultAndTheDropdownDoesNotOpen)
{
    struct Case
    {
        Fault fault;
        const char* logged;
    } cases[] = {
        {Fault::NoTemplate, "The dropdown has no list template."},
        {Fault::NoToggle, "The dropdown's list template has no item toggle below its root."},
        {Fault::ToggleOnTheTemplate, "The dropdown's list template has no item toggle below its root."},
        {Fault::ContentNotARectangle, "The parent of the dropdown template's item toggle is not a rectangle."},
        {Fault::TextOutsideTheItem, "The dropdown's item text lies outside the template's item toggle."},
        {Fault::ImageOutsideTheItem, "The dropdown's item image lies outside the template's item toggle."},
    };
    for (const Case& c : cases)
    {
        Build(60, 90, 300, 0, c.fault);
        TakeLog();
        Tap(60, 90);
        EXPECT_FALSE(ListExists()) << c.logged;
        EXPECT_TRUE(te::Object::op_Equality(dropdown->m_Blocker, nullptr)) << c.logged;
        if (c.fault != Fault::NoTemplate)
        {
            EXPECT_FALSE(listTemplate->get_gameObject()->get_activeSelf()) << c.logged;
        }
        EXPECT_EQ(listTemplate->GetComponentInChildren<ui::DropdownItem>(true), nullptr) << c.logged;
        dropdown->Open();
        EXPECT_EQ(ErrorsLogged(), (std::vector<std::string>{c.logged, c.logged})) << "checked again at each open";
        dropdown->get_gameObject()->SetActive(false);
    }
}

// Options without text name their rows by index alone; a row's icon and the caption's show the
// option's sprite and hide without one.
TEST_F(DropdownList, RowsShowTheirOptionsTextAndSpriteAndTheTemplateIsPreparedOnce)
{
    Build(60, 90);
    dropdown->RemoveAllOptions();
    te::Sprite* sprite = NewSprite();
    auto* options = qorvax::New<qorvax::List<ui::DropdownOption*>>();
    options->Add(qorvax::New<ui::DropdownOption>(sprite));
    options->Add(qorvax::New<ui::DropdownOption>(qorvax::StringNew("Text"), sprite));
    options->Add(qorvax::New<ui::DropdownOption>(qorvax::StringNew("Plain")));
    dropdown->AppendOptions(options);
    ui::Image* captionImage = Graphic<ui::Image>(Placed("Caption Icon", *static_cast<Tovra::GameObject*>(NativeOf(dropdown->get_gameObject())),
                                                        {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {10, 0}}));
    dropdown->set_captionImage(captionImage);
    EXPECT_EQ(captionImage->get_sprite(), sprite);
    EXPECT_TRUE(captionImage->get_enabled());
    dropdown->set_value(2);
    EXPECT_EQ(captionImage->get_sprite(), nullptr);
    EXPECT_FALSE(captionImage->get_enabled()) << "a caption image without a sprite is hidden";
    EXPECT_EQ(TakeSentValues(), (std::vector<int32_t>{2}));
    dropdown->Open();
    ASSERT_EQ(dropdown->m_Items->get_Count(), 3);
    const char* names[] = {"Item 0", "Item 1: Text", "Item 2: Plain"};
    for (int32_t i = 0; i < 3; ++i)
    {
        ui::DropdownItem* item = dropdown->m_Items->get_Item(i);
        EXPECT_EQ(qorvax::StringToUTF8(item->get_gameObject()->get_name()), names[i]);
        EXPECT_EQ(item->get_image()->get_sprite(), i < 2 ? sprite : nullptr) << i;
        EXPECT_EQ(item->get_image()->get_enabled(), i < 2) << i;
        EXPECT_TRUE(item->get_transform()->IsChildOf(List()->get_transform())) << "a row of the shown list";
    }
    dropdown->Close();
    for (int i = 0; i < 10; ++i) Step();
    ASSERT_FALSE(ListExists());
    dropdown->Open();
    EXPECT_EQ(listTemplate->GetComponentsInChildren<ui::DropdownItem>(true)->Length(), 1) << "one item component";
    EXPECT_TRUE(ErrorsLogged().empty());
}

// Cancel on a row closes the list; hovering a row selects it; a dropdown that cannot be used
// or has no canvas above it does not open.
TEST_F(DropdownList, RowsCancelAndHoverAndUnusableDropdownsStayClosed)
{
    Build(60, 90);
    dropdown->Open();
    ui::DropdownItem* row = dropdown->m_Items->get_Item(2);
    auto* pointer = qorvax::New<ui::PointerEventData>(system);
    ui::EventExecutor::Execute(row->get_gameObject(), pointer, ui::EventExecutor::get_pointerEnterHandler());
    EXPECT_EQ(system->get_currentSelectedGameObject(), row->get_gameObject()) << "hovering selects the row";
    ui::EventExecutor::Execute(row->get_gameObject(), pointer, ui::EventExecutor::get_cancelHandler());
    EXPECT_TRUE(te::Object::op_Equality(dropdown->m_Blocker, nullptr));
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_FALSE(ListExists());
    EXPECT_TRUE(TakeSentValues().empty());

    dropdown->set_interactable(false);
    Tap(60, 90);
    EXPECT_FALSE(ListExists()) << "not interactable";
    dropdown->set_interactable(true);
    dropdown->set_enabled(false);
    dropdown->Open();
    EXPECT_FALSE(ListExists()) << "disabled";

    Build(60, 90);
    Tovra::GameObject* dropdownObject = static_cast<Tovra::GameObject*>(NativeOf(dropdown->get_gameObject()));
    static_cast<Transform*>(dropdownObject->QueryTransform())->SetParent(nullptr, false);
    dropdown->Open();
    EXPECT_FALSE(ListExists()) << "no canvas above";
    EXPECT_TRUE(ErrorsLogged().empty());
}

// A dropdown hidden while its list is open still closes through the blocker, which stays on the
// canvas; the list goes at once, so the dropdown opens again once shown.
TEST_F(DropdownList, ADropdownHiddenWhileOpenDropsItsListWhenClosedAndOpensAgain)
{
    Build(60, 90);
    Tap(60, 90);
    ASSERT_TRUE(ListExists());
    dropdown->get_gameObject()->SetActive(false);
    Tap(150, 10);
    EXPECT_TRUE(te::Object::op_Equality(dropdown->m_Blocker, nullptr));
    EXPECT_FALSE(ListExists());
    dropdown->get_gameObject()->SetActive(true);
    Step();
    Tap(60, 90);
    EXPECT_TRUE(ListExists());
}

} // namespace
