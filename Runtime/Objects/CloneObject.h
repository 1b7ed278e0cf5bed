#pragma once
#include <utility>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

class Object;

// (source instance identifier, copy instance identifier), sorted by source after the copies exist.
typedef dynamic_array<std::pair<int, int>> TempRemapTable;

Object* CloneObject(Object& source);
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// InstantiateObject without the awake step: the caller prepares the copies, then wakes them with
// AwakeClonedObjects(remap).
Object* InstantiateObjectAsleep(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                TempRemapTable& remap);
Object* CloneObjectImpl(Object& source, TempRemapTable& remap);
void AwakeClonedObjects(TempRemapTable& remap);
Object* ProduceClone(Object& source);
