#include "Runtime/Bindings/ShaderPropertyNameToID.h"

#include <string>

#include "Runtime/GraphicsDevice/ShaderPropertyID.h"

int32_t ShaderPropertyNameToID(ScriptingStringArg name)
{
    if (name.IsNull()) return ShaderPropertyID::kNotInitialized;
    const std::string text = name.ToUTF8();
    ShaderPropertyID identifier;
    ShaderPropertyID::Init(identifier, text.c_str());
    return identifier.index;
}
