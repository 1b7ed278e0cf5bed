#pragma once
#include "Runtime/Objects/ScriptingObjectInterface.h"

namespace Tovra
{
class GameObject;
}

// What the script calls that load resources ask of the scripting bridge. Without one installed the
// script load finds no managed object.
class ResourceScriptingInterface
{
public:
    virtual ~ResourceScriptingInterface() = default;

    // The managed object bound to the object, created on first use; null when it has none.
    virtual ScriptingObjectPtr GetOrCreateScriptingWrapper(Object& object) = 0;
    virtual ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object) = 0;
    // Whether the class is the parent or derives from it; implemented interfaces count.
    virtual bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr parent) = 0;
    // The wrapper of the game object's first component of the managed type, null when none.
    virtual ScriptingObjectPtr GetComponentOfType(Tovra::GameObject& gameObject, ScriptingClassPtr type) = 0;
    // Raises the managed System.NullReferenceException with the message (does not return normally).
    virtual void RaiseNullReferenceException(const char* message) = 0;
};

void SetResourceScriptingInterface(ResourceScriptingInterface* scripting);
ResourceScriptingInterface* GetResourceScriptingInterface();
