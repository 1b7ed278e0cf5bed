#pragma once
// Components that change a graphic's mesh after it is filled and before it reaches the renderer,
// and components that change the material a graphic renders with.
#include "Managed/TovraEngine.UI/Graphics/VertexHelper.h"
#include "Managed/TovraEngine/Material.h"

namespace TovraEngine::UI
{
class IMeshModifier : public qorvax::Interface
{
public:
    virtual void ModifyMesh(Mesh* mesh) = 0;
    virtual void ModifyMesh(VertexHelper* verts) = 0;
    QORVAX_INTERFACE(IMeshModifier, "TovraEngine.UI.dll", "TovraEngine.UI", "IMeshModifier")
    {
        c.VirtualMethod("ModifyMesh", static_cast<void (IMeshModifier::*)(Mesh*)>(&IMeshModifier::ModifyMesh))
            .Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "use IMeshModifier.ModifyMesh (VertexHelper verts) instead");
        c.VirtualMethod("ModifyMesh", static_cast<void (IMeshModifier::*)(VertexHelper*)>(&IMeshModifier::ModifyMesh));
    }
};

class IRenderMaterialModifier : public qorvax::Interface
{
public:
    virtual Material* ModifyRenderMaterial(Material* baseMaterial) = 0;
    QORVAX_INTERFACE(IRenderMaterialModifier, "TovraEngine.UI.dll", "TovraEngine.UI", "IRenderMaterialModifier")
    {
        c.VirtualMethod("ModifyRenderMaterial", &IRenderMaterialModifier::ModifyRenderMaterial);
    }
};
} // namespace TovraEngine::UI
