// Dropdowns over an overlay canvas drawn on Mesa, driven by real taps through the standalone input
// module: the value and option rules and the caption, the shown list's size, rows, names,
// navigation and sorting, its mirroring near the canvas edges, the blocker, item choice, the fades
// and the delayed destruction on real time, and the template's five faults.
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/Controls/Dropdown.h"
#include "Managed/TovraEngine.UI/EventSystem/EventSystem.h"
#include "Managed/TovraEngine.UI/EventSystem/GraphicRaycaster.h"
#include "Managed/TovraEngine.UI/EventSystem/StandaloneInputModule.h"
#include "Managed/TovraEngine.UI/Tests/InputTestWorld.h"
#include "Managed/TovraEngine.UI/Tests/MesaCanvasDevice.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using Phase = uikit::UITouch::Phase;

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

std::vector<int32_t> TakeValues()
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

struct DropdownWorld : ui_tests::InputTestWorld, ui_tests::MesaCanvasDevice
{
    Tovra::GameObject* canvas = nullptr;
    ui::EventSystem* system = nullptr;
    ui::Dropdown* dropdown = nullptr;
    te::RectTransform* listTemplate = nullptr;
    ui::Toggle* itemToggle = nullptr;
    ui::Text* caption = nullptr;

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
    static te::GameObject* ManagedObject(Tovra::GameObject& go) { return ManagedAs<te::GameObject>(go); }

    // A 40 x 20 dropdown centred at screen point (x, y) with a caption, over a template of the
    // given height hanging 2 units below its left edge, 80 wide: a content strip at the template's
    // top holding one 20-unit item toggle with a label. The options are "A", "B", "C" and the
    // value `value`, stored as loading leaves them (awoken with its fields set).
    void Build(float x, float y, float templateHeight = 300, int32_t value = 0)
    {
        Tovra::GameObject& go = Placed("Dropdown", *canvas, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {x, y}, {40, 20}});
        ManagedObject(go)->SetActive(false);
        Graphic<ui::Image>(go);
        dropdown = AddScript<ui::Dropdown>(go);
        caption = Graphic<ui::Text>(Placed("Label", go, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}));
        Tovra::GameObject& templ = Placed("Template", go, {{0, 0}, {0, 0}, {0, 1}, {0, -2}, {80, templateHeight}});
        Graphic<ui::Image>(templ);
        Tovra::GameObject& content = Placed("Content", templ, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 20}});
        Tovra::GameObject& item = Placed("Item", content, {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 20}});
        Graphic<ui::Image>(item);
        itemToggle = AddScript<ui::Toggle>(item);
        ui::Text* itemLabel = Graphic<ui::Text>(Placed("Item Label", item, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}));
        listTemplate = RectOf(templ);
        dropdown->m_Template = listTemplate;
        dropdown->m_CaptionText = caption;
        dropdown->m_ItemText = itemLabel;
        for (const char* text : {"A", "B", "C"})
            dropdown->get_options()->Add(qorvax::New<ui::DropdownOption>(qorvax::StringNew(text)));
        dropdown->m_Value = value;
        auto* listener = AddScript<DropdownValueListener>(NewGameObject("Listener"));
        dropdown->get_onValueChanged()->AddListener(te::Events::NewEventCallback<int32_t>(
            listener, qorvax::ClassOf<DropdownValueListener>()->GetMethod("Changed")));
        ManagedObject(go)->SetActive(true);
        dropdown->ShowCurrentOption();
    }

    // One frame drawn by the canvases, after the input given since the last.
    void Step(double seconds = 0.02)
    {
        BeginDrawnFrame();
        InputFrame(seconds);
    }
    // A finger down in one frame and up in the next.
    void Tap(float x, float y)
    {
        Touch(1, Phase::Began, x, y);
        Step();
        Touch(1, Phase::Ended, x, y);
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
    EXPECT_EQ(TakeValues(), (std::vector<int32_t>{2})) << "one event with the clamped index";
    EXPECT_EQ(CaptionText(), "C");
    dropdown->set_value(2);
    EXPECT_TRUE(TakeValues().empty()) << "the current value sends nothing";
    dropdown->set_value(-4);
    EXPECT_EQ(TakeValues(), (std::vector<int32_t>{0}));
    EXPECT_EQ(CaptionText(), "A");

    dropdown->set_value(2);
    TakeValues();
    dropdown->RemoveAllOptions();
    EXPECT_EQ(dropdown->m_Value, 2) << "clearing the options keeps the stored index";
    EXPECT_EQ(CaptionText(), "") << "the empty option";
    dropdown->set_value(1);
    EXPECT_EQ(dropdown->m_Value, 2);
    EXPECT_TRUE(TakeValues().empty()) << "no options, nothing happens";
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
    EXPECT_TRUE(TakeValues().empty()) << "appending never reports";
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

} // namespace
