#include "Runtime/Serialize/ShaderSystemServices.h"

namespace
{
ShaderSystemServices* gShaderSystemServices = nullptr;
}

void SetShaderSystemServices(ShaderSystemServices* services)
{
    gShaderSystemServices = services;
}

ShaderSystemServices* GetShaderSystemServices()
{
    return gShaderSystemServices;
}
