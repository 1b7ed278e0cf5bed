#pragma once
#include <cstdint>

class Object;

// Opaque handles of the managed runtime; the scripting bridge gives them their meaning.
struct ScriptingObject;
struct ScriptingClass;
typedef ScriptingObject* ScriptingObjectPtr;
typedef ScriptingClass* ScriptingClassPtr;

// What the object model asks of the scripting bridge. Without one installed no managed object can
// be bound and managed types cannot be resolved.
class ScriptingObjectInterface
{
public:
    virtual ~ScriptingObjectInterface() = default;

    virtual int32_t GCHandleNew(ScriptingObjectPtr object) = 0;
    virtual void GCHandleFree(int32_t handle) = 0;
    virtual void SetCachedPtr(ScriptingObjectPtr object, Object* native) = 0;
    virtual void SetInstanceID(ScriptingObjectPtr object, int instanceID) = 0;
    virtual ScriptingObjectPtr GetOrCreateWrapper(Object* object) = 0;

    virtual ScriptingClassPtr ClassFromSystemType(ScriptingObjectPtr systemType) = 0;
    virtual const char* ClassGetName(ScriptingClassPtr klass) = 0;
    // True when the class derives from the managed base class of script behaviours.
    virtual bool IsScriptBehaviourClass(ScriptingClassPtr klass) = 0;
    // Makes sure the script cache knows a script asset for the class (creating one when not).
    virtual void EnsureScriptForClass(ScriptingClassPtr klass) = 0;
};

void SetScriptingObjectInterface(ScriptingObjectInterface* scripting);
ScriptingObjectInterface* GetScriptingObjectInterface();
