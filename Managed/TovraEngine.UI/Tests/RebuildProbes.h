#pragma once
// Components the rebuild and layout tests queue and lay out; each records what it is asked as
// "<what> <tag>".
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/Graphics/CanvasRebuildRegistry.h"
#include "Managed/TovraEngine.UI/Graphics/RectClipperRegistry.h"
#include "Managed/TovraEngine.UI/Layout/LayoutInterfaces.h"

namespace ui_tests
{
std::vector<std::string>& RebuildTrace();
std::vector<std::string> TakeRebuildTrace();

// A queued element. During its Layout stage it may queue another for layout, and during
// BeforeRender another for graphics; it may unregister itself during layout or throw.
class RebuildProbe : public TovraEngine::UI::UIComponentBase, public TovraEngine::UI::IRebuildElement
{
public:
    int32_t tag;
    bool throwsOnRebuild;
    bool throwsOnDone;
    bool unregistersDuringLayout;
    RebuildProbe* queueDuringLayout;
    RebuildProbe* queueDuringRender;
    bool lastRegistration;

    void Rebuild(TovraEngine::UI::RebuildStage stage) override;
    TovraEngine::Transform* ElementTransform() override { return get_transform(); }
    void OnLayoutRebuildDone() override;
    void OnGraphicRebuildDone() override;
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    QORVAX_CLASS(RebuildProbe, TovraEngine::UI::UIComponentBase, "UITests.dll", "UITests", "RebuildProbe")
    {
        c.Implements(qorvax::type<TovraEngine::UI::IRebuildElement>);
        c.Field("tag", &RebuildProbe::tag);
        c.Field("throwsOnRebuild", &RebuildProbe::throwsOnRebuild);
        c.Field("throwsOnDone", &RebuildProbe::throwsOnDone);
        c.Field("unregistersDuringLayout", &RebuildProbe::unregistersDuringLayout);
        c.Field("queueDuringLayout", &RebuildProbe::queueDuringLayout);
        c.Field("queueDuringRender", &RebuildProbe::queueDuringRender);
        c.Field("lastRegistration", &RebuildProbe::lastRegistration);
        c.VirtualMethod("Rebuild", &RebuildProbe::Rebuild);
        c.VirtualMethod("ElementTransform", &RebuildProbe::ElementTransform);
        c.VirtualMethod("OnLayoutRebuildDone", &RebuildProbe::OnLayoutRebuildDone);
        c.VirtualMethod("OnGraphicRebuildDone", &RebuildProbe::OnGraphicRebuildDone);
        c.VirtualMethod("IsDestroyed", &RebuildProbe::IsDestroyed);
    }
};

class ClipperProbe : public TovraEngine::UI::UIComponentBase, public TovraEngine::UI::IRectClipper
{
public:
    int32_t tag;
    bool throws;
    void ApplyClipping() override;
    QORVAX_CLASS(ClipperProbe, TovraEngine::UI::UIComponentBase, "UITests.dll", "UITests", "ClipperProbe")
    {
        c.Implements(qorvax::type<TovraEngine::UI::IRectClipper>);
        c.Field("tag", &ClipperProbe::tag);
        c.Field("throws", &ClipperProbe::throws);
        c.VirtualMethod("ApplyClipping", &ClipperProbe::ApplyClipping);
    }
};

// Reports the sizes it is given at its priority and traces the passes it takes part in.
class SizeProbe : public TovraEngine::UI::UIComponentBase, public TovraEngine::UI::ILayoutSizeSource
{
public:
    int32_t tag;
    int32_t priority;
    float minWidth, preferredWidth, flexibleWidth, minHeight, preferredHeight, flexibleHeight;

    void ComputeHorizontalInputs() override;
    void ComputeVerticalInputs() override;
    float MinWidth() override { return minWidth; }
    float PreferredWidth() override { return preferredWidth; }
    float FlexibleWidth() override { return flexibleWidth; }
    float MinHeight() override { return minHeight; }
    float PreferredHeight() override { return preferredHeight; }
    float FlexibleHeight() override { return flexibleHeight; }
    int32_t LayoutPriority() override { return priority; }
    QORVAX_CLASS(SizeProbe, TovraEngine::UI::UIComponentBase, "UITests.dll", "UITests", "SizeProbe")
    {
        c.Implements(qorvax::type<TovraEngine::UI::ILayoutSizeSource>);
        c.Field("tag", &SizeProbe::tag);
        c.Field("priority", &SizeProbe::priority);
        c.Field("minWidth", &SizeProbe::minWidth);
        c.Field("preferredWidth", &SizeProbe::preferredWidth);
        c.Field("flexibleWidth", &SizeProbe::flexibleWidth);
        c.Field("minHeight", &SizeProbe::minHeight);
        c.Field("preferredHeight", &SizeProbe::preferredHeight);
        c.Field("flexibleHeight", &SizeProbe::flexibleHeight);
        c.VirtualMethod("ComputeHorizontalInputs", &SizeProbe::ComputeHorizontalInputs);
        c.VirtualMethod("ComputeVerticalInputs", &SizeProbe::ComputeVerticalInputs);
    }
};

// A layout group: a size source that lays out its children.
class GroupProbe : public SizeProbe, public TovraEngine::UI::ILayoutContainer
{
public:
    void DriveHorizontal() override;
    void DriveVertical() override;
    QORVAX_CLASS(GroupProbe, SizeProbe, "UITests.dll", "UITests", "GroupProbe")
    {
        c.Implements(qorvax::type<TovraEngine::UI::ILayoutContainer>);
        c.VirtualMethod("DriveHorizontal", &GroupProbe::DriveHorizontal);
        c.VirtualMethod("DriveVertical", &GroupProbe::DriveVertical);
    }
};

// A size fitter: drives its own rectangle.
class FitterProbe : public TovraEngine::UI::UIComponentBase, public TovraEngine::UI::ILayoutSelfDriver
{
public:
    int32_t tag;
    void DriveHorizontal() override;
    void DriveVertical() override;
    QORVAX_CLASS(FitterProbe, TovraEngine::UI::UIComponentBase, "UITests.dll", "UITests", "FitterProbe")
    {
        c.Implements(qorvax::type<TovraEngine::UI::ILayoutSelfDriver>);
        c.Field("tag", &FitterProbe::tag);
        c.VirtualMethod("DriveHorizontal", &FitterProbe::DriveHorizontal);
        c.VirtualMethod("DriveVertical", &FitterProbe::DriveVertical);
    }
};
} // namespace ui_tests
