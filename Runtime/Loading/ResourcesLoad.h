#pragma once
#include "Runtime/Objects/ScriptingObjectInterface.h"

class LoadResourceOperation;

// The native side of the script load by path (TovraEngine.Resources::Load): the managed object of
// the first resource under the path that is of the asked type, or that is a game object with a
// component of it; null when none qualifies. '\' in the path reads as '/'. A null type raises the
// managed NullReferenceException.
ScriptingObjectPtr ResourcesLoad(const char* path, ScriptingClassPtr type);

// The native side of TovraEngine.Resources::LoadAsync: CreateLoadResourceOperation with '\' in the
// path read as '/'. The caller owns the creation reference.
LoadResourceOperation* ResourcesLoadAsync(const char* path);
