#pragma once
#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/ScriptingObjectInterface.h"

namespace Tovra
{
class Component;
}

// What the checks of a script class decided: 0 script behaviour, 1 scriptable object, 2 treated like
// 1; negative when the class cannot be a script.
enum ScriptKind
{
    kScriptKindQorvaxBehaviour = 0,
    kScriptKindScriptableObject = 1,
    kScriptKindScriptableObjectOther = 2,
    kScriptKindNotInitialized = -1,
    kScriptKindNotDerived = -2,
    kScriptKindAbstract = -4,
    kScriptKindGeneric = -6,
    kScriptKindNoClass = -7,
};

inline bool IsValidScriptKind(int kind)
{
    return kind >= 0 && kind <= 2;
}

// What adding, finding, describing, cloning, destroying and unloading ask of the scripting bridge
// about script components (class 114), script assets (class 115) and managed classes. Without one
// installed a script component has no script and no managed class is known.
class ScriptComponentInterface
{
public:
    virtual ~ScriptComponentInterface() = default;

    // Script assets.
    virtual Object* FindScriptByClass(ScriptingClassPtr klass) = 0;
    virtual Object* FindScriptByClassName(const char* className) = 0;
    virtual ScriptingClassPtr GetScriptAssetClass(Object& script) = 0;
    // The kind of the script's class; kScriptKindNotInitialized when the script has no cache yet.
    virtual int GetScriptKind(Object& script) = 0;
    virtual bool IsEditorScript(Object& script) = 0;

    // Script components.
    virtual ScriptingClassPtr GetScriptClass(Tovra::Component& behaviour) = 0;
    // Namespace and name joined by ".".
    virtual EngineString GetScriptFullClassName(Tovra::Component& behaviour) = 0;
    virtual EngineString GetScriptClassName(Tovra::Component& behaviour) = 0;
    // Set-up of a new script component; may run script code that destroys the component.
    virtual void SetScript(Tovra::Component& behaviour, Object* script) = 0;
    virtual void SetClass(Tovra::Component& behaviour, ScriptingClassPtr klass) = 0;
    // Before a clone's data is copied: the source's script asset when it resolves, else its class.
    virtual void CopyScriptFrom(Tovra::Component& copy, Tovra::Component& source) = 0;
    // Before an unload: the disable messages of scriptable scripts; true when the component still
    // exists afterwards.
    virtual bool PrepareForUnload(Tovra::Component& behaviour) = 0;
    // Set while the component's disable and destroy script methods run during its destruction.
    virtual bool IsDestructionUnderway(Tovra::Component& behaviour) = 0;
    // The instance identifier of the component's script asset reference (0 for none).
    virtual int GetScriptInstanceID(Tovra::Component& behaviour) = 0;
    // The component's managed object and those of its running coroutines.
    virtual void CollectManagedRoots(Tovra::Component& behaviour, dynamic_array<ScriptingObjectPtr>& out) = 0;

    // Managed classes.
    virtual ScriptingClassPtr ObjectGetClass(ScriptingObjectPtr object) = 0;
    // True when the class is the base or derives from it.
    virtual bool ClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base) = 0;
    virtual const char* ClassGetNamespace(ScriptingClassPtr klass) = 0;
    // The engine's managed class bound to a native class identifier, or null.
    virtual ScriptingClassPtr GetScriptingClassForClassID(int classID) = 0;
    // The class's require-component types as classes; null for a null type or one without a class.
    virtual void GetRequiredComponents(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& out) = 0;
    // The class in the class's hierarchy that carries the disallow-multiple attribute, or null.
    virtual ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass) = 0;

    // A pass over behaviours holds one managed frame that every script call of the pass reuses;
    // the token of Hold goes back to Release. Without scripts nothing is held.
    virtual int32_t HoldManagedFrame() { return -1; }
    virtual void ReleaseManagedFrame(int32_t /*token*/) {}

    // Raise the managed exception in the calling script; they do not return.
    [[noreturn]] virtual void RaiseNullReferenceException(const char* message) = 0;
    [[noreturn]] virtual void RaiseTovraException(const char* message) = 0;
};

void SetScriptComponentInterface(ScriptComponentInterface* scripts);
ScriptComponentInterface* GetScriptComponentInterface();

// The script component's managed class, null without the bridge or without a script.
ScriptingClassPtr GetScriptClassOf(Tovra::Component& behaviour);
