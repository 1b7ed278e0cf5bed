#pragma once

class Behaviour;
#include <string>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/GameObject.h"

// One planned addition: a class and, for script components, the script class.
struct ComponentToAdd
{
    int classID;
    ScriptingClassPtr scriptClass;
};
typedef dynamic_array<ComponentToAdd> ComponentsToAdd;

// Errors go to the caller's text (when given); none of the add operations log.
Component* AddComponent(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass, EngineString* error);
bool CollectComponentsToAdd(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                            ComponentsToAdd& addList, ComponentsToAdd& considered, EngineString* error);
Component* AddComponentWithRequirements(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                                        EngineString* error);
bool AddComponentByName(GameObject& gameObject, const char* className, EngineString* error);
bool CanAddComponentOfClass(GameObject& gameObject, int classID);
bool CheckRequiredComponentCanBeAdded(GameObject& gameObject, int classID, EngineString* error);
// False when the script class's hierarchy disallows multiple inclusion and a script component of
// that kind is already there; the disallowing class and the existing component's class are returned.
bool CheckDisallowMultipleScript(GameObject& gameObject, ScriptingClassPtr scriptClass,
                                 ScriptingClassPtr* disallowingClass, ScriptingClassPtr* existingClass);
void ResetAndAwake(Object& object);

// Creates an active game object with the named components; the list ends with null. Failed adds
// are logged as errors and the next name is tried.
GameObject* CreateGameObject(const char* name, const char* firstComponent, ...);
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags, const char* firstComponent,
                                          ...);

// Lookups.
GameObject* FindGameObjectWithTag(uint16_t tag);
void FindGameObjectsWithTag(uint16_t tag, dynamic_array<GameObject*>& out);
Component* FindComponentInParents(GameObject& gameObject, int classID);
// For class 114 the first script component whose managed object is of the script asset's class.
Component* FindComponentByClassOrScript(GameObject& gameObject, int classID, Object* script);
// The tag value of a name given by a script; null stands for a null managed string. Raises the
// managed exception for a null or unknown name (without the bridge: logs it and answers -1).
int TagNameToValue(const char* tagName);
std::string GetSceneHierarchyPath(Object* object);
std::string FormatSceneHierarchyPath(Object* object);
std::string GetObjectDescription(Object* object);
void BroadcastMessageToActiveGameObjects(const MessageIdentifier& message, MessageData& data);

// Classes that are registered before their implementation exists have no factory; a test or a
// neighbour may produce them here. Without one, Object::Produce is used.
typedef Object* (*ComponentProduceFunction)(int classID);
void SetComponentProduceFunction(ComponentProduceFunction function);

// Installs AddComponentWithRequirements and CreateGameObject into the game object's slots.
void InstallComponentRules();
