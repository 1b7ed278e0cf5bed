// How a legacy Animation component blends its playing states' curves into the bound properties:
// blend-mode states weighted by layer and normalised, additive states on top, then the animated
// transforms told what changed.
#include <algorithm>
#include <vector>

#include "Runtime/Animation/Bindings/AnimatedPropertyBinder.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/AnimationBlend.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Rendering/Animation/AnimatedEmission.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr float kContributingWeight = 0.0001f;
constexpr float kBoolThreshold = 0.001f;
constexpr float kDegreesToRadians = 0.017453292f;
// Sent with the animated channels by components that animate physics.
constexpr int kAnimatePhysicsChange = 16;

enum
{
    kBlendModeBlend = 0,
    kBlendModeAdditive = 1,
};

bool IsBlending(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > kContributingWeight;
}

bool IsTrue(float value)
{
    return value < -kBoolThreshold || value > kBoolThreshold;
}

const QuaternionCurve& RotationCurve(const AnimationState& state, int k)
{
    return *static_cast<const QuaternionCurve*>(state.GetCurve(k));
}
const Vector3Curve& VectorCurve(const AnimationState& state, int k)
{
    return *static_cast<const Vector3Curve*>(state.GetCurve(k));
}
const FloatCurve& ScalarCurve(const AnimationState& state, int k)
{
    return *static_cast<const FloatCurve*>(state.GetCurve(k));
}

Quaternionf EulerDegreesToQuaternion(const Vector3f& degrees)
{
    Quaternionf q;
    QuaternionFromEuler(q, degrees * kDegreesToRadians, kOrderZXY);
    return q;
}

Quaternionf SampleRotation(const AnimationState& state, int k, CurveTargetKind kind)
{
    const float t = state.GetWrappedTime();
    if (kind == kCurveTransformRotation)
        return RotationCurve(state, k).curve.Evaluate(t);
    return EulerDegreesToQuaternion(VectorCurve(state, k).curve.Evaluate(t));
}

// Object::AwakeAfterLoad once per run of writes to the same field-holding target.
struct AwakeAfterWrites
{
    Object* pending = nullptr;

    void Wrote(const CurveTarget& bound)
    {
        const CurveTargetKind kind = GetCurveTargetKind(bound.kind);
        if (kind != kCurveFloatField && kind != kCurveBoolField && kind != kCurveGenericBinding)
            return;
        if (pending != nullptr && pending != bound.target)
            pending->AwakeAfterLoad(0);
        pending = bound.target;
    }
    void Finish()
    {
        if (pending != nullptr)
            pending->AwakeAfterLoad(0);
        pending = nullptr;
    }
};

void ApplyValue(const CurveTarget& bound, float v)
{
    switch (GetCurveTargetKind(bound.kind))
    {
    case kCurveFloatField: *static_cast<float*>(bound.valueAddress) = v; break;
    case kCurveBoolField: *static_cast<uint8_t*>(bound.valueAddress) = IsTrue(v) ? 1 : 0; break;
    case kCurveBlendShapeWeight:
        static_cast<SkinnedMeshRenderer*>(bound.target)->SetBlendShapeWeight(uint32_t(GetCurveBlendShapeChannel(bound.kind)), v);
        break;
    case kCurveActiveFlag: static_cast<Tovra::GameObject*>(bound.target)->SetActive(IsTrue(v)); break;
    case kCurveGenericBinding: AnimatedPropertyBinder::WriteFloat(bound.generic, v); break;
    case kCurveMaterialFloat:
    case kCurveMaterialVectorComponent:
    case kCurveMaterialScaleOffsetComponent:
    {
        Renderer& renderer = *static_cast<Renderer*>(bound.target);
        if (bound.materialIndex >= renderer.GetMaterialCount() ||
            renderer.GetMaterialPPtr(bound.materialIndex).Resolve() == nullptr)
            break;
        Material* material = renderer.GetOrInstantiateMaterial(bound.materialIndex, true);
        if (material == nullptr)
            break;
        const ShaderPropertyID property{int32_t(GetCurvePropertyID(bound.kind))};
        const int component = GetCurveComponent(bound.kind);
        const CurveTargetKind kind = GetCurveTargetKind(bound.kind);
        if (kind == kCurveMaterialScaleOffsetComponent)
            material->SetTextureScaleOffsetComponent(property, component, v);
        else if (kind == kCurveMaterialVectorComponent)
        {
            material->SetColorComponent(property, component, v);
            // An animated emission reaches realtime GI through the legacy path as through the
            // renderer's binding.
            if (component == 2)
            {
                const ColorRGBAf colour = material->GetColor(property);
                NotifyAnimatedEmission(renderer, property, component, Vector4f(colour.r, colour.g, colour.b, colour.a));
            }
        }
        else
            material->SetFloat(property, v);
        break;
    }
    default: break;
    }
}

bool HasCurve(const AnimationState& state, int k)
{
    return k < state.GetCurveCount() && state.GetCurve(k) != nullptr;
}

// Calls add (state, weight) for each state with a curve for bound curve k and a weight above
// `floor`; true when there was one.
template <class Add>
bool ForContributing(AnimationState* const* states, const float* weights, int count, int k, float floor, Add add)
{
    bool contributed = false;
    for (int i = 0; i < count; ++i)
        if (weights[i] > floor && HasCurve(*states[i], k))
        {
            add(*states[i], weights[i]);
            contributed = true;
        }
    return contributed;
}

// Blends bound curve k from the states with a curve for it and a weight above `floor`; nothing is
// written when there is none.
void BlendCurve(CurveTarget& bound, int k, AnimationState* const* states, const float* weights, int count, float floor,
                AwakeAfterWrites& awake)
{
    const CurveTargetKind kind = GetCurveTargetKind(bound.kind);
    if (kind == kCurveUnbound)
        return;
    if (kind == kCurveTransformPosition || kind == kCurveTransformScale)
    {
        Vector3f sum(0, 0, 0);
        if (!ForContributing(states, weights, count, k, floor, [&](const AnimationState& state, float weight) {
                sum += VectorCurve(state, k).curve.Evaluate(state.GetWrappedTime()) * weight;
            }))
            return;
        *static_cast<Vector3f*>(bound.valueAddress) = sum;
        if (kind == kCurveTransformScale)
            static_cast<Transform*>(bound.target)->UpdateScaleKind();
        return;
    }
    if (kind == kCurveTransformRotation || kind == kCurveTransformEuler)
    {
        Quaternionf sum(0, 0, 0, 0);
        if (ForContributing(states, weights, count, k, floor, [&](const AnimationState& state, float weight) {
                AccumulateRotation(sum, SampleRotation(state, k, kind), weight);
            }))
            *static_cast<Quaternionf*>(bound.valueAddress) = FinishRotation(sum);
        return;
    }
    float sum = 0;
    if (!ForContributing(states, weights, count, k, floor, [&](const AnimationState& state, float weight) {
            sum += ScalarCurve(state, k).curve.Evaluate(state.GetWrappedTime()) * weight;
        }))
        return;
    ApplyValue(bound, sum);
    awake.Wrote(bound);
}

// The weights of `count` states (sorted by layer) of which `contributes` says which take part;
// `layers` and `raw` are scratch of the same length.
template <class Contributes>
void StateWeights(AnimationState* const* states, int count, Contributes contributes, int* layers, float* raw,
                  float* weights)
{
    for (int i = 0; i < count; ++i)
    {
        layers[i] = states[i]->GetLayer();
        raw[i] = contributes(i) ? states[i]->GetWeight() : 0.0f;
    }
    CalculateBlendWeights(layers, raw, count, weights);
}
} // namespace

void Animation::SampleStates()
{
    ValidateCurveTargets();
    if ((m_Dirty & kBindingsDirty) != 0)
        RebuildBindings();
    if ((m_Dirty & kStatesDirty) != 0)
    {
        std::stable_sort(m_States.begin(), m_States.end(),
                         [](const auto& a, const auto& b) { return AnimationState::SortsBefore(*a, *b); });
        m_Dirty &= ~uint32_t(kStatesDirty);
        m_ActiveCount = 0;
    }
    if (m_BoundCurves.empty())
        return;
    if (!BuildActiveStateMasks())
        BlendPerCurve();
    else if (m_ActiveCount != 0)
        BlendMasked();
    BlendAdditive();
    NotifyAnimatedTransforms();
}

bool Animation::BuildActiveStateMasks()
{
    AnimationState* active[kMaxActiveStates];
    int count = 0;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState& state = *m_States[i];
        if (!IsBlending(state) || state.GetBlendMode() != kBlendModeBlend)
            continue;
        if (count == kMaxActiveStates)
            return false;
        active[count++] = &state;
    }
    if (count == m_ActiveCount && std::equal(active, active + count, m_ActiveStates))
        return true;
    std::copy(active, active + count, m_ActiveStates);
    m_ActiveCount = count;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        uint32_t mask = 0;
        for (int l = 0; l < count; ++l)
        {
            const AnimationState& state = *m_ActiveStates[l];
            if (HasCurve(state, int(k)))
                mask |= 1u << l;
        }
        m_BoundCurves[k].activeStateMask = mask;
    }
    return true;
}

void Animation::BlendMasked()
{
    int layers[kMaxActiveStates];
    float raw[kMaxActiveStates], weights[kMaxActiveStates];
    AwakeAfterWrites awake;
    bool computed = false;
    uint32_t weightsMask = 0;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        CurveTarget& bound = m_BoundCurves[k];
        const uint32_t mask = bound.activeStateMask;
        if (mask == 0)
            continue;
        if (!computed || mask != weightsMask)
        {
            StateWeights(m_ActiveStates, m_ActiveCount, [mask](int l) { return (mask & (1u << l)) != 0; }, layers,
                         raw, weights);
            computed = true;
            weightsMask = mask;
        }
        // Every masked state takes part, whatever its share.
        BlendCurve(bound, int(k), m_ActiveStates, weights, m_ActiveCount, -1.0f, awake);
    }
    awake.Finish();
}

void Animation::BlendPerCurve()
{
    std::vector<AnimationState*> states;
    for (const auto& state : m_States)
        states.push_back(state.get());
    const int count = int(states.size());
    std::vector<int> layers(states.size());
    std::vector<float> raw(states.size()), weights(states.size());
    AwakeAfterWrites awake;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        const int curve = int(k);
        StateWeights(
            states.data(), count,
            [&](int i) {
                const AnimationState& state = *states[size_t(i)];
                return IsBlending(state) && state.GetBlendMode() == kBlendModeBlend && HasCurve(state, curve);
            },
            layers.data(), raw.data(), weights.data());
        BlendCurve(m_BoundCurves[k], curve, states.data(), weights.data(), count, kContributingWeight, awake);
    }
    awake.Finish();
}

void Animation::BlendAdditive()
{
    std::vector<AnimationState*> additive;
    for (const auto& state : m_States)
        if (IsBlending(*state) && state->GetBlendMode() == kBlendModeAdditive)
            additive.push_back(state.get());
    if (additive.empty())
        return;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        CurveTarget& bound = m_BoundCurves[k];
        const CurveTargetKind kind = GetCurveTargetKind(bound.kind);
        if (kind < kCurveTransformPosition || kind > kCurveTransformEuler)
            continue;
        const int curve = int(k);
        bool wrote = false;
        for (AnimationState* state : additive)
        {
            if (!HasCurve(*state, curve))
                continue;
            const float w = AdditiveWeight(state->GetWeight());
            const float t = state->GetWrappedTime();
            wrote = true;
            if (kind == kCurveTransformRotation)
            {
                const QuaternionAnimationCurve& keys = RotationCurve(*state, curve).curve;
                Quaternionf& value = *static_cast<Quaternionf*>(bound.valueAddress);
                value = ApplyAdditiveRotation(value, keys.GetKey(0).value, keys.Evaluate(t), w);
            }
            else if (kind == kCurveTransformEuler)
            {
                const VectorAnimationCurve& keys = VectorCurve(*state, curve).curve;
                Quaternionf& value = *static_cast<Quaternionf*>(bound.valueAddress);
                value = ApplyAdditiveRotation(value, EulerDegreesToQuaternion(keys.GetKey(0).value),
                                              EulerDegreesToQuaternion(keys.Evaluate(t)), w);
            }
            else
            {
                const VectorAnimationCurve& keys = VectorCurve(*state, curve).curve;
                Vector3f& value = *static_cast<Vector3f*>(bound.valueAddress);
                value += (keys.Evaluate(t) - keys.GetKey(0).value) * w;
            }
        }
        if (wrote && kind == kCurveTransformScale)
            static_cast<Transform*>(bound.target)->UpdateScaleKind();
    }
}

void Animation::NotifyAnimatedTransforms()
{
    const int mask = int(m_AnimatedChannels) | (m_AnimatePhysics ? kAnimatePhysicsChange : 0);
    for (Transform* transform : m_AnimatedTransforms)
        transform->SendTransformChanged(mask);
}
