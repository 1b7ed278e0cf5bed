#include "Managed/TovraEngine.UI/Tests/RebuildProbes.h"

#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"

namespace ui_tests
{
namespace
{
namespace ui = TovraEngine::UI;

const UITestClass kRebuildProbe{&qorvax::ClassOf<RebuildProbe>};
const UITestClass kClipperProbe{&qorvax::ClassOf<ClipperProbe>};
const UITestClass kSizeProbe{&qorvax::ClassOf<SizeProbe>};
const UITestClass kGroupProbe{&qorvax::ClassOf<GroupProbe>};
const UITestClass kFitterProbe{&qorvax::ClassOf<FitterProbe>};

void Record(const char* what, int32_t tag)
{
    RebuildTrace().push_back(std::string(what) + " " + std::to_string(tag));
}

void Refuse(const char* what)
{
    qorvax::RaiseByName("System", "InvalidOperationException", what);
}
} // namespace

std::vector<std::string>& RebuildTrace()
{
    static std::vector<std::string> trace;
    return trace;
}

std::vector<std::string> TakeRebuildTrace()
{
    std::vector<std::string> taken;
    taken.swap(RebuildTrace());
    return taken;
}

void RebuildProbe::Rebuild(ui::RebuildStage stage)
{
    static const char* const kStages[] = {"BeforeLayout", "Layout", "AfterLayout", "BeforeRender", "LateBeforeRender"};
    Record(kStages[int(stage)], tag);
    if (throwsOnRebuild) Refuse("rebuild refused");
    if (stage == ui::RebuildStage::Layout && queueDuringLayout != nullptr)
        lastRegistration = ui::CanvasRebuildRegistry::RegisterForLayoutRebuild(queueDuringLayout);
    if (stage == ui::RebuildStage::Layout && unregistersDuringLayout) ui::CanvasRebuildRegistry::UnregisterFromRebuild(this);
    if (stage == ui::RebuildStage::BeforeRender && queueDuringRender != nullptr)
        lastRegistration = ui::CanvasRebuildRegistry::RegisterForGraphicRebuild(queueDuringRender);
}

void RebuildProbe::OnLayoutRebuildDone()
{
    Record("LayoutDone", tag);
    if (throwsOnDone) Refuse("layout done refused");
}

void RebuildProbe::OnGraphicRebuildDone()
{
    Record("GraphicDone", tag);
    if (throwsOnDone) Refuse("graphic done refused");
}

void ClipperProbe::ApplyClipping()
{
    Record("Clip", tag);
    if (throws) Refuse("clipping refused");
}

void SizeProbe::ComputeHorizontalInputs() { Record("ComputeH", tag); }
void SizeProbe::ComputeVerticalInputs() { Record("ComputeV", tag); }
void GroupProbe::DriveHorizontal() { Record("DriveH", tag); }
void GroupProbe::DriveVertical() { Record("DriveV", tag); }
void FitterProbe::DriveHorizontal() { Record("FitH", tag); }
void FitterProbe::DriveVertical() { Record("FitV", tag); }
} // namespace ui_tests
