#pragma once
// Looking components up by managed type from scripts: on a game object, its children or its
// parents, the first or all, into a new array or a reusable list, and by class name.
#include <cstdint>

#include "Runtime/Qorvax/ScriptingTypes.h"

namespace Tovra
{
class GameObject;
}

struct ComponentQuery
{
    Tovra::GameObject* gameObject = nullptr;
    ScriptingObjectPtr systemType = nullptr;
    // A List<T> to fill, or null to answer an array.
    ScriptingObjectPtr resultList = nullptr;
    uint8_t recursive = 0;
    uint8_t singleResult = 0;
    uint8_t includeInactive = 0;
    // 1 toward the parents, 0 toward the children.
    int32_t direction = 0;
    // Element class of the answered array: the searched class, else Component.
    uint8_t typedResultArray = 0;
};

enum
{
    kComponentQueryTowardChildren = 0,
    kComponentQueryTowardParents = 1,
};

// The first match's managed object (single result), a new array, or null after filling the list.
// A null type raises System.ArgumentException.
ScriptingObjectPtr GetComponentsForScripting(const ComponentQuery& query);
ScriptingObjectPtr GetComponentFastPathForScripting(Tovra::GameObject& gameObject, ScriptingObjectPtr systemType);
ScriptingObjectPtr GetComponentByNameForScripting(Tovra::GameObject& gameObject, const char* name);
