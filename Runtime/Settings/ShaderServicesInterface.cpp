#include "Runtime/Settings/ShaderServicesInterface.h"

#include "Runtime/Core/SlotCensus.h"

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

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_ShaderServicesInterfaceCensus("SetShaderServicesInterface",
                                                  [] { return gShaderServices != nullptr; });
