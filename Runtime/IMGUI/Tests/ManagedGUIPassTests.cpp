// The managed GUI's pass control, explicit-rectangle controls and automatic-layout state, run
// inside real OnGUI passes of the dispatcher.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Event.h"
#include "Managed/TovraEngine/GUI.h"
#include "Managed/TovraEngine/GUIAutoLayout.h"
#include "Managed/TovraEngine/GUILayoutUtility.h"
#include "Managed/TovraEngine/GUITargetAttribute.h"
#include "Managed/TovraEngine/GUIUtility.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/IMGUI/IMGUIDispatcher.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/IMGUI/Tests/IMGUITestSupport.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Settings/InputEvent.h"

using namespace imgui_tests;
namespace te = TovraEngine;

namespace
{
std::string RaisedClass(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return e.Get()->GetClass()->GetFullName();
    }
    return {};
}

te::Rect MakeRect(float x, float y, float w, float h)
{
    te::Rect rect{};
    rect.ctor(x, y, w, h);
    return rect;
}

std::vector<float> Sides(const te::Rect& r)
{
    return {r.get_x(), r.get_y(), r.get_width(), r.get_height()};
}

class ManagedGUIPass : public GUIWorld
{
protected:
    // One script whose OnGUI runs `body` with the current event's type, in every pass.
    void OnEveryPass(std::function<void(int type)> body)
    {
        QorvaxBehaviour& script = AddScript("Main");
        OnGUIActions()[script.GetInstanceID()] = [body](IMGUIState& state) { body(state.GetCurrentEvent().type); };
    }
    void Send(int type, float x = 0, float y = 0)
    {
        InputEvent event = MakeEvent(type, x, y);
        GetIMGUIDispatcher()->Dispatch(event, type != kInputEventRepaint);
    }
};
} // namespace

TEST_F(ManagedGUIPass, GUICallsOutsideAPassRaiseTheOnlyInsideOnGUIError)
{
    const std::vector<std::function<void()>> calls = {
        [] { te::GUI::Label(MakeRect(0, 0, 10, 10), qorvax::StringNew("x")); },
        [] { te::GUI::get_skin(); },
        [] { te::GUI::EndClipGroup(); },
        [] { te::GUILayoutUtility::GetRect(te::GUIContent::get_none(), te::GUIStyle::get_none(), nullptr); },
    };
    for (const auto& call : calls) EXPECT_EQ(RaisedClass(call), "System.ArgumentException");
}

TEST_F(ManagedGUIPass, OnlyTheExitSignalAloneOrWrappedEndsAPass)
{
    auto wrapping = [](qorvax::Exception* inner)
    {
        auto* outer = qorvax::New<qorvax::Exception>(qorvax::StringNew("outer"));
        outer->_innerException = inner;
        return outer;
    };
    EXPECT_FALSE(te::GUIUtility::EndGUIFromException(nullptr));
    EXPECT_FALSE(te::GUIUtility::EndGUIFromException(qorvax::New<qorvax::Exception>(qorvax::StringNew("plain"))));
    EXPECT_FALSE(te::GUIUtility::EndGUIFromException(wrapping(qorvax::New<qorvax::Exception>())));
    EXPECT_TRUE(te::GUIUtility::EndGUIFromException(qorvax::New<te::GUIExitSignal>()));
    EXPECT_TRUE(te::GUIUtility::EndGUIFromException(wrapping(qorvax::New<te::GUIExitSignal>())));
}

TEST_F(ManagedGUIPass, TheTargetAttributeCountsOnlyWhenItsClassIsExact)
{
    auto value = [](qorvax::Class* klass, const char* method)
    { return te::GUITargetAttribute::GetGUITargetAttrValue(qorvax::SystemTypeOf(klass), qorvax::StringNew(method)); };
    EXPECT_EQ(value(qorvax::ClassOf<GUIScript>(), "OnGUI"), -1) << "no attribute";
    EXPECT_EQ(value(qorvax::ClassOf<TargetedScript>(), "Missing"), -1) << "no such method";
    EXPECT_EQ(value(qorvax::ClassOf<DerivedTargetScript>(), "OnGUI"), -1) << "a derived attribute class";
    EXPECT_EQ(value(qorvax::ClassOf<TargetedScript>(), "OnGUI"), 10);
}

TEST_F(ManagedGUIPass, BeginGUIWithoutLayoutLeavesTheLayoutStateAlone)
{
    te::GUILayoutContainer* before = nullptr;
    te::GUILayoutContainer* afterModeZero = nullptr;
    te::GUILayoutContainer* afterModeOne = nullptr;
    OnEveryPass([&](int type)
    {
        if (type != kInputEventLayout) return;
        const int32_t owner = te::GUIUtility::s_OwnerId;
        before = te::GUILayoutUtility::get_current()->topLevel;
        te::GUIUtility::BeginGUI(0, owner + 1000, 0);
        afterModeZero = te::GUILayoutUtility::get_current()->topLevel;
        te::GUIUtility::BeginGUI(0, owner + 1000, 1);
        afterModeOne = te::GUILayoutUtility::get_current()->topLevel;
        te::GUIUtility::BeginGUI(0, owner, 1);
    });
    Send(kInputEventMouseDown);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(afterModeZero, before);
    EXPECT_NE(afterModeOne, before) << "mode 1 selects the other owner's fresh tree";
}

TEST_F(ManagedGUIPass, EndGUILaysOutInTheLayoutPassOnlyAndPassesALayoutErrorOn)
{
    te::GUILayoutCell* cell = nullptr;
    std::vector<std::vector<float>> seen;
    std::string layoutError;
    OnEveryPass([&](int type)
    {
        te::Rect rect = te::GUILayoutUtility::GetRectForSize(30, 20, te::GUIStyle::get_none(), nullptr);
        te::GUILayoutContainer* top = te::GUILayoutUtility::get_current()->topLevel;
        if (type == kInputEventLayout)
        {
            cell = top->cells->get_Item(0);
            seen.push_back(Sides(rect));
            te::GUIUtility::EndGUI(1);
            seen.push_back(Sides(cell->rect));
            // A free container that is no container: the layout raises, the error reaches the caller.
            te::GUILayoutContainer* windows = te::GUILayoutUtility::get_current()->windows;
            windows->Add(qorvax::New<te::GUILayoutCell>(1.0f, 1.0f, 1.0f, 1.0f, te::GUIStyle::get_none()));
            layoutError = RaisedClass([] { te::GUIUtility::EndGUI(1); });
            windows->cells->Clear();
        }
        else
        {
            seen.push_back(Sides(rect));
            cell->rect = MakeRect(-1, -1, -1, -1);
            te::GUIUtility::EndGUI(1);
            seen.push_back(Sides(cell->rect));
        }
    });
    Send(kInputEventMouseDown);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], (std::vector<float>{0, 0, 1, 1})) << "the layout pass hands out the placeholder";
    EXPECT_EQ(seen[1], (std::vector<float>{0, 0, 30, 20})) << "EndGUI(1) placed the cell";
    EXPECT_EQ(seen[2], (std::vector<float>{0, 0, 30, 20})) << "the later pass gets the placed rectangle";
    EXPECT_EQ(seen[3], (std::vector<float>{-1, -1, -1, -1})) << "no layout outside the layout pass";
    EXPECT_EQ(layoutError, "System.InvalidCastException");
}

TEST_F(ManagedGUIPass, AControlMissingFromTheLayoutPassRaisesAndTheFrameLogsIt)
{
    LogCapture log;
    OnEveryPass([&](int type)
    {
        te::GUILayoutUtility::GetRectForSize(10, 10, te::GUIStyle::get_none(), nullptr);
        if (type != kInputEventLayout) te::GUILayoutUtility::GetRectForSize(10, 10, te::GUIStyle::get_none(), nullptr);
    });
    Send(kInputEventMouseDown);
    EXPECT_EQ(log.CountContaining("ArgumentException"), 1);
}

TEST_F(ManagedGUIPass, OwnersKeepSeparateTreesAndWindowsHaveTheirOwnMap)
{
    te::GUILayoutState* script = te::GUILayoutUtility::SelectStateForId(5, false);
    te::GUILayoutState* window = te::GUILayoutUtility::SelectStateForId(5, true);
    te::GUILayoutState* other = te::GUILayoutUtility::SelectStateForId(6, false);
    EXPECT_NE(script, window);
    EXPECT_NE(script, other);
    EXPECT_NE(script->topLevel, other->topLevel);
    EXPECT_EQ(te::GUILayoutUtility::SelectStateForId(5, false), script);
    EXPECT_EQ(te::GUILayoutUtility::get_current()->topLevel, script->topLevel) << "current views the selected owner";
    EXPECT_EQ(RaisedClass([] { te::GUILayoutUtility::CreateContainerOfType(qorvax::SystemTypeOf(qorvax::ClassOf<te::GUILayoutCell>())); }),
              "System.ArgumentException");
}

TEST_F(ManagedGUIPass, TextureRectanglesByScaleMode)
{
    struct Case
    {
        int mode;
        std::vector<float> screen, source;
    };
    // A 200 x 100 image into 100 x 100 at (10, 20).
    const Case cases[] = {
        {0, {10, 20, 100, 100}, {0, 0, 1, 1}},
        {1, {10, 20, 100, 100}, {0.25f, 0, 0.5f, 1}},
        {2, {10, 45, 100, 50}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        te::Rect screen{}, source{};
        ASSERT_TRUE(te::GUI::CalcTextureRects(MakeRect(10, 20, 100, 100), c.mode, 2.0f, screen, source));
        EXPECT_EQ(Sides(screen), c.screen) << "mode " << c.mode;
        EXPECT_EQ(Sides(source), c.source) << "mode " << c.mode;
    }
    te::Rect screen{}, source{};
    EXPECT_FALSE(te::GUI::CalcTextureRects(MakeRect(0, 0, 10, 10), 3, 1.0f, screen, source));
}

// Without a skin (built-in resources that hold none) a control drawn in the skin raises the
// null-reference error a script would meet on the null skin, inside the script's pass.
TEST_F(ManagedGUIPass, ControlsDrawnInTheSkinRaiseTheNullReferenceErrorWithoutOne)
{
    std::vector<std::string> raised;
    OnEveryPass([&](int type)
    {
        if (type != kInputEventMouseDown) return;
        te::GUISkin* saved = te::GUI::s_Skin;
        te::GUI::s_Skin = nullptr;
        const std::vector<std::function<void()>> controls = {
            [] { te::GUI::Label(MakeRect(0, 0, 10, 10), qorvax::StringNew("label")); },
            [] { te::GUI::Button(MakeRect(0, 0, 10, 10), qorvax::StringNew("button")); },
            [] { te::GUIAutoLayout::Button(qorvax::StringNew("laid out"), nullptr); },
        };
        for (const auto& control : controls) raised.push_back(RaisedClass(control));
        te::GUI::s_Skin = saved;
    });
    Send(kInputEventMouseDown);
    EXPECT_EQ(raised, (std::vector<std::string>(3, "System.NullReferenceException")));
}

TEST_F(ManagedGUIPass, ButtonGridCellsAndTheirHitTest)
{
    auto* style = qorvax::New<te::GUIStyle>();
    qorvax::Array<te::Rect>* cells =
        te::GUI::CalcMouseRects(MakeRect(0, 0, 100, 40), 3, 2, 50, 20, style, style, style, style, false);
    ASSERT_EQ(cells->Length(), 3);
    EXPECT_EQ(Sides((*cells)[1]), (std::vector<float>{50, 0, 50, 20}));
    EXPECT_EQ(Sides((*cells)[2]), (std::vector<float>{0, 20, 50, 20})) << "three contents in two columns: two rows";
    EXPECT_EQ(te::GUI::GetButtonGridMouseSelection(cells, {50, 5}, false), 1) << "right edges are exclusive";
    EXPECT_EQ(te::GUI::GetButtonGridMouseSelection(cells, {-5, 25}, false), -1);
    EXPECT_EQ(te::GUI::GetButtonGridMouseSelection(cells, {-5, 25}, true), 2) << "the nearest cell";
    EXPECT_EQ(te::GUI::GetButtonGridMouseSelection(cells, {150, 5}, true), 1);
}

TEST_F(ManagedGUIPass, AReleaseWhileTheGridIsHotPicksTheNearestCellAndSetsChanged)
{
    auto* style = qorvax::New<te::GUIStyle>();
    qorvax::Array<qorvax::String*>* texts = qorvax::NewArray<qorvax::String*>(3);
    for (int i = 0; i < 3; ++i) (*texts)[i] = qorvax::StringNew(std::to_string(i).c_str());
    qorvax::Array<te::GUIContent*>* contents = te::GUIContent::ScratchArray(texts);
    qorvax::GCHandle styleHandle = qorvax::GCHandleNew(style), contentsHandle = qorvax::GCHandleNew(contents);
    std::vector<std::string> results;
    OnEveryPass([&](int type)
    {
        if (type == kInputEventLayout) return;
        const int32_t chosen = te::GUI::ButtonGrid(MakeRect(0, 0, 100, 40), 0, contents, 2, style);
        results.push_back(std::to_string(type) + ":" + std::to_string(chosen) + ":" +
                          std::to_string(GetCurrentIMGUIState().onGUIState.changed));
    });
    Send(kInputEventMouseDown, 75, 10);
    EXPECT_NE(te::GUIUtility::get_hotControl(), 0);
    Send(kInputEventMouseUp, 150, 30);
    EXPECT_EQ(te::GUIUtility::get_hotControl(), 0);
    EXPECT_EQ(results, (std::vector<std::string>{"0:0:0", "1:1:1"}));
    qorvax::GCHandleFree(styleHandle);
    qorvax::GCHandleFree(contentsHandle);
}

TEST_F(ManagedGUIPass, FindStylesWithoutSuffixedStylesGivesTheStyleItself)
{
    auto* style = qorvax::New<te::GUIStyle>();
    style->set_name(qorvax::StringNew("nothing like it"));
    std::vector<te::GUIStyle*> found;
    OnEveryPass([&](int type)
    {
        if (type == kInputEventLayout) return;
        te::GUIStyle *given = style, *first = nullptr, *middle = nullptr, *last = nullptr;
        te::GUI::FindStyles(given, first, middle, last, qorvax::StringNew("left"), qorvax::StringNew("mid"),
                            qorvax::StringNew("right"));
        found = {given, first, middle, last};
    });
    Send(kInputEventMouseDown);
    EXPECT_EQ(found, (std::vector<te::GUIStyle*>{style, style, style, style}));
}

TEST_F(ManagedGUIPass, AControlInAColumnGetsThePlaceholderThenItsPlacedRectangle)
{
    auto* style = qorvax::New<te::GUIStyle>();
    style->set_fixedWidth(40);
    style->set_fixedHeight(15);
    qorvax::GCHandle handle = qorvax::GCHandleNew(style);
    std::vector<std::vector<float>> seen;
    OnEveryPass([&](int)
    {
        te::GUIAutoLayout::BeginColumn(nullptr);
        te::GUILayoutUtility::GetRectForSize(10, 5, te::GUIStyle::get_none(), nullptr);
        seen.push_back(Sides(te::GUILayoutUtility::GetRect(te::GUIContent::get_none(), style, nullptr)));
        te::GUIAutoLayout::EndRow();
    });
    Send(kInputEventMouseDown);
    EXPECT_EQ(seen, (std::vector<std::vector<float>>{{0, 0, 1, 1}, {0, 5, 40, 15}}));
    qorvax::GCHandleFree(handle);
}

TEST_F(ManagedGUIPass, AGapIsWideInARowAndTallInAColumn)
{
    std::vector<std::vector<float>> cells;
    OnEveryPass([&](int type)
    {
        for (bool vertical : {false, true})
        {
            if (vertical) te::GUIAutoLayout::BeginColumn(nullptr);
            else te::GUIAutoLayout::BeginRow(nullptr);
            te::GUIAutoLayout::Gap(10);
            te::GUILayoutContainer* line = te::GUILayoutUtility::get_current()->topLevel;
            if (type == kInputEventLayout)
            {
                te::GUILayoutCell* gap = line->cells->get_Item(0);
                cells.push_back({gap->minWidth, gap->maxWidth, gap->minHeight, gap->maxHeight});
            }
            te::GUIAutoLayout::EndRow();
        }
    });
    Send(kInputEventMouseDown);
    EXPECT_EQ(cells, (std::vector<std::vector<float>>{{10, 10, 0, 0}, {0, 0, 10, 10}}));
}

TEST_F(ManagedGUIPass, ARegionPlacesItsChildrenFromItsOwnOriginInsideAClipGroup)
{
    std::vector<float> region, child;
    size_t clipsInside = 0, clipsOutside = 0;
    OnEveryPass([&](int type)
    {
        clipsOutside = GetCurrentIMGUIState().clipStack.GetCount();
        te::GUIAutoLayout::BeginRegion(MakeRect(10, 20, 100, 50));
        clipsInside = GetCurrentIMGUIState().clipStack.GetCount();
        const te::Rect rect = te::GUILayoutUtility::GetRectForSize(30, 10, te::GUIStyle::get_none(), nullptr);
        if (type == kInputEventMouseDown)
        {
            region = Sides(te::GUILayoutUtility::get_current()->topLevel->rect);
            child = Sides(rect);
        }
        te::GUIAutoLayout::EndRegion();
    });
    Send(kInputEventMouseDown);
    EXPECT_EQ(region, (std::vector<float>{10, 20, 100, 50}));
    ASSERT_EQ(child.size(), 4u);
    EXPECT_EQ(child[0], 0);
    EXPECT_EQ(child[1], 0);
    EXPECT_EQ(clipsInside, clipsOutside + 1);
}

TEST_F(ManagedGUIPass, AButtonRowMeasuresOneContentWithItsStyleAndTwoWithTheMiddleThenTheLast)
{
    te::GUISkin* skin = DefaultSkin();
    ASSERT_NE(skin, nullptr);
    // Fixed sizes measure without a font; each style's own size and side margins tell them apart.
    auto sized = [](te::GUIStyle* style, float width, float height, int left, int right)
    {
        style->set_fixedWidth(width);
        style->set_fixedHeight(height);
        style->get_margin()->set_left(left);
        style->get_margin()->set_right(right);
        return style;
    };
    auto named = [&](const char* name, float width, float height, int left, int right)
    {
        auto* style = qorvax::New<te::GUIStyle>();
        style->set_name(qorvax::StringNew(name));
        return sized(style, width, height, left, right);
    };
    sized(skin->get_button(), 30, 20, 4, 4);
    auto* suffixed = qorvax::NewArray<te::GUIStyle*>(3);
    (*suffixed)[0] = named("buttonleft", 10, 25, 1, 2);
    (*suffixed)[1] = named("buttonmid", 50, 12, 5, 6);
    (*suffixed)[2] = named("buttonright", 70, 8, 3, 9);
    skin->set_customStyles(suffixed);

    std::vector<std::vector<float>> measured;
    OnEveryPass([&](int type)
    {
        for (int count : {1, 2})
        {
            qorvax::Array<qorvax::String*>* texts = qorvax::NewArray<qorvax::String*>(count);
            for (int i = 0; i < count; ++i) (*texts)[i] = qorvax::StringNew("");
            te::GUIAutoLayout::ButtonRow(-1, texts, nullptr);
        }
        if (type != kInputEventLayout) return;
        te::GUILayoutContainer* top = te::GUILayoutUtility::get_current()->topLevel;
        for (int i = 0; i < top->cells->get_Count(); ++i)
            measured.push_back({top->cells->get_Item(i)->minWidth, top->cells->get_Item(i)->minHeight});
    });
    Send(kInputEventMouseDown);
    // One content: 30 x 20 and the style's margins 4 + 4. Two: the widest of the middle's 50 and the
    // last's 70 twice, the tallest of their 12 and 8, and the margins first.left 1 +
    // max(middle.right 6, last.left 3) + last.right 9; the first style's 10 x 25 measures nothing.
    EXPECT_EQ(measured, (std::vector<std::vector<float>>{{38, 20}, {156, 12}}));
}

TEST_F(ManagedGUIPass, AWindowAndAScriptOfOneIdKeepTheirOwnTrees)
{
    ScriptingObjectPtr function = WindowRecorder::NewFunction();
    ScriptingGCHandle handle = ScriptingGCHandleNew(function);
    auto* windowFunction = static_cast<te::WindowFunction*>(scripting_detail::Kit(function));
    std::vector<std::vector<float>> script, window;
    int32_t owner = 0;
    OnEveryPass([&](int type)
    {
        owner = te::GUIUtility::s_OwnerId;
        WindowActions()[owner] = [&](IMGUIState& state)
        {
            const te::Rect cell = te::GUILayoutUtility::GetRectForSize(50, 10, te::GUIStyle::get_none(), nullptr);
            if (state.GetCurrentEvent().type == kInputEventRepaint) window.push_back(Sides(cell));
        };
        const te::Rect before = te::GUILayoutUtility::GetRectForSize(30, 20, te::GUIStyle::get_none(), nullptr);
        te::GUI::Window(owner, MakeRect(200, 100, 120, 80), windowFunction, qorvax::StringNew(""));
        const te::Rect after = te::GUILayoutUtility::GetRectForSize(40, 5, te::GUIStyle::get_none(), nullptr);
        if (type == kInputEventRepaint) script = {Sides(before), Sides(after)};
    });
    LogCapture log;
    // Windows are laid out in the layout pass and drawn in the repaint, after the script.
    Send(kInputEventRepaint, 5, 5);
    EXPECT_NE(owner, 0);
    // The script's column is as wide as its widest cell; the window's tree holds only its own cell,
    // stretched across the window's forced width. One shared map would hand the window's root to
    // the script's repaint, which would raise on its missing second cell.
    EXPECT_EQ(script, (std::vector<std::vector<float>>{{0, 0, 40, 20}, {0, 20, 40, 5}}));
    ASSERT_EQ(window.size(), 1u) << "the window's function ran in the repaint";
    EXPECT_EQ(window[0], (std::vector<float>{0, 0, 120, 10}));
    EXPECT_EQ(log.CountContaining("Exception"), 0);
    ScriptingGCHandleFree(handle);
}
