#pragma once
// Reference-counted copies of base materials with stencil settings filled in: materials are never
// edited, and graphics that ask for the same settings on the same base share one copy.
#include "Kits/Qorvax/Collections.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/StencilEnums.h"

namespace TovraEngine::UI
{
class StencilMaterialCache : public qorvax::Object
{
public:
    // The default canvas shader's stencil, colour-mask and alpha-clip properties and keyword.
    static constexpr const char* kStencilReference = "_Stencil";
    static constexpr const char* kStencilOperation = "_StencilOp";
    static constexpr const char* kStencilComparison = "_StencilComp";
    static constexpr const char* kStencilReadMask = "_StencilReadMask";
    static constexpr const char* kStencilWriteMask = "_StencilWriteMask";
    static constexpr const char* kColorMask = "_ColorMask";
    static constexpr const char* kAlphaClip = "_UseUIAlphaClip";
    static constexpr const char* kAlphaClipKeyword = "TOVRA_UI_ALPHACLIP";

    class MatEntry : public qorvax::Object
    {
    public:
        Material* baseMat;
        Material* customMat;
        int32_t count;
        int32_t stencilId;
        StencilOp operation;
        CompareFunction compareFunction;
        int32_t readMask;
        int32_t writeMask;
        bool useAlphaClip;
        ColorWriteMask colorMask;

        void ctor() { compareFunction = CompareFunction::Always; }
        QORVAX_CLASS(MatEntry, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "MatEntry")
        {
            using Self = MatEntry;
            c.DeclaringType(qorvax::type<StencilMaterialCache>);
            c.Field("baseMat", &Self::baseMat);
            c.Field("customMat", &Self::customMat);
            c.Field("count", &Self::count);
            c.Field("stencilId", &Self::stencilId);
            c.Field("operation", &Self::operation);
            c.Field("compareFunction", &Self::compareFunction);
            c.Field("readMask", &Self::readMask);
            c.Field("writeMask", &Self::writeMask);
            c.Field("useAlphaClip", &Self::useAlphaClip);
            c.Field("colorMask", &Self::colorMask);
            c.Constructor(&Self::ctor);
        }
    };

    static inline qorvax::List<MatEntry*>* m_List = nullptr;

    // The material to render with: the base itself when no stencil work is asked for, when it is
    // none, or when its shader lacks a stencil property (logged).
    static Material* Add(Material* baseMat, int32_t stencilID, StencilOp operation, CompareFunction compareFunction,
                         ColorWriteMask colorWriteMask, int32_t readMask, int32_t writeMask);
    static Material* Add(Material* baseMat, int32_t stencilID, StencilOp operation, CompareFunction compareFunction,
                         ColorWriteMask colorWriteMask)
    {
        return Add(baseMat, stencilID, operation, compareFunction, colorWriteMask, 255, 255);
    }
    static Material* Add(Material*, int32_t) { return nullptr; }
    static void Remove(Material* customMat);
    static void ClearAll();

    QORVAX_CLASS(StencilMaterialCache, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "StencilMaterialCache")
    {
        using Self = StencilMaterialCache;
        c.Abstract();
        c.Sealed();
        c.StaticField("m_List", &Self::m_List, qorvax::kFieldPrivate);
        c.Method("Add", static_cast<Material* (*)(Material*, int32_t, StencilOp, CompareFunction, ColorWriteMask,
                                                  int32_t, int32_t)>(&Self::Add));
        c.Method("Add", static_cast<Material* (*)(Material*, int32_t, StencilOp, CompareFunction, ColorWriteMask)>(
                            &Self::Add));
        c.Method("Add", static_cast<Material* (*)(Material*, int32_t)>(&Self::Add))
            .Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "Use Material.Add instead.");
        c.Method("Remove", &Self::Remove);
        c.Method("ClearAll", &Self::ClearAll);
    }

private:
    static qorvax::List<MatEntry*>* List();
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::StencilMaterialCache::MatEntry);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::StencilMaterialCache);
