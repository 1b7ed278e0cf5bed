// Internal call of TovraEngine.LayerMask: layer names through the tag manager.
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/TagManager.h"

// internal call: TovraEngine.LayerMask::NameToLayer
int LayerMask_CUSTOM_NameToLayer(ScriptingStringPtr layerName)
{
    const TagManager* tags = GetTagManager();
    if (tags == nullptr || layerName == nullptr) return -1;
    return tags->NameToLayer(ScriptingStringToUTF8(layerName));
}
