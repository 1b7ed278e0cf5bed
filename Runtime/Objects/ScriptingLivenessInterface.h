#pragma once
#include <cstdint>

#include "Runtime/Objects/ScriptingObjectInterface.h"

// One pass of the managed runtime's reachability walk; the runtime gives it its meaning.
struct ScriptingLivenessState;

// Called with each batch of reachable managed objects of the pass's filter class.
typedef void (*ScriptingLivenessReportFunction)(ScriptingObjectPtr* objects, int count, void* userData);
// Called as the pass begins, before the runtime takes its collector lock.
typedef void (*ScriptingLivenessBeginHook)();
// Called as the pass ends, after the runtime has released that lock.
typedef void (*ScriptingLivenessEndHook)(int);

// What the unused-asset collection asks of the managed runtime, through the scripting bridge:
// which managed engine objects are reachable from static fields and from given roots. Without one
// installed managed references keep nothing alive.
class ScriptingLivenessInterface
{
public:
    virtual ~ScriptingLivenessInterface() = default;

    // The engine's managed object class, the filter of the passes the collection runs.
    virtual ScriptingClassPtr GetEngineObjectClass() = 0;
    virtual ScriptingLivenessState* LivenessBegin(ScriptingClassPtr filter, int capacityHint,
                                                  ScriptingLivenessReportFunction report, void* userData,
                                                  ScriptingLivenessEndHook endHook,
                                                  ScriptingLivenessBeginHook beginHook) = 0;
    virtual void LivenessFromStatics(ScriptingLivenessState* state) = 0;
    virtual void LivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state) = 0;
    // Clears the marks, releases the collector lock, calls the end hook and frees the state.
    virtual void LivenessEnd(ScriptingLivenessState* state) = 0;
    // The instance identifier that a managed engine object holds; 0 for null.
    virtual int ObjectGetInstanceID(ScriptingObjectPtr object) = 0;
};

void SetScriptingLivenessInterface(ScriptingLivenessInterface* liveness);
ScriptingLivenessInterface* GetScriptingLivenessInterface();
