#pragma once
// What the followers share: their source and tween, looked up on their own object when not set,
// and the one error when either is missing.
#include <string>

#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Object.h"

namespace CanvasTweens
{
inline bool LiveOrReport(TovraEngine::Component* follower, TovraEngine::Object* part, const char* role)
{
    if (TovraEngine::Object::op_Implicit(part)) return true;
    TovraEngine::Debug::LogError(
        qorvax::StringNew(std::string(follower->GetClass()->GetName()) + " on '" +
                          qorvax::StringToUTF8(follower->get_gameObject()->get_name()) + "' has no " + role +
                          " to follow with; it does nothing."),
        follower);
    return false;
}

template <class T> bool FindPart(TovraEngine::Component* follower, T*& part, const char* role)
{
    if (!TovraEngine::Object::op_Implicit(part)) part = follower->GetComponent<T>();
    return LiveOrReport(follower, part, role);
}
} // namespace CanvasTweens
