// Hostile ScriptMapper bytes (the shader name map and the preload flag) through the stored-object
// readers; whatever loads is asked for the names it lists and for old built-in names.
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    FuzzStoredObject<ScriptMapper>(bytes, size, "ScriptMapper", 1,
                                   [](ScriptMapper& mapper)
                                   {
                                       for (const auto& [instanceID, name] : mapper.GetShaders().GetObjectToName())
                                           (void)instanceID, mapper.FindShader(name);
                                       mapper.FindShader("Diffuse");
                                   });
    return 0;
}
