#pragma once
// Whether an engine object is there: not null and not destroyed, by the engine's object equality.
#include "Managed/TovraEngine/Object.h"

namespace Game
{
inline bool IsPresent(TovraEngine::Object* object)
{
    return !TovraEngine::Object::op_Equality(object, nullptr);
}
} // namespace Game
