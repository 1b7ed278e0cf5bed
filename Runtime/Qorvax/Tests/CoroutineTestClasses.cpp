#include "Runtime/Qorvax/Tests/CoroutineTestClasses.h"

#include "Runtime/Qorvax/QorvaxBehaviour.h"

namespace script_tests
{
bool ScriptedRoutine::MoveNext()
{
    ScriptCalls().push_back(std::string(1, tag) + std::to_string(state));
    if (state >= count) return false;
    const int code = codes[state++];
    switch (code)
    {
    case kYieldNull:
        current = nullptr;
        break;
    case kYieldSecondsZero:
        current = qorvax::New<TovraEngine::WaitForSeconds>(0.0f);
        break;
    case kYieldSecondsHalf:
        current = qorvax::New<TovraEngine::WaitForSeconds>(0.5f);
        break;
    case kYieldFixedUpdate:
        current = qorvax::New<TovraEngine::WaitForFixedUpdate>();
        break;
    case kYieldEndOfFrame:
        current = qorvax::New<TovraEngine::WaitForEndOfFrame>();
        break;
    case kYieldNestedEmpty:
        current = Make(char(tag + 1), {});
        break;
    case kYieldShared:
        current = SharedYieldValue();
        break;
    case kYieldNumber:
        current = qorvax::BoxValue(int32_t(7));
        break;
    case kStopAllThenYieldNull:
        StoppingHost()->StopAllCoroutines();
        current = nullptr;
        break;
    case kStopAllThenYieldSeconds:
        StoppingHost()->StopAllCoroutines();
        current = qorvax::New<TovraEngine::WaitForSeconds>(0.5f);
        break;
    case kYieldNestedNull:
        current = Make(char(tag + 1), {kYieldNull, kYieldNull});
        break;
    case kYieldNestedStoppingAll:
        current = Make(char(tag + 1), {kStopAllThenEnd});
        break;
    case kStopAllThenEnd:
        StoppingHost()->StopAllCoroutines();
        return false;
    default:
        qorvax::RaiseInvalidOperation("the routine failed");
    }
    return true;
}

void DeclareCoroutineTestClasses()
{
    qorvax::ClassOf<ScriptedRoutine>();
    qorvax::ClassOf<NotARoutine>();
    qorvax::ClassOf<RoutineTarget>();
    qorvax::ClassOf<CoroutineHost>();
    qorvax::ClassOf<MessageReceiver>();
    qorvax::ClassOf<DerivedReceiver>();
    qorvax::ClassOf<ModuleHooked>();
    qorvax::ClassOf<DataAsset>();
}
} // namespace script_tests
