#include "Managed/SampleScripts/SampleScriptsAssembly.h"

#include "Managed/SampleScripts/FieldReporter.h"
#include "Managed/SampleScripts/LifecycleLogger.h"

namespace
{
void DeclareSampleScriptsClasses()
{
    qorvax::ClassOf<SampleScripts::LifecycleLogger>();
    qorvax::ClassOf<SampleScripts::FieldReporter>();
}
} // namespace

void RegisterSampleScriptsAssembly()
{
    qorvax::RegisterAssemblyDefinition("SampleScripts.dll", &DeclareSampleScriptsClasses);
}
