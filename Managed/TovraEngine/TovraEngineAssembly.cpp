#include "Managed/TovraEngine/TovraEngineAssembly.h"

#include "Managed/TovraEngine/AttributeHelperEngine.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Display.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/SetupCoroutine.h"
#include "Managed/TovraEngine/StackTraceUtility.h"
#include "Managed/TovraEngine/TovraException.h"
#include "Managed/TovraEngine/UnhandledExceptionHandler.h"
#include "Managed/TovraEngine/YieldInstructions.h"

namespace
{
void DeclareTovraEngineClasses()
{
    qorvax::ClassOf<TovraEngine::Object>();
    qorvax::ClassOf<TovraEngine::Component>();
    qorvax::ClassOf<TovraEngine::GameObject>();
    qorvax::ClassOf<TovraEngine::Resources>();
    qorvax::ClassOf<TovraEngine::Behaviour>();
    qorvax::ClassOf<TovraEngine::QorvaxBehaviour>();
    qorvax::ClassOf<TovraEngine::ScriptableObject>();
    qorvax::ClassOf<TovraEngine::YieldInstruction>();
    qorvax::ClassOf<TovraEngine::Coroutine>();
    qorvax::ClassOf<TovraEngine::WaitForSeconds>();
    qorvax::ClassOf<TovraEngine::WaitForEndOfFrame>();
    qorvax::ClassOf<TovraEngine::WaitForFixedUpdate>();
    qorvax::ClassOf<TovraEngine::AsyncOperation>();
    qorvax::ClassOf<TovraEngine::TovraException>();
    qorvax::ClassOf<TovraEngine::SetupCoroutine>();
    qorvax::ClassOf<TovraEngine::StackTraceUtility>();
    qorvax::ClassOf<TovraEngine::UnhandledExceptionHandler>();
    qorvax::ClassOf<TovraEngine::LogType>();
    qorvax::ClassOf<TovraEngine::ILogSink>();
    qorvax::ClassOf<TovraEngine::DebugLogHandler>();
    qorvax::ClassOf<TovraEngine::ScriptLogger>();
    qorvax::ClassOf<TovraEngine::Debug>();
    qorvax::ClassOf<TovraEngine::RequiredComponentsAttribute>();
    qorvax::ClassOf<TovraEngine::SingleComponentAttribute>();
    qorvax::ClassOf<TovraEngine::RunInEditorAttribute>();
    qorvax::ClassOf<TovraEngine::AttributeHelperEngine>();
    qorvax::ClassOf<TovraEngine::DisplaysUpdatedCallback>();
    qorvax::ClassOf<TovraEngine::Display>();
}
} // namespace

void RegisterTovraEngineAssembly()
{
    qorvax::RegisterAssemblyDefinition("TovraEngine.dll", &DeclareTovraEngineClasses);
}
