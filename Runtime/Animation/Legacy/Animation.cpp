#include "Runtime/Animation/Legacy/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/AnimationStateNetworkProvider.h"
#include "Runtime/Animation/Legacy/AnimationUpdateLists.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Settings/SettingsTransfer.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Awake modes that start the default clip of a component set to play automatically.
constexpr int kAwakePlaysAutomatically = 0x1 | 0x4 | 0x8;
constexpr float kCrossFadeInstantLength = 0.001f;
constexpr float kSyncedWeightFloor = 0.0001f;
constexpr float kSampledWeightFloor = 0.0001f;

AnimationStateNetworkProvider s_NetworkProvider;

double CurrentAnimationTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

void LogMissingState(const std::string& name, int context)
{
    ErrorStringWithInstanceID(
        FormatString("The animation state %s could not be played because it couldn't be found!\nPlease attach an "
                     "animation clip with the name '%s' or call this function only for existing animations.",
                     name.c_str(), name.c_str()),
        context);
}

// The transform and its descendants, each before its children.
template <class Visit>
void VisitHierarchy(Transform& transform, Visit& visit)
{
    visit(transform);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        VisitHierarchy(transform.GetChild(i), visit);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(Animation)

void Animation::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Animation, Behaviour, &ProduceHelper<Animation>, false);
}

void Animation::InitializeClass()
{
    CreateAnimationUpdateLists();
    AnimationClip::SetClipChangedCallback(&AnimationState::OnClipChanged);
    SetAnimationStateNetworkProvider(&s_NetworkProvider);
}

void Animation::CleanupClass()
{
    SetAnimationStateNetworkProvider(nullptr);
    AnimationClip::SetClipChangedCallback(nullptr);
    DestroyAnimationUpdateLists();
}

Animation::Animation(MemoryLabel label) : Behaviour(label), m_ManagerLink(this) {}

Animation::~Animation()
{
    ReleaseRenderers();
    DestroyStates();
}

// The destructor may run on the deleting thread: the states leave their clips' lists and the
// listeners leave the renderers here, on the main thread.
void Animation::CleanupBeforeDestroy()
{
    m_ManagerLink.RemoveFromList();
    ReleaseRenderers();
    DestroyStates();
    Super::CleanupBeforeDestroy();
}

template <class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", 0x800);
    transfer.Transfer(m_Animations, "m_Animations", 0x800);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", 0x800);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    if constexpr (kReadsStoredLayout<TransferFunction>)
        if (transfer.IsStoredVersion(2))
        {
            bool onlyIfVisible = false;
            transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
            m_CullingType = onlyIfVisible ? kCullByRenderers : kNoCulling;
        }
    transfer.Transfer(m_CullingType, "m_CullingType");
    // Two later culling kinds, by bounds, are culled by the renderers here.
    if constexpr (TransferFunction::IsReading())
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = kCullByRenderers;
}

void Animation::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    ReleaseRenderers();
    if (m_CullingType == kCullByRenderers && !m_States.empty())
        CollectRenderers();
    Tovra::GameObject* gameObject = GetGameObjectPtr();
    if ((mode & kAwakePlaysAutomatically) != 0 && m_PlayAutomatically && gameObject != nullptr &&
        gameObject->IsActiveInHierarchy() && IsApplicationPlaying())
        PlayDefaultAnimation(kStopAllLayers);
}

void Animation::Deactivate(int mode)
{
    Stop();
    if (!m_BoundCurves.empty())
    {
        ReleaseBoundCurves();
        m_Dirty |= kBindingsDirty;
    }
    Super::Deactivate(mode);
}

void Animation::AddToManager()
{
    m_ManagerLink.RemoveFromList();
    AnimationUpdateLists* lists = GetAnimationUpdateLists();
    Tovra::GameObject* gameObject = GetGameObjectPtr();
    if (lists == nullptr || gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    if (IsApplicationPlaying())
    {
        if (!GetEnabled() || (!m_Visible && m_CullingType != kNoCulling) || m_States.empty())
            return;
        (m_AnimatePhysics ? lists->GetFixedStepList() : lists->GetNormalList()).push_back(m_ManagerLink);
    }
    else
        lists->GetNormalList().push_back(m_ManagerLink);
}

void Animation::RemoveFromManager()
{
    m_ManagerLink.RemoveFromList();
}

void Animation::DestroyStates()
{
    m_States.clear();
    m_Queue.clear();
    m_ActiveCount = 0;
}

void Animation::CreateStates()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    DestroyStates();
    m_States.reserve(m_Animations.size());
    const double time = CurrentAnimationTime();
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference.Resolve();
        if (clip == nullptr)
            continue;
        if (!clip->IsLegacy())
        {
            WarningStringWithInstanceID(
                FormatString("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.",
                             clip->GetName(), GetName()),
                GetInstanceID());
            continue;
        }
        m_States.push_back(std::make_unique<AnimationState>());
        m_States.back()->Init(clip->GetName(), clip, time, clip->m_WrapMode != 0 ? clip->m_WrapMode : m_WrapMode,
                              false);
    }
    if (m_CullingType == kCullByRenderers)
        CollectRenderers();
    m_Dirty |= kBindingsDirty;
    AddToManager();
}

bool Animation::OwnsState(const AnimationState* state) const
{
    return state != nullptr && std::any_of(m_States.begin(), m_States.end(),
                                           [state](const auto& owned) { return owned.get() == state; });
}

bool Animation::IsPlaying() const
{
    return std::any_of(m_States.begin(), m_States.end(), [](const auto& state) { return state->IsEnabled(); });
}

AnimationState* Animation::GetState(const std::string& name)
{
    CreateStates();
    for (const auto& state : m_States)
        if (state->GetName() == name)
            return state.get();
    return nullptr;
}

AnimationState* Animation::GetStateAtIndex(int index)
{
    CreateStates();
    return index >= 0 && size_t(index) < m_States.size() ? m_States[size_t(index)].get() : nullptr;
}

int Animation::GetStateCount()
{
    CreateStates();
    return int(m_States.size());
}

AnimationState* Animation::FindStateByClip(const AnimationClip& clip)
{
    CreateStates();
    for (const auto& state : m_States)
        if (state->GetClip() == &clip)
            return state.get();
    return nullptr;
}

bool Animation::Play(const std::string& name, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
        LogMissingState(name, GetInstanceID());
    else
        Play(*state, playMode);
    return true;
}

void Animation::Play(AnimationState& state, int playMode)
{
    if (playMode == kQueuedPlay)
        QueueCrossFade(&state, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(state, 0.0f, playMode, true);
}

bool Animation::CrossFade(const std::string& name, float fadeLength, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogMissingState(name, GetInstanceID());
        return false;
    }
    CrossFade(*state, fadeLength, playMode, true);
    return true;
}

void Animation::LogNotAttached(const AnimationState* state) const
{
    ErrorStringWithInstanceID(
        FormatString("The animation state %s could not be played because it is not attached to the animation "
                     "component!\nYou have to provide an animation state that is attached to the same animation "
                     "component.",
                     state != nullptr ? state->GetName().c_str() : ""),
        GetInstanceID());
}

void Animation::CrossFade(AnimationState& target, float fadeLength, int playMode, bool clearQueue)
{
    const bool allLayers = (playMode & kStopAllLayers) != 0;
    bool found = false;
    for (const auto& owned : m_States)
    {
        AnimationState& state = *owned;
        if (!allLayers && state.GetLayer() != target.GetLayer())
            continue;
        if (&state == &target)
        {
            found = true;
            state.SetEnabled(true);
            if (fadeLength > kCrossFadeInstantLength)
                state.Fade(1.0f, fadeLength, false);
            else
                state.SetWeightNow(1.0f, false);
            state.SetFadeOutLength(fadeLength);
        }
        else if (fadeLength > kCrossFadeInstantLength)
            state.Fade(0.0f, fadeLength, true);
        else
        {
            state.Stop();
            state.SetWeight(0.0f);
        }
    }
    if (clearQueue)
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState& queued = *m_Queue[i].state;
            if (allLayers || queued.GetLayer() == target.GetLayer())
            {
                queued.Stop();
                queued.MarkQueuedForDestruction();
                m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            }
            else
                ++i;
        }
    if (!found)
        LogNotAttached(&target);
}

AnimationState* Animation::CloneStateForQueue(AnimationState& source)
{
    auto clone = std::make_unique<AnimationState>();
    clone->Init(source.GetName() + " - Queued Clone", source.GetClip(), CurrentAnimationTime(), source.GetWrapMode(),
                true);
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    clone->ShareCurves(source);
    clone->TakeDirty();
    m_States.push_back(std::move(clone));
    m_Dirty |= kStatesDirty;
    return m_States.back().get();
}

AnimationState* Animation::QueueCrossFade(AnimationState* state, float fadeLength, int queueMode, int playMode)
{
    if (!OwnsState(state))
    {
        LogNotAttached(state);
        return nullptr;
    }
    AnimationState* clone = CloneStateForQueue(*state);
    clone->MarkQueued();
    if (queueMode != kCompleteOthers)
        CrossFade(*clone, fadeLength, playMode, true);
    else
        m_Queue.push_back({playMode, fadeLength, clone});
    return clone;
}

bool Animation::PlayDefaultAnimation(int playMode)
{
    AnimationClip* clip = m_Animation.Resolve();
    if (clip == nullptr)
        return false;
    AnimationState* state = FindStateByClip(*clip);
    if (state == nullptr)
    {
        TOVRA_LOG_AT("Default clip could not be found in attached animations list.", kLogModeLog, GetInstanceID());
        return false;
    }
    Play(*state, playMode);
    return true;
}

void Animation::Stop()
{
    for (const auto& state : m_States)
        state->Stop();
    m_Queue.clear();
}

void Animation::Rewind()
{
    for (const auto& state : m_States)
        state->SetTime(0.0);
}

void Animation::AddSyncLayer(int layer)
{
    if (std::find(m_SyncLayers.begin(), m_SyncLayers.end(), layer) == m_SyncLayers.end())
        m_SyncLayers.push_back(layer);
}

void Animation::AlignLayerTimes(int layer)
{
    // Each state's progress is its time over its clip's length, so clips of different lengths
    // stay at the same phase.
    double speedSum = 0;
    double weightSum = 0;
    double phaseSum = 0;
    for (const auto& owned : m_States)
    {
        const AnimationState& state = *owned;
        const AnimationClip* clip = state.GetClip();
        if (!state.IsEnabled() || state.GetLayer() != layer || clip == nullptr)
            continue;
        const double length = double(state.GetRangeEnd()) - double(state.GetRangeStart());
        if (!(length > 0.0))
            continue;
        const double weight = std::max(state.GetWeight(), 0.0f);
        speedSum += weight * state.GetSpeed() / length;
        weightSum += weight;
        phaseSum += weight * state.GetTime() / length;
    }
    if (!(weightSum > kSyncedWeightFloor))
        return;
    for (const auto& owned : m_States)
    {
        AnimationState& state = *owned;
        const double length = double(state.GetRangeEnd()) - double(state.GetRangeStart());
        if (!state.IsEnabled() || state.GetLayer() != layer || state.GetClip() == nullptr || !(length > 0.0))
            continue;
        state.SetEffectiveSpeed(float(speedSum / weightSum * length));
        state.SetTime(phaseSum / weightSum * length);
    }
}

void Animation::GetRemainingPlayTime(int layer, float& allLayers, float& onLayer) const
{
    constexpr float kForever = std::numeric_limits<float>::infinity();
    allLayers = 0;
    onLayer = 0;
    for (const auto& owned : m_States)
    {
        const AnimationState& state = *owned;
        if (!state.IsEnabled())
            continue;
        const bool ends = state.GetWrapMode() == kWrapModeDefault || state.GetWrapMode() == kWrapModeOnce;
        const float remaining = ends ? state.GetRangeEnd() - float(state.GetTime()) : kForever;
        allLayers = std::max(allLayers, remaining);
        if (state.GetLayer() == layer)
            onLayer = std::max(onLayer, remaining);
    }
}

bool Animation::ProcessQueue()
{
    bool started = false;
    float allLayersRemaining = -1;
    float layerRemaining = -1;
    int remainingLayer = 0;
    for (size_t i = 0; i < m_Queue.size();)
    {
        const QueueEntry entry = m_Queue[i];
        float relevant = 0;
        float ignored = 0;
        if ((entry.playMode & kStopAllLayers) != 0)
        {
            if (allLayersRemaining < 0)
                GetRemainingPlayTime(entry.state->GetLayer(), allLayersRemaining, ignored);
            relevant = allLayersRemaining;
        }
        else
        {
            if (layerRemaining < 0 || remainingLayer != entry.state->GetLayer())
            {
                remainingLayer = entry.state->GetLayer();
                GetRemainingPlayTime(remainingLayer, ignored, layerRemaining);
            }
            relevant = layerRemaining;
        }
        if (entry.fadeLength >= relevant)
        {
            m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            CrossFade(*entry.state, entry.fadeLength, entry.playMode, false);
            started = true;
            allLayersRemaining = -1;
            layerRemaining = -1;
        }
        else
            ++i;
    }
    return started;
}

bool Animation::UpdateAnimation(double time)
{
    for (int layer : m_SyncLayers)
        AlignLayerTimes(layer);

    bool needsSample = false;
    std::vector<AnimationState*> stopped;
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState& state = *m_States[i];
        if (state.IsEnabled() && state.UpdateAnimation(time, *this) && !state.IsToBeDestroyed())
            stopped.push_back(&state);
        if (state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > kSampledWeightFloor)
            needsSample = true;
        m_Dirty |= state.TakeDirty();
        if (state.IsToBeDestroyed())
        {
            m_States.erase(m_States.begin() + std::ptrdiff_t(i));
            m_Dirty |= kStatesDirty;
            m_ActiveCount = 0;
        }
        else
            ++i;
    }
    if (ProcessQueue())
        needsSample = true;
    // A state that stopped is sampled once more at the time it stopped.
    for (AnimationState* state : stopped)
        state->BeginFinalSample();
    if (!stopped.empty())
        needsSample = true;
    if (needsSample)
    {
        SampleStates();
        for (AnimationState* state : stopped)
            state->EndFinalSample();
    }
    return needsSample;
}

void Animation::OnRendererEvent(void* userData, Object* sender, int event)
{
    Animation& animation = *static_cast<Animation*>(userData);
    if (event == kBecameVisibleEvent)
        animation.SetVisible(true);
    else if (event == kBecameInvisibleEvent)
        animation.RecomputeVisibility();
    else if (event == kWillDestroyEvent)
    {
        dynamic_array<Renderer*>& renderers = animation.m_Renderers;
        const auto found = std::find(renderers.begin(), renderers.end(), static_cast<Renderer*>(sender));
        if (found != renderers.end())
        {
            *found = renderers.back();
            renderers.pop_back();
        }
        animation.RecomputeVisibility();
    }
}

void Animation::ReleaseRenderers()
{
    for (Renderer* renderer : m_Renderers)
        renderer->RemoveEventListener(&Animation::OnRendererEvent, this);
    m_Renderers.clear();
}

void Animation::CollectRenderers()
{
    ReleaseRenderers();
    Tovra::GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    if (root != nullptr)
    {
        auto collect = [this](Transform& node) {
            Tovra::GameObject* owner = node.GetGameObjectPtr();
            Renderer* renderer =
                owner != nullptr ? static_cast<Renderer*>(owner->QueryComponentDerivedFrom(Renderer::kClassID)) : nullptr;
            if (renderer == nullptr)
                return;
            m_Renderers.push_back(renderer);
            renderer->AddEventListener(&Animation::OnRendererEvent, this);
        };
        VisitHierarchy(*root, collect);
    }
    RecomputeVisibility();
}

void Animation::RecomputeVisibility()
{
    SetVisible(std::any_of(m_Renderers.begin(), m_Renderers.end(),
                           [](const Renderer* renderer) { return renderer->IsVisibleInScene(); }));
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!IsApplicationPlaying())
        return;
    const bool wasListed = m_ManagerLink.IsInList();
    AddToManager();
    if (!wasListed && m_ManagerLink.IsInList())
        UpdateAnimation(CurrentAnimationTime());
}
