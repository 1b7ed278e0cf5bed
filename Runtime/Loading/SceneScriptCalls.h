#pragma once
#include <string>

class LoadSceneOperation;
class Object;

// What the scripts' scene calls need of the scene manager; the bindings wrap these.

// The handle of the active scene; 0 when there is none.
int GetActiveSceneHandle();
// False (the script sees null) for a handle no scene has.
bool GetSceneNameByHandle(int handle, std::string& name);
// Resolves the scene by name (build index -1) or index and queues its load; null when it cannot
// be resolved. A load by name gives the scene exactly the name asked for. The caller holds one
// reference to the operation.
LoadSceneOperation* LoadSceneAsyncNameIndex(const std::string& name, int buildIndex, bool additive,
                                            bool mustCompleteNextFrame);
// Null does nothing.
void DontDestroyOnLoadFromScript(Object* object);
