#pragma once
// Playables that stand in for the animation playables a state machine drives: a mixer, a clip
// playable holding the fields the machine writes, and a pose playable. Graph links are the playable
// graph's own; the factory owns what it made and frees what is left when it goes.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Animation/Evaluation/StateMachinePlayables.h"
#include "Runtime/Director/Playable.h"

class TestMixerPlayable final : public Playable
{
};

class TestClipPlayable final : public Playable
{
public:
    explicit TestClipPlayable(AnimationClip* clip_) : clip(clip_) {}
    AnimationClip* clip;
    StateClipFields fields;
};

class TestPosePlayable final : public Playable
{
public:
    explicit TestPosePlayable(bool interrupted_) : interrupted(interrupted_) {}
    bool interrupted;
};

// Addresses that stand for clips: the machine only hands them on.
struct TestClipHandles
{
    alignas(16) unsigned char storage[16][16];
    AnimationClip* operator[](size_t i) { return reinterpret_cast<AnimationClip*>(storage[i]); }
};

class TestStatePlayables final : public StateMachinePlayables
{
public:
    ~TestStatePlayables() override
    {
        for (Playable* playable : m_Live)
            delete playable;
    }

    // The length its clip playables report for a clip.
    void SetClipLength(AnimationClip* clip, float length) { m_Lengths[clip] = length; }

    Playable* CreateMixerPlayable() override { return Keep(new TestMixerPlayable, "mixer"); }
    Playable* CreateClipPlayable(AnimationClip* clip) override
    {
        auto* playable = new TestClipPlayable(clip);
        playable->fields.m_ClipLength = m_Lengths.count(clip) != 0 ? m_Lengths[clip] : 1.0f;
        return Keep(playable, "clip");
    }
    Playable* CreatePosePlayable(bool interrupted) override
    {
        return Keep(new TestPosePlayable(interrupted), interrupted ? "interrupted pose" : "pose");
    }
    StateClipFields* GetClipFields(Playable* playable) override
    {
        auto* clip = dynamic_cast<TestClipPlayable*>(playable);
        return clip != nullptr ? &clip->fields : nullptr;
    }
    void DestroySubtree(Playable* playable) override
    {
        if (playable == nullptr) return;
        for (int i = 0; i < playable->GetInputCount(); ++i)
            DestroySubtree(playable->GetInput(i));
        m_Live.erase(playable);
        calls.push_back("destroy");
        delete playable;
    }

    size_t LiveCount() const { return m_Live.size(); }
    std::vector<std::string> calls;

private:
    Playable* Keep(Playable* playable, const char* what)
    {
        m_Live.insert(playable);
        calls.push_back(what);
        return playable;
    }

    std::set<Playable*> m_Live;
    std::map<AnimationClip*, float> m_Lengths;
};

// A sender that always lets the evaluation go on unless told to stop after some checks; it keeps
// the sub-state machine messages it was sent.
class TestBehaviourSender final : public StateMachineBehaviourSender
{
public:
    bool ContinueEvaluation() override { return ++checks <= stopAfter; }
    bool AcceptsMessages() override { return true; }
    void SendStateMachineMessage(uint32_t id, int32_t layer, int message) override
    {
        messages.push_back({id, layer, message});
    }

    struct Message
    {
        uint32_t id;
        int32_t layer;
        int message;
    };
    int checks = 0;
    int stopAfter = 1 << 30;
    std::vector<Message> messages;
};
