#include "Runtime/Settings/ShaderServicesInterface.h"

namespace
{
ShaderServicesInterface* gShaderServices = nullptr;
}

void SetShaderServicesInterface(ShaderServicesInterface* services)
{
    gShaderServices = services;
}

ShaderServicesInterface* GetShaderServicesInterface()
{
    return gShaderServices;
}
