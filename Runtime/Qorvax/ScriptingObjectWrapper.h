#pragma once
// Managed objects standing for native engine objects: one per native object, of the managed class
// that best matches the native class, bound both ways.
#include "Runtime/Qorvax/ScriptingTypes.h"

class Object;

// The managed class named like the native class (in TovraEngine, then TovraEngine.Audio, then
// TovraEngine.Experimental.Director), provided it derives from the managed engine object class.
ScriptingClassPtr FindEngineScriptingClassForClassID(int classID, ScriptingClassPtr engineObjectClass);
ScriptingClassPtr FindEngineScriptingClassByName(const char* name);

// Null without a manager or outside the table.
ScriptingClassPtr GetScriptingClassForClassID(int classID);
int GetClassIDForScriptingClass(ScriptingClassPtr klass);
// The native class a managed class and its bases stand for; script classes answer 114; -1 otherwise.
int ScriptingClassToClassID(ScriptingClassPtr klass);

// Null for null, for script components and when no managed class fits the class or its bases.
ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* object);
ScriptingObjectPtr CreateScriptingWrapperForClassID(int classID);
// The managed object bound to the native object: the given one, or the one bound before.
ScriptingObjectPtr BindScriptingWrapper(ScriptingObjectPtr managed, Object* object);
ScriptingObjectPtr GetOrCreateScriptingWrapperForPPtr(int instanceID);

// A native item that is not an engine object, kept alive by the handle in its slot; the managed
// object's first field holds the item's address.
ScriptingObjectPtr GetOrCreateTrackedReferenceWrapper(void* item, ScriptingGCHandle& handleSlot,
                                                      ScriptingClassPtr klass);
