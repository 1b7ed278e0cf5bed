// Size fitters read back from the real rect transforms: the aspect fitter resizes at once by its
// mode (own side, fit in or envelope the parent), the content fitter in the layout rebuild, with
// heights computed for the width it has just set.
#include <vector>

#include "Managed/TovraEngine.UI/Graphics/CanvasRebuildRegistry.h"
#include "Managed/TovraEngine.UI/Layout/RatioFitter.h"
#include "Managed/TovraEngine.UI/Layout/ContentSizeFitter.h"
#include "Managed/TovraEngine.UI/Layout/LayoutElement.h"
#include "Managed/TovraEngine.UI/Layout/VerticalLayoutGroup.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Managed/TovraEngine/Canvas.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

// Reports a fixed preferred width and, like wrapped text, the preferred height that holds a fixed
// area at the width its rectangle has when the vertical sizes are computed.
class WrappingSource : public ui::UIComponentBase, public ui::ILayoutSizeSource
{
public:
    float area;
    float wrappedHeight;

    void ComputeHorizontalInputs() override {}
    void ComputeVerticalInputs() override
    {
        auto* rect = static_cast<te::RectTransform*>(get_transform());
        wrappedHeight = area / rect->get_rect().get_width();
    }
    float MinWidth() override { return -1; }
    float PreferredWidth() override { return 200; }
    float FlexibleWidth() override { return -1; }
    float MinHeight() override { return -1; }
    float PreferredHeight() override { return wrappedHeight; }
    float FlexibleHeight() override { return -1; }
    int32_t LayoutPriority() override { return 0; }
    QORVAX_CLASS(WrappingSource, ui::UIComponentBase, "UITests.dll", "UITests", "WrappingSource")
    {
        c.Implements(qorvax::type<ui::ILayoutSizeSource>);
        c.Field("area", &WrappingSource::area);
        c.Field("wrappedHeight", &WrappingSource::wrappedHeight);
    }
};
const ui_tests::UITestClass kWrappingSource{&qorvax::ClassOf<WrappingSource>};

class FitterWorld : public ui_tests::UITestWorld
{
protected:
    static te::RectTransform* RectOf(Tovra::GameObject& go) { return Managed<te::RectTransform>(*go.QueryTransform()); }
    Tovra::GameObject& Sized(const char* name, float width, float height, Tovra::GameObject* parent = nullptr)
    {
        Tovra::GameObject& go = NewUIObject(name, parent);
        RectOf(go)->set_sizeDelta(te::Vector2{width, height});
        return go;
    }
    static te::Vector2 SizeOf(Tovra::GameObject& go) { return RectOf(go)->get_rect().get_size(); }
    static void RebuildPass() { te::Canvas::SendWillRenderCanvases(); }
};

TEST_F(FitterWorld, TheAspectFitterSizesItsRectangleAtOnce)
{
    struct Case
    {
        const char* what;
        ui::AspectMode mode;
        te::Vector2 parent; // (0, 0): no parent
        te::Vector2 own;
        te::Vector2 expected;
    };
    const Case cases[] = {
        {"width controls height", ui::AspectMode::WidthControlsHeight, {0, 0}, {200, 30}, {200, 100}},
        {"height controls width", ui::AspectMode::HeightControlsWidth, {0, 0}, {10, 30}, {60, 30}},
        {"fit in a tall parent", ui::AspectMode::FitInParent, {400, 300}, {10, 10}, {400, 200}},
        {"envelope a tall parent", ui::AspectMode::EnvelopeParent, {400, 300}, {10, 10}, {600, 300}},
        {"fit in a wide parent", ui::AspectMode::FitInParent, {800, 300}, {10, 10}, {600, 300}},
        {"envelope a wide parent", ui::AspectMode::EnvelopeParent, {800, 300}, {10, 10}, {800, 400}},
        {"fit without a parent", ui::AspectMode::FitInParent, {0, 0}, {10, 10}, {0, 0}},
        {"none leaves it", ui::AspectMode::None, {0, 0}, {10, 30}, {10, 30}},
    };
    for (const Case& c : cases)
    {
        Tovra::GameObject* parent = c.parent.x > 0 ? &Sized("Parent", c.parent.x, c.parent.y) : nullptr;
        Tovra::GameObject& go = Sized(c.what, c.own.x, c.own.y, parent);
        RectOf(go)->set_anchoredPosition(te::Vector2{5, 5});
        auto* fitter = AddScript<ui::AspectRatioFitter>(go);
        fitter->set_aspectRatio(2);
        fitter->set_aspectMode(c.mode);
        EXPECT_EQ(SizeOf(go), c.expected) << c.what;
        if (c.mode == ui::AspectMode::FitInParent || c.mode == ui::AspectMode::EnvelopeParent)
        {
            // Centred on the parent by stretched anchors.
            EXPECT_EQ(RectOf(go)->get_anchorMin(), (te::Vector2{0, 0})) << c.what;
            EXPECT_EQ(RectOf(go)->get_anchorMax(), (te::Vector2{1, 1})) << c.what;
            EXPECT_EQ(RectOf(go)->get_anchoredPosition(), (te::Vector2{0, 0})) << c.what;
        }
        if (c.parent.x == 0 && c.mode == ui::AspectMode::FitInParent)
        {
            EXPECT_EQ(RectOf(go)->get_sizeDelta(), (te::Vector2{0, 0}));
        }
        Destroy(parent != nullptr ? *parent : go);
    }
}

TEST_F(FitterWorld, TheAspectFitterFollowsItsRectangleButNotAnUnchangedRatio)
{
    Tovra::GameObject& go = Sized("Fitted", 200, 50);
    auto* fitter = AddScript<ui::AspectRatioFitter>(go);
    EXPECT_EQ(fitter->get_aspectRatio(), 1);
    // As stored data leaves it: the mode is set, the rectangle not yet fitted.
    fitter->m_AspectMode = ui::AspectMode::WidthControlsHeight;
    fitter->set_aspectRatio(1);
    EXPECT_EQ(SizeOf(go), (te::Vector2{200, 50}));
    fitter->set_aspectRatio(2);
    EXPECT_EQ(SizeOf(go), (te::Vector2{200, 100}));

    // Its own size change refits; a disabled fitter leaves the rectangle to others.
    RectOf(go)->set_sizeDelta(te::Vector2{300, 50});
    EXPECT_EQ(SizeOf(go), (te::Vector2{300, 150}));
    fitter->set_enabled(false);
    fitter->set_aspectRatio(1);
    RectOf(go)->set_sizeDelta(te::Vector2{100, 20});
    EXPECT_EQ(SizeOf(go), (te::Vector2{100, 20}));
    fitter->set_enabled(true);
    EXPECT_EQ(SizeOf(go), (te::Vector2{100, 100}));
}

// On an object without a rectangle the fitters and a group find nothing to size.
TEST_F(FitterWorld, WithoutARectangleNothingIsFitted)
{
    Tovra::GameObject& plain = NewGameObject("Plain");
    auto* fitter = AddScript<ui::AspectRatioFitter>(plain);
    fitter->set_aspectMode(ui::AspectMode::EnvelopeParent);
    EXPECT_EQ(fitter->ParentSize(), (te::Vector2{0, 0}));
    EXPECT_EQ(fitter->SizeDeltaFor(5, 0), 5);
    AddScript<ui::ContentSizeFitter>(plain)->set_horizontalFit(ui::FitMode::PreferredSize);
    RebuildPass();
    EXPECT_EQ(ui::CanvasRebuildRegistry::get_instance()->m_LayoutRebuildQueue->get_Count(), 0);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(FitterWorld, TheContentFitterSizesItsRectangleInTheRebuild)
{
    struct Case
    {
        const char* what;
        ui::FitMode horizontal, vertical;
        te::Vector2 expected;
    };
    // The element reports minimum 30 x 20 and preferred 120 x 80.
    const Case cases[] = {
        {"preferred width", ui::FitMode::PreferredSize, ui::FitMode::Unconstrained, {120, 10}},
        {"minimum height", ui::FitMode::Unconstrained, ui::FitMode::MinSize, {10, 20}},
        {"both preferred", ui::FitMode::PreferredSize, ui::FitMode::PreferredSize, {120, 80}},
        {"both unconstrained", ui::FitMode::Unconstrained, ui::FitMode::Unconstrained, {10, 10}},
    };
    for (const Case& c : cases)
    {
        Tovra::GameObject& parent = Sized("Parent", 500, 500);
        Tovra::GameObject& go = Sized(c.what, 10, 10, &parent);
        auto* element = AddScript<ui::LayoutElement>(go);
        element->set_minWidth(30);
        element->set_minHeight(20);
        element->set_preferredWidth(120);
        element->set_preferredHeight(80);
        auto* fitter = AddScript<ui::ContentSizeFitter>(go);
        RebuildPass();
        fitter->set_horizontalFit(c.horizontal);
        fitter->set_verticalFit(c.vertical);
        EXPECT_EQ(SizeOf(go), (te::Vector2{10, 10})) << c.what << ": not before the rebuild";
        RebuildPass();
        EXPECT_EQ(SizeOf(go), c.expected) << c.what;
        Destroy(parent);
    }

    // The anchors stay: a stretched rectangle gets its size through the size delta.
    Tovra::GameObject& parent = Sized("Parent", 500, 400);
    Tovra::GameObject& stretched = Sized("Stretched", 0, 0, &parent);
    RectOf(stretched)->set_anchorMin(te::Vector2{0, 0});
    RectOf(stretched)->set_anchorMax(te::Vector2{1, 1});
    auto* element = AddScript<ui::LayoutElement>(stretched);
    element->set_preferredWidth(120);
    auto* fitter = AddScript<ui::ContentSizeFitter>(stretched);
    fitter->set_horizontalFit(ui::FitMode::PreferredSize);
    RebuildPass();
    EXPECT_EQ(RectOf(stretched)->get_sizeDelta(), (te::Vector2{120 - 500, 0}));
    EXPECT_EQ(RectOf(stretched)->get_anchorMax(), (te::Vector2{1, 1}));

    // An equal setting queues nothing.
    fitter->set_horizontalFit(ui::FitMode::PreferredSize);
    EXPECT_EQ(ui::CanvasRebuildRegistry::get_instance()->m_LayoutRebuildQueue->get_Count(), 0);
}

// The usual pairing: a column sized to what its children prefer, then laying them out in that size.
TEST_F(FitterWorld, AFitterOnAColumnTakesTheColumnsPreferredSizeBeforeTheChildrenArePlaced)
{
    Tovra::GameObject& column = Sized("Column", 100, 10);
    auto* group = AddScript<ui::VerticalLayoutGroup>(column);
    group->set_childForceExpandHeight(false);
    group->set_spacing(4);
    AddScript<ui::ContentSizeFitter>(column)->set_verticalFit(ui::FitMode::PreferredSize);
    std::vector<Tovra::GameObject*> items;
    for (float height : {30.0f, 20.0f})
    {
        items.push_back(&Sized("Item", 1, 1, &column));
        AddScript<ui::LayoutElement>(*items.back())->set_preferredHeight(height);
    }
    RebuildPass();
    EXPECT_EQ(SizeOf(column), (te::Vector2{100, 54}));
    EXPECT_EQ(SizeOf(*items[0]), (te::Vector2{100, 30}));
    EXPECT_EQ(SizeOf(*items[1]), (te::Vector2{100, 20}));
    // The second item starts below the first and the spacing: its centre is 30 + 4 + 10 below the top.
    EXPECT_EQ(RectOf(*items[1])->get_localPosition().y, 27 - 44);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(ui::CanvasRebuildRegistry::get_instance()->m_LayoutRebuildQueue->get_Count(), 0);
}

TEST_F(FitterWorld, AHeightUnderAVerticalFitFollowsTheWidthJustSet)
{
    Tovra::GameObject& go = Sized("Wrapped", 100, 10);
    auto* source = AddScript<WrappingSource>(go);
    source->area = 6000;
    auto* fitter = AddScript<ui::ContentSizeFitter>(go);
    fitter->set_horizontalFit(ui::FitMode::PreferredSize);
    fitter->set_verticalFit(ui::FitMode::PreferredSize);
    RebuildPass();
    // 6000 over the fitted 200, not over the 100 it started with.
    EXPECT_EQ(SizeOf(go), (te::Vector2{200, 30}));
}
} // namespace
