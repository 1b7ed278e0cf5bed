#pragma once
// Graphics and their neighbours for the graphic tests: a graphic with the default fill that traces
// its geometry and material steps, a raycast filter that records being asked, and a mesh modifier
// that throws.
#include "Managed/TovraEngine.UI/Graphics/Graphic.h"

namespace ui_tests
{
class QuadGraphic : public TovraEngine::UI::Graphic
{
public:
    void ctor();
    void RebuildGeometry() override;
    void ApplyMaterial() override;
    QORVAX_CLASS(QuadGraphic, TovraEngine::UI::Graphic, "UITests.dll", "UITests", "QuadGraphic")
    {
        c.Constructor(&QuadGraphic::ctor);
        c.VirtualMethod("RebuildGeometry", &QuadGraphic::RebuildGeometry);
        c.VirtualMethod("ApplyMaterial", &QuadGraphic::ApplyMaterial);
    }
};

class FilterProbe : public TovraEngine::UI::UIComponentBase, public TovraEngine::IRaycastLocationFilter
{
public:
    int32_t tag;
    bool valid;
    bool IsRaycastLocationValid(TovraEngine::Vector2 sp, TovraEngine::Camera* eventCamera) override;
    QORVAX_CLASS(FilterProbe, TovraEngine::UI::UIComponentBase, "UITests.dll", "UITests", "FilterProbe")
    {
        c.Implements(qorvax::type<TovraEngine::IRaycastLocationFilter>);
        c.Field("tag", &FilterProbe::tag);
        c.Field("valid", &FilterProbe::valid);
        c.VirtualMethod("IsRaycastLocationValid", &FilterProbe::IsRaycastLocationValid);
    }
};

// Renders with its own material in place of the one it is given; records what it was given.
class MaterialSwapper : public TovraEngine::UI::UIComponentBase, public TovraEngine::UI::IRenderMaterialModifier
{
public:
    TovraEngine::Material* replacement;
    TovraEngine::Material* given;
    TovraEngine::Material* ModifyRenderMaterial(TovraEngine::Material* baseMaterial) override
    {
        given = baseMaterial;
        return replacement;
    }
    QORVAX_CLASS(MaterialSwapper, TovraEngine::UI::UIComponentBase, "UITests.dll", "UITests", "MaterialSwapper")
    {
        c.Implements(qorvax::type<TovraEngine::UI::IRenderMaterialModifier>);
        c.Field("replacement", &MaterialSwapper::replacement);
        c.Field("given", &MaterialSwapper::given);
        c.VirtualMethod("ModifyRenderMaterial", &MaterialSwapper::ModifyRenderMaterial);
    }
};

class ThrowingModifier : public TovraEngine::UI::UIComponentBase, public TovraEngine::UI::IMeshModifier
{
public:
    void ModifyMesh(TovraEngine::Mesh*) override {}
    void ModifyMesh(TovraEngine::UI::VertexHelper* vh) override;
    QORVAX_CLASS(ThrowingModifier, TovraEngine::UI::UIComponentBase, "UITests.dll", "UITests", "ThrowingModifier")
    {
        c.Implements(qorvax::type<TovraEngine::UI::IMeshModifier>);
        c.VirtualMethod("ModifyMesh", static_cast<void (ThrowingModifier::*)(TovraEngine::UI::VertexHelper*)>(
                                          &ThrowingModifier::ModifyMesh));
    }
};
} // namespace ui_tests
