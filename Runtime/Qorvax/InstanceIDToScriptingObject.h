#pragma once
// How script field readers turn a stored object reference into the managed object standing for it.
#include <cstdint>

#include "Runtime/Qorvax/ScriptingTypes.h"

// Null for 0 and for references that resolve to nothing. With kTransferLoadingThread in the flags
// the object registry's lock is held only around the map lookup and the wrapper creation; a missing
// object comes from the persistent manager, outside that lock. The field class is not used.
ScriptingObjectPtr InstanceIDToScriptingObject(int instanceID, ScriptingClassPtr fieldClass,
                                               uint32_t transferFlags);
