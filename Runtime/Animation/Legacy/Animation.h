#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Animation/Legacy/CurveTarget.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

class AnimationBindingSet;
class AnimationClip;
class Renderer;

// The legacy animation component: one AnimationState per clip of its list, played, cross-faded and
// queued by scripts and advanced every frame (or every fixed step) while it is enabled, active
// and, when culled by its renderers, visible.
class Animation : public Behaviour
{
    DECLARE_OBJECT_CLASS(Animation, Behaviour, 111, "Animation")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum PlayMode : int32_t
    {
        kStopSameLayer = 0,
        kQueuedPlay = 1,
        kStopAllLayers = 4,
    };
    enum QueueMode : int32_t
    {
        kCompleteOthers = 0,
        kPlayNow = 1,
    };
    enum CullingType : int32_t
    {
        kNoCulling = 0,
        kCullByRenderers = 1,
    };

    explicit Animation(MemoryLabel label);
    ~Animation() override;

    // The update lists, the clip-change hook, the field renames and the network provider.
    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool IsPlaying() const;
    // True whether or not the name was found, as scripts have always been told.
    bool Play(const std::string& name, int playMode);
    void Play(AnimationState& state, int playMode);
    bool CrossFade(const std::string& name, float fadeLength, int playMode);
    void CrossFade(AnimationState& target, float fadeLength, int playMode, bool clearQueue);
    // The clone that plays the state after the others, or null when the state is not this
    // component's.
    AnimationState* QueueCrossFade(AnimationState* state, float fadeLength, int queueMode, int playMode);
    bool PlayDefaultAnimation(int playMode);
    void Stop();
    void Rewind();

    // Each builds the states first.
    AnimationState* GetState(const std::string& name);
    AnimationState* GetStateAtIndex(int index);
    int GetStateCount();
    AnimationState* FindStateByClip(const AnimationClip& clip);
    void CreateStates();

    // The layer's enabled states run in step (weighted by their weights) from the next update on.
    void AddSyncLayer(int layer);
    // Advances, fades and queues the states to `time`, and samples them when a sample is due;
    // true when it sampled.
    bool UpdateAnimation(double time);
    // Blends the states' curves into the properties they animate, rebinding first when needed.
    void SampleStates();

    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    void CollectRenderers();
    void ReleaseRenderers();
    const dynamic_array<Renderer*>& GetRenderers() const { return m_Renderers; }

    ListNode<Animation>& GetManagerLink() { return m_ManagerLink; }
    bool IsInManagerList() const { return m_ManagerLink.IsInList(); }
    uint32_t GetDirty() const { return m_Dirty; }
    const dynamic_array<CurveTarget>& GetBoundCurves() const { return m_BoundCurves; }
    const dynamic_array<Transform*>& GetAnimatedTransforms() const { return m_AnimatedTransforms; }
    uint32_t GetAnimatedChannels() const { return m_AnimatedChannels; }
    size_t GetQueueLength() const { return m_Queue.size(); }

    // Stored settings, read directly by the sampling and by tools.
    int m_WrapMode = kWrapModeDefault;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int m_CullingType = kNoCulling;
    PPtr<AnimationClip> m_Animation;
    dynamic_array<PPtr<AnimationClip>> m_Animations{kMemAnimation};

private:
    struct QueueEntry
    {
        int playMode;
        float fadeLength;
        AnimationState* state;
    };
    enum : uint32_t
    {
        kBindingsDirty = 1,
        kStatesDirty = 2,
    };

    void DestroyStates();
    bool OwnsState(const AnimationState* state) const;
    AnimationState* CloneStateForQueue(AnimationState& source);
    void AlignLayerTimes(int layer);
    // Starts queued entries whose turn has come; true when one started.
    bool ProcessQueue();
    // The longest time the enabled states (of every layer, and of `layer`) still play.
    void GetRemainingPlayTime(int layer, float& allLayers, float& onLayer) const;
    void RecomputeVisibility();
    static void OnRendererEvent(void* userData, Object* sender, int event);
    void LogNotAttached(const AnimationState* state) const;

    // Binding (AnimationBinding.cpp).
    void RebuildBindings();
    void BindCurves(const AnimationBindingSet& set, Transform& root);
    bool BindCurve(int classID, Object& target, const char* attribute, CurveTarget& out) const;
    void ValidateCurveTargets();
    void ReleaseBoundCurves();

    // Sampling (AnimationSampling.cpp).
    // False when more states blend than the active slots hold.
    bool BuildActiveStateMasks();
    void BlendMasked();
    void BlendPerCurve();
    void BlendAdditive();
    void NotifyAnimatedTransforms();

    bool m_Visible = false;
    dynamic_array<Renderer*> m_Renderers{kMemAnimation};
    std::vector<std::unique_ptr<AnimationState>> m_States;
    uint32_t m_Dirty = 0;
    ListNode<Animation> m_ManagerLink;
    dynamic_array<int> m_SyncLayers{kMemAnimation};
    std::vector<QueueEntry> m_Queue;

    enum { kMaxActiveStates = 32 };
    dynamic_array<CurveTarget> m_BoundCurves{kMemAnimation};
    dynamic_array<Transform*> m_AnimatedTransforms{kMemAnimation};
    uint32_t m_AnimatedChannels = 0;
    AnimationState* m_ActiveStates[kMaxActiveStates] = {};
    int m_ActiveCount = 0;
};
