#include "Managed/TovraEngine/TovraEngineAssembly.h"

#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/TovraException.h"
#include "Managed/TovraEngine/YieldInstructions.h"

namespace
{
void DeclareTovraEngineClasses()
{
    qorvax::ClassOf<TovraEngine::Object>();
    qorvax::ClassOf<TovraEngine::Component>();
    qorvax::ClassOf<TovraEngine::Behaviour>();
    qorvax::ClassOf<TovraEngine::QorvaxBehaviour>();
    qorvax::ClassOf<TovraEngine::ScriptableObject>();
    qorvax::ClassOf<TovraEngine::YieldInstruction>();
    qorvax::ClassOf<TovraEngine::Coroutine>();
    qorvax::ClassOf<TovraEngine::WaitForSeconds>();
    qorvax::ClassOf<TovraEngine::WaitForEndOfFrame>();
    qorvax::ClassOf<TovraEngine::WaitForFixedUpdate>();
    qorvax::ClassOf<TovraEngine::TovraException>();
}
} // namespace

void RegisterTovraEngineAssembly()
{
    qorvax::RegisterAssemblyDefinition("TovraEngine.dll", &DeclareTovraEngineClasses);
}
