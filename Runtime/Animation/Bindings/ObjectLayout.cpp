#include "Runtime/Animation/Bindings/ObjectLayout.h"

#include <cstring>
#include <map>
#include <memory>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Settings/ModuleInterfaces.h"

namespace
{
std::map<int, std::unique_ptr<TypeTree>>* s_ClassLayouts = nullptr;

void CreateClassLayoutCache(void*)
{
    s_ClassLayouts = new std::map<int, std::unique_ptr<TypeTree>>();
}

void DestroyClassLayoutCache(void*)
{
    delete s_ClassLayouts;
    s_ClassLayouts = nullptr;
}

InitCleanupRegistrar s_ClassLayoutCacheRegistrar(&CreateClassLayoutCache, &DestroyClassLayoutCache);

ScriptingObjectPtr ScriptInstanceOf(Object& object)
{
    auto* script = dynamic_cast<QorvaxBehaviour*>(&object);
    return script != nullptr ? script->GetInstance() : nullptr;
}
} // namespace

void GenerateObjectLayout(Object& object, TypeTree& tree)
{
    tree.Clear();
    const ClassRecord* record = Object::FindClassRecord(object.GetClassID());
    TypeTreeBuildTransfer transfer(tree, 0, &object, record != nullptr ? size_t(record->size) : 0);
    if (ScriptingObjectPtr instance = ScriptInstanceOf(object))
        transfer.SetScriptInstance(instance, size_t(ScriptingClassGetInstanceSize(ScriptingObjectGetClass(instance))));
    object.TransferTypeTreeBuild(transfer);
}

int LayoutValueKind(const TypeTreeIterator& field)
{
    const char* type = field.GetType();
    if (std::strcmp(type, "float") == 0)
        return BoundCurve::kFloatField;
    if (std::strcmp(type, "bool") == 0 ||
        (std::strcmp(type, "UInt8") == 0 && (field.GetNode().m_MetaFlag & kMetaIntegerIsBool) != 0))
        return BoundCurve::kBoolField;
    return 0;
}

void* LayoutFieldAddress(Object& object, int32_t offset)
{
    const uint32_t bits = uint32_t(offset);
    if ((bits & kScriptFieldOffsetBit) == 0)
        return reinterpret_cast<uint8_t*>(&object) + bits;
    ScriptingObjectPtr instance = ScriptInstanceOf(object);
    return instance != nullptr ? reinterpret_cast<uint8_t*>(instance) + (bits & ~kScriptFieldOffsetBit) : nullptr;
}

const TypeTree& GetClassLayout(Object& object, TypeTree& scratch)
{
    const int classID = object.GetClassID();
    if (classID == kQorvaxBehaviourClassID || s_ClassLayouts == nullptr)
    {
        GenerateObjectLayout(object, scratch);
        return scratch;
    }
    std::unique_ptr<TypeTree>& cached = (*s_ClassLayouts)[classID];
    if (cached == nullptr)
    {
        cached = std::make_unique<TypeTree>();
        GenerateObjectLayout(object, *cached);
    }
    return *cached;
}
