#include "Runtime/Player/BuiltinPrimitiveServices.h"

#include "Runtime/Materials/Material.h"

namespace
{
Object* DefaultMaterialForPrimitives()
{
    return Material::GetDefaultMaterial();
}

BuiltinPrimitiveServices MakeBuiltinPrimitiveServices()
{
    BuiltinPrimitiveServices services;
    services.getDefaultMaterial = &DefaultMaterialForPrimitives;
    return services;
}
} // namespace

static BuiltinPrimitiveServices s_BuiltinPrimitiveServices = MakeBuiltinPrimitiveServices();

BuiltinPrimitiveServices& GetBuiltinPrimitiveServices()
{
    return s_BuiltinPrimitiveServices;
}
