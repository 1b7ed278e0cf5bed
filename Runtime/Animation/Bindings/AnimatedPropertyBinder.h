#pragma once
#include <cstdint>

#include "Runtime/Settings/ModuleInterfaces.h"

class Transform;

// Turns a clip's generic binding into something written every frame: a field's address with its
// kind, found in a sorted table of the animatable fields of the component's class (or script
// class), or a custom binding registered by the area that owns the property. One global instance
// lives from start-up to shut-down; no failure is logged.
namespace AnimatedPropertyBinder
{
enum
{
    kCustomBindingCount = 26,
    kMuscleBinding = 8,
};

// A binding of the attribute of the component of class `classID` (and script, for class 114) at
// `path` below the animated root.
void MakeBinding(const char* path, int classID, int scriptInstanceID, const char* attribute, bool isReference,
                 GenericBinding& out);
// Binds to the component at `target`: an AnimationBindingResult, or for reference curves the
// referenced class ID.
int ResolveBinding(const GenericBinding& binding, Transform& target, BoundCurve& out);
// Matches of class `classID` (and its subclasses) are tried in registration order. The binding
// stays owned by the caller; null forgets the custom type.
void RegisterCustomBinding(int classID, int customType, IAnimationBinding* binding);

// Each answers whether the stored value changed (custom bindings: false).
bool WriteFloat(const BoundCurve& bound, float value);
float ReadFloat(const BoundCurve& bound);
bool WriteReference(const BoundCurve& bound, int instanceID);
int ReadReference(const BoundCurve& bound);
bool IsMuscleBinding(const GenericBinding& binding);

// The field tables of script classes are dropped when scripts reload (built again on next use).
void ReleaseScriptFieldTables();
} // namespace AnimatedPropertyBinder
