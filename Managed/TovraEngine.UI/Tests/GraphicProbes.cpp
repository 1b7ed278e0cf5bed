#include "Managed/TovraEngine.UI/Tests/GraphicProbes.h"

#include "Managed/TovraEngine.UI/Tests/RebuildProbes.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"

namespace ui_tests
{
namespace
{
const UITestClass kQuadGraphic{&qorvax::ClassOf<QuadGraphic>};
const UITestClass kFilterProbe{&qorvax::ClassOf<FilterProbe>};
const UITestClass kMaterialSwapper{&qorvax::ClassOf<MaterialSwapper>};
const UITestClass kThrowingModifier{&qorvax::ClassOf<ThrowingModifier>};
} // namespace

void QuadGraphic::ctor()
{
    Graphic::ctor();
    set_legacyMeshGeneration(false);
}

void QuadGraphic::RebuildGeometry()
{
    RebuildTrace().push_back("Geometry");
    Graphic::RebuildGeometry();
}

void QuadGraphic::ApplyMaterial()
{
    RebuildTrace().push_back("Material");
    Graphic::ApplyMaterial();
}

bool FilterProbe::IsRaycastLocationValid(TovraEngine::Vector2, TovraEngine::Camera*)
{
    RebuildTrace().push_back("Asked " + std::to_string(tag));
    return valid;
}

void ThrowingModifier::ModifyMesh(TovraEngine::UI::VertexHelper*)
{
    qorvax::RaiseByName("System", "InvalidOperationException", "modifier refused");
}
} // namespace ui_tests
