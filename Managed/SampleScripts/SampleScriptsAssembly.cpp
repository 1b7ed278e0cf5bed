#include "Managed/SampleScripts/SampleScriptsAssembly.h"

#include "Managed/SampleScripts/LifecycleLogger.h"

namespace
{
void DeclareSampleScriptsClasses()
{
    qorvax::ClassOf<SampleScripts::LifecycleLogger>();
}
} // namespace

void RegisterSampleScriptsAssembly()
{
    qorvax::RegisterAssemblyDefinition("SampleScripts.dll", &DeclareSampleScriptsClasses);
}
