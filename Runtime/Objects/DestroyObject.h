#pragma once
#include "Runtime/Core/EngineString.h"

class Object;
namespace Tovra
{
class Component;
class GameObject;
}

// Destroys the object now, or logs why not. Engine code removing its own components passes true to
// skip the dependency check.
void DestroyObjectWithChecks(Object* object, bool skipDependencyCheck);
void DelayedDestroyCall(Object* object, void* userData);
bool CanRemoveComponent(Tovra::Component& component, EngineString* error);
void DestroyGameObjectHierarchy(Tovra::GameObject& gameObject);
