// How a legacy Animation component matches the curves of its states' clips to the properties
// they animate, and keeps the result valid.
#include <cstring>
#include <unordered_set>

#include "Runtime/Animation/Bindings/AnimatedPropertyBinder.h"
#include "Runtime/Animation/Bindings/ObjectLayout.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/AnimationBindingSet.h"
#include "Runtime/Animation/Legacy/MaterialCurveAttribute.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const char kBlendShapePrefix[] = "blendShape.";

// The first script component whose script class is, or derives from, the script's class.
Component* FindScriptBindingComponent(Tovra::GameObject& gameObject, const Object* script)
{
    const auto* asset = dynamic_cast<const QorvaxScript*>(script);
    ScriptingClassPtr wanted = asset != nullptr ? asset->GetClass() : nullptr;
    if (wanted == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<QorvaxBehaviour*>(&gameObject.GetComponentAtIndex(i)))
        {
            ScriptingClassPtr klass = behaviour->GetScriptClass();
            if (klass != nullptr && (klass == wanted || ScriptingClassIsSubclassOf(klass, wanted)))
                return behaviour;
        }
    return nullptr;
}

Object* FindBindingTarget(Tovra::GameObject& gameObject, int classID, const Object* script)
{
    if (classID == kGameObjectClassID)
        return &gameObject;
    if (classID == kMaterialClassID)
        return gameObject.QueryComponentDerivedFrom(kRendererClassID);
    if (classID == kQorvaxBehaviourClassID)
        return FindScriptBindingComponent(gameObject, script);
    return gameObject.QueryComponentDerivedFrom(classID);
}

uint32_t TransformChannel(const std::string& attribute)
{
    if (attribute == kLocalRotationAttribute || attribute == kLocalEulerAttribute)
        return kRotationChanged;
    if (attribute == kLocalPositionAttribute)
        return kPositionChanged;
    if (attribute == kLocalScaleAttribute)
        return kScaleChanged;
    return 0;
}

template <class Visit>
void VisitTransforms(Transform& transform, Visit& visit)
{
    visit(transform);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        VisitTransforms(transform.GetChild(i), visit);
}

// Points the state's table at the clip's keyed curves of one kind, in the order they were added.
template <class Curves>
void FillCurves(AnimationState& state, const AnimationBindingSet& set, const dynamic_array<CurveTarget>& targets,
                Curves& curves, int classID, const char* attribute)
{
    for (auto& curve : curves)
    {
        if (curve.curve.GetKeyCount() == 0)
            continue;
        const int index = set.Find(curve.path.c_str(), classID, attribute, nullptr, curve.bindingHash);
        if (index < 0)
            continue;
        const CurveTarget& target = targets[size_t(index)];
        const CurveTargetKind kind = GetCurveTargetKind(target.kind);
        if (kind >= kCurveTransformPosition && kind <= kCurveTransformEuler &&
            !state.MixesTransform(*static_cast<Transform*>(target.target)))
            continue;
        state.SetCurve(index, &curve);
    }
}
} // namespace

void Animation::ReleaseBoundCurves()
{
    m_BoundCurves.clear();
    m_AnimatedTransforms.clear();
    m_AnimatedChannels = 0;
}

void Animation::RebuildBindings()
{
    AnimationBindingSet set;
    Tovra::GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    if (root != nullptr)
    {
        for (const auto& state : m_States)
            if (AnimationClip* clip = state->GetClip())
                AddClipBindings(set, *clip);
        BindCurves(set, *root);
        for (const auto& owned : m_States)
        {
            AnimationState& state = *owned;
            state.AllocateCurves(set.GetCount());
            AnimationClip* clip = state.GetClip();
            if (clip == nullptr)
                continue;
            FillCurves(state, set, m_BoundCurves, clip->m_RotationCurves, kTransformClassID, kLocalRotationAttribute);
            FillCurves(state, set, m_BoundCurves, clip->m_EulerCurves, kTransformClassID, kLocalEulerAttribute);
            FillCurves(state, set, m_BoundCurves, clip->m_PositionCurves, kTransformClassID, kLocalPositionAttribute);
            FillCurves(state, set, m_BoundCurves, clip->m_ScaleCurves, kTransformClassID, kLocalScaleAttribute);
            for (FloatCurve& curve : clip->m_FloatCurves)
            {
                if (curve.curve.GetKeyCount() == 0)
                    continue;
                const int index = set.Find(curve.path.c_str(), curve.classID, curve.attribute.c_str(),
                                           curve.script.Resolve(), curve.bindingHash);
                if (index >= 0)
                    state.SetCurve(index, &curve);
            }
        }
    }
    m_Dirty &= ~uint32_t(kBindingsDirty);
    m_ActiveCount = 0;
}

void Animation::BindCurves(const AnimationBindingSet& set, Transform& root)
{
    m_BoundCurves.resize_initialized(size_t(set.GetCount()), CurveTarget());
    m_AnimatedTransforms.clear();
    m_AnimatedChannels = 0;
    std::unordered_set<const Transform*> animated;
    for (const AnimationBindingSet::Entry& entry : set.GetBuckets())
    {
        if (entry.index < 0)
            continue;
        CurveTarget& bound = m_BoundCurves[size_t(entry.index)];
        bound = CurveTarget();
        Transform* transform = entry.path.empty() ? &root : root.FindByPath(entry.path.c_str());
        Tovra::GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        if (entry.classID == kLightClassID)
        {
            GenericBinding binding;
            const int script = entry.script != nullptr ? entry.script->GetInstanceID() : 0;
            AnimatedPropertyBinder::MakeBinding(entry.path.c_str(), entry.classID, script, entry.attribute.c_str(),
                                                false, binding);
            BoundCurve generic;
            if (AnimatedPropertyBinder::ResolveBinding(binding, *transform, generic) == kAnimationBindingFailed)
                continue;
            bound.kind = kCurveGenericBinding;
            bound.target = static_cast<Object*>(generic.targetObject);
            bound.targetInstanceID = bound.target->GetInstanceID();
            bound.generic = generic;
            continue;
        }
        Object* target = FindBindingTarget(*gameObject, entry.classID, entry.script);
        CurveTarget made;
        if (target == nullptr || !BindCurve(entry.classID, *target, entry.attribute.c_str(), made))
            continue;
        if (entry.classID == kTransformClassID)
        {
            animated.insert(static_cast<Transform*>(target));
            m_AnimatedChannels |= TransformChannel(entry.attribute);
        }
        made.target = target;
        made.targetInstanceID = target->GetInstanceID();
        bound = made;
    }
    auto collect = [&](Transform& transform) {
        if (animated.count(&transform) != 0)
            m_AnimatedTransforms.push_back(&transform);
    };
    VisitTransforms(root, collect);
}

bool Animation::BindCurve(int classID, Object& target, const char* attribute, CurveTarget& out) const
{
    if (classID == kGameObjectClassID && std::strcmp(attribute, "m_IsActive") == 0)
    {
        out.kind = kCurveActiveFlag;
        out.valueAddress = &target;
        return true;
    }
    if (classID == kTransformClassID)
    {
        Transform& transform = static_cast<Transform&>(target);
        // The blend writes these fields directly, as the bindings' value addresses.
        const void* fields[4] = {&transform.GetLocalPosition(), &transform.GetLocalScale(),
                                 &transform.GetLocalRotation(), &transform.GetLocalRotation()};
        const char* names[4] = {kLocalPositionAttribute, kLocalScaleAttribute, kLocalRotationAttribute,
                                kLocalEulerAttribute};
        const CurveTargetKind kinds[4] = {kCurveTransformPosition, kCurveTransformScale, kCurveTransformRotation,
                                          kCurveTransformEuler};
        for (int i = 0; i < 4; ++i)
            if (std::strcmp(attribute, names[i]) == 0)
            {
                out.kind = kinds[i];
                out.valueAddress = const_cast<void*>(fields[i]);
                return true;
            }
    }
    if (classID == kMaterialClassID)
    {
        MaterialCurveAttribute parsed;
        if (!ParseMaterialCurveAttribute(attribute, parsed))
            return false;
        const ShaderPropertyID property = ShaderPropertyID::GetID(parsed.property.c_str());
        if (property.index < 0 || uint32_t(property.index) >= kCurvePropertyIDLimit)
            return false;
        out.kind = PackMaterialCurveKind(parsed.kind, property.index, parsed.component);
        out.materialIndex = parsed.materialIndex;
        return true;
    }
    if (classID == kSkinnedMeshRendererClassID &&
        std::strncmp(attribute, kBlendShapePrefix, sizeof(kBlendShapePrefix) - 1) == 0)
    {
        const Mesh* mesh = static_cast<SkinnedMeshRenderer&>(target).GetMesh();
        const int channel = mesh != nullptr ? mesh->GetBlendShapeIndex(attribute + sizeof(kBlendShapePrefix) - 1) : -1;
        if (channel >= 0)
        {
            out.kind = uint32_t(channel) << 4 | kCurveBlendShapeWeight;
            out.valueAddress = &target;
            return true;
        }
    }

    // A serialized field of the target's class, by its "."-joined path.
    TypeTree scratch;
    const TypeTree& layout = GetClassLayout(target, scratch);
    const TypeTreeIterator field = layout.Root().FindByPath(attribute);
    if (field.IsNull() || field.GetByteOffset() == -1)
        return false;
    const char* type = field.GetType();
    const int valueKind = LayoutValueKind(field);
    CurveTargetKind kind = kCurveUnbound;
    if (valueKind == BoundCurve::kFloatField)
        kind = kCurveFloatField;
    else if (valueKind == BoundCurve::kBoolField)
        kind = kCurveBoolField;
    else if (std::strcmp(type, "PPtr<Material>") == 0)
        kind = kCurveMaterialReference;
    else if (std::strcmp(type, "PPtr<Sprite>") == 0)
        kind = kCurveSpriteReference;
    void* address = kind != kCurveUnbound ? LayoutFieldAddress(target, field.GetByteOffset()) : nullptr;
    if (address == nullptr)
        return false;
    out.kind = kind;
    out.valueAddress = address;
    return true;
}

void Animation::ValidateCurveTargets()
{
    for (const CurveTarget& bound : m_BoundCurves)
        if (FindInstanceIDInMap(bound.targetInstanceID) != bound.target)
        {
            ReleaseBoundCurves();
            m_Dirty |= kBindingsDirty;
            return;
        }
}
