#include "Runtime/Player/BuiltinPrimitiveServices.h"

#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Rendering/Renderers/MeshFilter.h"
#include "Runtime/Rendering/Renderers/Renderer.h"

namespace
{
Object* DefaultMaterialForPrimitives()
{
    return Material::GetDefaultMaterial();
}

Object* BuiltinResourceForPrimitives(int classID, const char* name)
{
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    return resources != nullptr ? resources->GetResource(classID, name) : nullptr;
}

void SetPrimitiveMesh(Component& meshFilter, Object* mesh)
{
    if (MeshFilter* filter = dynamic_cast<MeshFilter*>(&meshFilter))
        filter->SetSharedMesh(PPtr<Mesh>(dynamic_cast<Mesh*>(mesh)));
}

void SetPrimitiveMaterialCount(Component& renderer, int count)
{
    if (Renderer* target = dynamic_cast<Renderer*>(&renderer)) target->SetMaterialCount(count);
}

void SetPrimitiveMaterial(Component& renderer, Object* material, int index)
{
    if (Renderer* target = dynamic_cast<Renderer*>(&renderer))
        target->SetMaterial(PPtr<Material>(dynamic_cast<Material*>(material)), index);
}

BuiltinPrimitiveServices MakeBuiltinPrimitiveServices()
{
    BuiltinPrimitiveServices services;
    services.getBuiltinResource = &BuiltinResourceForPrimitives;
    services.setMesh = &SetPrimitiveMesh;
    services.setMaterialCount = &SetPrimitiveMaterialCount;
    services.setMaterial = &SetPrimitiveMaterial;
    services.getDefaultMaterial = &DefaultMaterialForPrimitives;
    return services;
}
} // namespace

static BuiltinPrimitiveServices s_BuiltinPrimitiveServices = MakeBuiltinPrimitiveServices();

BuiltinPrimitiveServices& GetBuiltinPrimitiveServices()
{
    return s_BuiltinPrimitiveServices;
}

SLOT_CENSUS_TABLE(BuiltinPrimitiveServices, SLOT_CENSUS_ENTRY(BuiltinPrimitiveServices, getBuiltinResource),
                  SLOT_CENSUS_ENTRY(BuiltinPrimitiveServices, setMesh),
                  SLOT_CENSUS_ENTRY(BuiltinPrimitiveServices, setMaterialCount),
                  SLOT_CENSUS_ENTRY(BuiltinPrimitiveServices, setMaterial),
                  SLOT_CENSUS_ENTRY(BuiltinPrimitiveServices, getDefaultMaterial));
