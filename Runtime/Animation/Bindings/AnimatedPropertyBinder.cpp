#include "Runtime/Animation/Bindings/AnimatedPropertyBinder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/Bindings/ObjectLayout.h"
#include "Runtime/Animation/Evaluation/HumanCurveNames.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingTypeCodes.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr float kBoolThreshold = 0.001f;

struct FieldEntry
{
    uint32_t hash;
    uint32_t offset;
    int kind;
    int referencedClassID;
};

// The animatable fields of a class (or a script class), sorted by the CRC-32 of their paths.
struct FieldTable
{
    ScriptingClassPtr scriptClass = nullptr;
    std::vector<FieldEntry> entries;
};

struct CustomRegistration
{
    int classID;
    int customType;
};

struct Binder
{
    std::vector<CustomRegistration> registrations;
    IAnimationBinding* customBindings[AnimatedPropertyBinder::kCustomBindingCount] = {};
    std::unique_ptr<FieldTable> classTables[kClassIDCount];
    std::vector<std::unique_ptr<FieldTable>> scriptTables;
    uint32_t activeFlagHash = 0;
};

Binder* s_Binder = nullptr;

void OnScriptsReloaded()
{
    AnimatedPropertyBinder::ReleaseScriptFieldTables();
}

void CreateBinder(void*)
{
    s_Binder = new Binder();
    s_Binder->activeFlagHash = Crc32OfString("m_IsActive");
    GetGlobalCallbacks().scriptsReloaded.Register(&OnScriptsReloaded);
}

void DestroyBinder(void*)
{
    if (s_Binder == nullptr)
        return;
    GetGlobalCallbacks().scriptsReloaded.Unregister(&OnScriptsReloaded);
    delete s_Binder;
    s_Binder = nullptr;
}

InitCleanupRegistrar s_BinderRegistrar(&CreateBinder, &DestroyBinder);

bool IsTrue(float value)
{
    return value < -kBoolThreshold || value > kBoolThreshold;
}

int FieldKind(const TypeTreeIterator& field)
{
    return (field.GetNode().m_MetaFlag & kMetaNotAnimatable) != 0 ? 0 : LayoutValueKind(field);
}

// The engine class a top-level script field refers to, or 0 when it is no reference to one.
int ReferencedClassID(ScriptingClassPtr scriptClass, const char* fieldName)
{
    ScriptingFieldPtr field = scriptClass != nullptr ? ScriptingClassGetField(scriptClass, fieldName) : nullptr;
    ScriptingTypePtr type = field != nullptr ? ScriptingFieldGetType(field) : nullptr;
    if (type == nullptr || ScriptingTypeGetTypeEnum(type) != kTypeClass)
        return 0;
    const int classID = ScriptingClassToClassID(ScriptingClassFromType(type));
    return classID == -1 || classID == kQorvaxBehaviourClassID ? 0 : classID;
}

// Walks the fields below `node` depth first with the running CRC of their "."-joined path.
void CollectFields(const TypeTreeIterator& node, uint32_t parentCrc, bool topLevel, ScriptingClassPtr scriptClass,
                   std::vector<FieldEntry>& out)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        uint32_t crc = parentCrc;
        if (!topLevel)
            crc = Crc32Update(crc, ".", 1);
        crc = Crc32Update(crc, child.GetName(), std::strlen(child.GetName()));
        const uint32_t offset = uint32_t(child.GetByteOffset());
        const bool scriptField = child.GetByteOffset() != -1 && (offset & kScriptFieldOffsetBit) != 0;
        const int kind = FieldKind(child);
        // A class's table holds its native fields, a script class's table its script's fields.
        if (kind != 0)
        {
            if (child.GetByteOffset() != -1 && scriptField == (scriptClass != nullptr))
                out.push_back({Crc32Finalize(crc), offset & ~kScriptFieldOffsetBit, kind, -1});
            continue;
        }
        // A script's reference to an engine object: its managed field holds the managed object.
        if (scriptField && topLevel && (child.GetNode().m_MetaFlag & kMetaNotAnimatable) == 0)
            if (const int referenced = ReferencedClassID(scriptClass, child.GetName()))
            {
                out.push_back({Crc32Finalize(crc), offset & ~kScriptFieldOffsetBit, BoundCurve::kScriptReference,
                               referenced});
                continue;
            }
        CollectFields(child, crc, false, scriptClass, out);
    }
}

std::unique_ptr<FieldTable> BuildFieldTable(Object& object, ScriptingClassPtr scriptClass)
{
    TypeTree tree;
    GenerateObjectLayout(object, tree);
    auto table = std::make_unique<FieldTable>();
    table->scriptClass = scriptClass;
    CollectFields(tree.Root(), Crc32Init(), true, scriptClass, table->entries);
    std::sort(table->entries.begin(), table->entries.end(),
              [](const FieldEntry& a, const FieldEntry& b) { return a.hash < b.hash; });
    return table;
}

const FieldTable& ClassFieldTable(Object& component)
{
    std::unique_ptr<FieldTable>& table = s_Binder->classTables[component.GetClassID()];
    if (table == nullptr)
        table = BuildFieldTable(component, nullptr);
    return *table;
}

const FieldTable& ScriptFieldTable(QorvaxBehaviour& script)
{
    const ScriptingClassPtr scriptClass = script.GetScriptClass();
    for (const auto& table : s_Binder->scriptTables)
        if (table->scriptClass == scriptClass)
            return *table;
    s_Binder->scriptTables.push_back(BuildFieldTable(script, scriptClass));
    return *s_Binder->scriptTables.back();
}

QorvaxBehaviour* FindScriptComponent(Tovra::GameObject& gameObject, const GenericBinding& binding)
{
    if (dynamic_cast<QorvaxScript*>(binding.script.Resolve()) == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (auto* script = dynamic_cast<QorvaxBehaviour*>(&gameObject.GetComponentAtIndex(i)))
            if (script->GetScript().GetInstanceID() == binding.script.GetInstanceID())
                return script;
    return nullptr;
}

Component* FindComponent(Tovra::GameObject& gameObject, const GenericBinding& binding)
{
    if (binding.classID == kQorvaxBehaviourClassID)
        return FindScriptComponent(gameObject, binding);
    return gameObject.QueryComponentDerivedFrom(binding.classID);
}

int Lookup(const FieldTable& table, const GenericBinding& binding, void* base, Object& target, BoundCurve& out)
{
    const auto found = std::lower_bound(table.entries.begin(), table.entries.end(), binding.attribute,
                                        [](const FieldEntry& entry, uint32_t hash) { return entry.hash < hash; });
    if (found == table.entries.end() || found->hash != binding.attribute)
    {
        out.kind = 0;
        return kAnimationBindingFailed;
    }
    out.valueAddress = static_cast<uint8_t*>(base) + found->offset;
    out.kind = found->kind;
    out.targetObject = &target;
    if (!binding.isPPtrCurve && found->kind == BoundCurve::kBoolField)
        return kAnimationBindingBool;
    if (!binding.isPPtrCurve && found->kind == BoundCurve::kFloatField)
        return kAnimationBindingFloat;
    if (binding.isPPtrCurve && found->kind == BoundCurve::kScriptReference)
        return found->referencedClassID;
    out = BoundCurve();
    return kAnimationBindingFailed;
}
} // namespace

namespace AnimatedPropertyBinder
{
void MakeBinding(const char* path, int classID, int scriptInstanceID, const char* attribute, bool isReference,
                 GenericBinding& out)
{
    out = GenericBinding();
    out.path = Crc32OfString(path);
    out.attribute = Crc32OfString(attribute);
    out.script = PPtr<Object>(scriptInstanceID);
    out.classID = uint16_t(classID);
    out.isPPtrCurve = isReference ? 1 : 0;
    if (classID == kAnimatorClassID && !isReference)
    {
        const int32_t muscle = FindHumanCurveIndex(out.attribute);
        if (muscle >= 0)
        {
            out.attribute = uint32_t(muscle);
            out.customType = kMuscleBinding;
        }
        return;
    }
    if (s_Binder == nullptr)
        return;
    for (const CustomRegistration& registration : s_Binder->registrations)
    {
        IAnimationBinding* binding = s_Binder->customBindings[registration.customType];
        if (binding != nullptr && Object::IsDerivedFrom(classID, registration.classID) &&
            binding->MatchAttribute(attribute, isReference, out))
        {
            out.customType = uint8_t(registration.customType);
            return;
        }
    }
}

int ResolveBinding(const GenericBinding& binding, Transform& target, BoundCurve& out)
{
    out = BoundCurve();
    Tovra::GameObject* gameObject = target.GetGameObjectPtr();
    if (gameObject == nullptr || s_Binder == nullptr)
        return kAnimationBindingFailed;
    if (binding.customType != 0)
    {
        Component* component = FindComponent(*gameObject, binding);
        const IAnimationBinding* custom =
            binding.customType < kCustomBindingCount ? s_Binder->customBindings[binding.customType] : nullptr;
        if (component == nullptr || custom == nullptr)
            return kAnimationBindingFailed;
        const int result = custom->ResolveTarget(component, binding, out);
        if (result == kAnimationBindingFailed)
        {
            out = BoundCurve();
            return result;
        }
        out.kind = binding.customType;
        out.customBinding = custom;
        out.targetObject = component;
        return result;
    }
    if (binding.classID == kQorvaxBehaviourClassID)
    {
        QorvaxBehaviour* script = FindScriptComponent(*gameObject, binding);
        ScriptingObjectPtr instance = script != nullptr ? script->GetInstance() : nullptr;
        if (instance == nullptr)
            return kAnimationBindingFailed;
        return Lookup(ScriptFieldTable(*script), binding, instance, *script, out);
    }
    if (binding.classID == kAnimatorClassID)
        return kAnimationBindingFloat;
    if (binding.classID == kGameObjectClassID)
    {
        if (binding.attribute != s_Binder->activeFlagHash || binding.path == 0)
            return kAnimationBindingFailed;
        out.kind = BoundCurve::kActiveFlag;
        out.targetObject = gameObject;
        return kAnimationBindingBool;
    }
    Component* component = gameObject->QueryComponentDerivedFrom(binding.classID);
    if (component == nullptr)
        return kAnimationBindingFailed;
    return Lookup(ClassFieldTable(*component), binding, component, *component, out);
}

void RegisterCustomBinding(int classID, int customType, IAnimationBinding* binding)
{
    if (s_Binder == nullptr || customType <= 0 || customType >= kCustomBindingCount)
        return;
    auto& registrations = s_Binder->registrations;
    registrations.erase(std::remove_if(registrations.begin(), registrations.end(),
                                       [&](const CustomRegistration& r) {
                                           return r.classID == classID && r.customType == customType;
                                       }),
                        registrations.end());
    s_Binder->customBindings[customType] = binding;
    if (binding != nullptr)
        registrations.push_back({classID, customType});
}

bool WriteFloat(const BoundCurve& bound, float value)
{
    switch (bound.kind)
    {
    case BoundCurve::kFloatField:
    {
        float& field = *static_cast<float*>(bound.valueAddress);
        const bool changed = field != value;
        field = value;
        return changed;
    }
    case BoundCurve::kBoolField:
    {
        uint8_t& field = *static_cast<uint8_t*>(bound.valueAddress);
        const uint8_t stored = IsTrue(value) ? 1 : 0;
        const bool changed = field != stored;
        field = stored;
        return changed;
    }
    case BoundCurve::kActiveFlag:
        static_cast<Tovra::GameObject*>(bound.targetObject)->SetActive(IsTrue(value));
        return false;
    default:
        if (bound.customBinding != nullptr)
            bound.customBinding->WriteFloat(bound, value);
        return false;
    }
}

float ReadFloat(const BoundCurve& bound)
{
    switch (bound.kind)
    {
    case BoundCurve::kFloatField: return *static_cast<const float*>(bound.valueAddress);
    case BoundCurve::kBoolField: return *static_cast<const uint8_t*>(bound.valueAddress) != 0 ? 1.0f : 0.0f;
    case BoundCurve::kActiveFlag: return static_cast<Tovra::GameObject*>(bound.targetObject)->IsActive() ? 1.0f : 0.0f;
    default: return bound.customBinding != nullptr ? bound.customBinding->ReadFloat(bound) : 0.0f;
    }
}

bool WriteReference(const BoundCurve& bound, int instanceID)
{
    if (bound.kind != BoundCurve::kScriptReference)
    {
        if (bound.customBinding != nullptr)
            bound.customBinding->WriteReference(bound, instanceID);
        return false;
    }
    ScriptingObjectPtr& field = *static_cast<ScriptingObjectPtr*>(bound.valueAddress);
    ScriptingObjectPtr managed = GetOrCreateScriptingWrapper(PPtrToObject(instanceID));
    const bool changed = field != managed;
    field = managed;
    return changed;
}

int ReadReference(const BoundCurve& bound)
{
    if (bound.kind != BoundCurve::kScriptReference)
        return bound.customBinding != nullptr ? bound.customBinding->ReadReference(bound) : 0;
    Object* referenced = ScriptingObjectGetCachedPtr(*static_cast<ScriptingObjectPtr*>(bound.valueAddress));
    return referenced != nullptr ? referenced->GetInstanceID() : 0;
}

bool IsMuscleBinding(const GenericBinding& binding)
{
    return binding.classID == kAnimatorClassID && binding.customType == kMuscleBinding;
}

void ReleaseScriptFieldTables()
{
    if (s_Binder != nullptr)
        s_Binder->scriptTables.clear();
}
} // namespace AnimatedPropertyBinder
