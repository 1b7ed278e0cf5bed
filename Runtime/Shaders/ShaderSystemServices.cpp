#include "Runtime/Shaders/ShaderSystemServices.h"

#include "Runtime/Core/SlotCensus.h"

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

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_ShaderSystemServicesCensus("SetShaderSystemServices",
                                               [] { return gShaderSystemServices != nullptr; });
