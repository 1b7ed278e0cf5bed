#include "Managed/TovraEngine.UI/Graphics/StencilMaterialCache.h"

#include "Managed/TovraEngine.UI/Graphics/MiscObjectUtil.h"
#include "Managed/TovraEngine/ApiString.h"
#include "Managed/TovraEngine/Debug.h"

namespace TovraEngine::UI
{
namespace
{
qorvax::Object* BoxedInt(int32_t value)
{
    return qorvax::BoxValue(value);
}

// The first stencil property the material's shader lacks, or null when it has them all.
const char* MissingStencilProperty(Material* material)
{
    for (const char* name : {StencilMaterialCache::kStencilReference, StencilMaterialCache::kStencilOperation,
                             StencilMaterialCache::kStencilComparison, StencilMaterialCache::kStencilReadMask,
                             StencilMaterialCache::kStencilWriteMask, StencilMaterialCache::kColorMask})
        if (!material->HasProperty(qorvax::StringNew(name))) return name;
    return nullptr;
}
} // namespace

qorvax::List<StencilMaterialCache::MatEntry*>* StencilMaterialCache::List()
{
    if (m_List == nullptr) m_List = qorvax::New<qorvax::List<MatEntry*>>();
    return m_List;
}

Material* StencilMaterialCache::Add(Material* baseMat, int32_t stencilID, StencilOp operation,
                                    CompareFunction compareFunction, ColorWriteMask colorWriteMask, int32_t readMask,
                                    int32_t writeMask)
{
    if ((stencilID <= 0 && colorWriteMask == ColorWriteMask::All) || TovraEngine::Object::op_Equality(baseMat, nullptr))
        return baseMat;
    if (const char* missing = MissingStencilProperty(baseMat))
    {
        Debug::LogWarning(ApiString::Format("Material {0} doesn't have {1} property", {baseMat->get_name(),
                                                                                       qorvax::StringNew(missing)}),
                          baseMat);
        return baseMat;
    }

    qorvax::List<MatEntry*>* list = List();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        MatEntry* entry = list->get_Item(i);
        if (TovraEngine::Object::op_Equality(entry->baseMat, baseMat) && entry->stencilId == stencilID &&
            entry->operation == operation && entry->compareFunction == compareFunction &&
            entry->readMask == readMask && entry->writeMask == writeMask && entry->colorMask == colorWriteMask)
        {
            ++entry->count;
            return entry->customMat;
        }
    }

    auto* entry = qorvax::New<MatEntry>();
    entry->count = 1;
    entry->baseMat = baseMat;
    entry->customMat = qorvax::New<Material>();
    entry->customMat->ctorWithMaterial(baseMat);
    entry->customMat->set_hideFlags(HideFlags::HideAndDontSave);
    entry->stencilId = stencilID;
    entry->operation = operation;
    entry->compareFunction = compareFunction;
    entry->readMask = readMask;
    entry->writeMask = writeMask;
    entry->colorMask = colorWriteMask;
    entry->useAlphaClip = operation != StencilOp::Keep && writeMask > 0;
    entry->customMat->set_name(ApiString::Format(
        "Stencil Id:{0}, Op:{1}, Comp:{2}, WriteMask:{3}, ReadMask:{4}, ColorMask:{5} AlphaClip:{6} ({7})",
        {BoxedInt(stencilID), BoxedInt(int32_t(operation)), BoxedInt(int32_t(compareFunction)), BoxedInt(writeMask),
         BoxedInt(readMask), BoxedInt(int32_t(colorWriteMask)), BoxedInt(entry->useAlphaClip ? 1 : 0),
         baseMat->get_name()}));

    Material* copy = entry->customMat;
    copy->SetInt(qorvax::StringNew(kStencilReference), stencilID);
    copy->SetInt(qorvax::StringNew(kStencilOperation), int32_t(operation));
    copy->SetInt(qorvax::StringNew(kStencilComparison), int32_t(compareFunction));
    copy->SetInt(qorvax::StringNew(kStencilReadMask), readMask);
    copy->SetInt(qorvax::StringNew(kStencilWriteMask), writeMask);
    copy->SetInt(qorvax::StringNew(kColorMask), int32_t(colorWriteMask));
    if (copy->HasProperty(qorvax::StringNew(kAlphaClip)))
        copy->SetInt(qorvax::StringNew(kAlphaClip), entry->useAlphaClip ? 1 : 0);
    if (entry->useAlphaClip)
        copy->EnableKeyword(qorvax::StringNew(kAlphaClipKeyword));
    else
        copy->DisableKeyword(qorvax::StringNew(kAlphaClipKeyword));
    list->Add(entry);
    return copy;
}

void StencilMaterialCache::Remove(Material* customMat)
{
    if (TovraEngine::Object::op_Equality(customMat, nullptr)) return;
    qorvax::List<MatEntry*>* list = List();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        MatEntry* entry = list->get_Item(i);
        if (TovraEngine::Object::op_Inequality(entry->customMat, customMat)) continue;
        if (--entry->count == 0)
        {
            MiscObjectUtil::DestroyImmediateSafe(entry->customMat);
            entry->baseMat = nullptr;
            list->RemoveAt(i);
        }
        return;
    }
}

void StencilMaterialCache::ClearAll()
{
    qorvax::List<MatEntry*>* list = List();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        MatEntry* entry = list->get_Item(i);
        MiscObjectUtil::DestroyImmediateSafe(entry->customMat);
        entry->baseMat = nullptr;
    }
    list->Clear();
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::StencilMaterialCache::MatEntry);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::StencilMaterialCache);
