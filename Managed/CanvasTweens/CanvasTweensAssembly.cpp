#include "Managed/CanvasTweens/CanvasTweensAssembly.h"

#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/CanvasTweens/SelectableTweenFollower.h"
#include "Managed/CanvasTweens/SliderTweenFollower.h"

namespace
{
void DeclareCanvasTweensClasses()
{
    qorvax::ClassOf<CanvasTweens::TweenEasing>();
    qorvax::ClassOf<CanvasTweens::TweenedProperty>();
    qorvax::ClassOf<CanvasTweens::TweenFinishedEvent>();
    qorvax::ClassOf<CanvasTweens::CanvasTween>();
    qorvax::ClassOf<CanvasTweens::SelectableTweenFollower>();
    qorvax::ClassOf<CanvasTweens::SliderTweenFollower>();
}
} // namespace

void RegisterCanvasTweensAssembly()
{
    qorvax::RegisterAssemblyDefinition("CanvasTweens.dll", &DeclareCanvasTweensClasses);
}
