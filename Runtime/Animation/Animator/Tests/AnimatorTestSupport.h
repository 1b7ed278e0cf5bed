#pragma once
// A small animated hierarchy for Animator tests: a root game object with children, Animators added
// as the engine adds components, controllers and avatars given in code.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Bindings/Tests/ValueSetTestSupport.h"
#include "Runtime/Animation/Playables/Tests/PlayableTestSupport.h"
#include "Runtime/Transform/Transform.h"

// An avatar whose constant the test owns; the test changes it and tells the users.
class TestAvatar final : public Avatar
{
public:
    TestAvatar() : Avatar(kMemBaseObject) {}
    const AvatarConstant* GetAsset() const override { return constant; }
    const AvatarConstant* constant = nullptr;
};

class DirectorManager;
class QorvaxManager;

// The managed runtime with the engine's assembly (started once per program) and a scripting
// manager loading it and the test's own `assembly`, whose classes `declare` declares.
QorvaxManager* StartAnimatorTestScripting(const char* assembly, void (*declare)());
void StopAnimatorTestScripting(QorvaxManager* manager);

// Each test runs on a director of its own: the phase callbacks a player kind registers stay for
// the director's life, so the program's director is put back as the test found it.
class AnimatorWorld : public ::testing::Test
{
protected:
    AnimatorWorld();
    ~AnimatorWorld() override;
    void TearDown() override;

    Tovra::GameObject& NewGameObject(const char* name, Transform* parent = nullptr);
    Transform& TransformOf(Tovra::GameObject& gameObject)
    {
        return *static_cast<Transform*>(gameObject.QueryTransform());
    }
    // Added as the engine adds components: reset, told to the game object, awoken.
    Animator& AddAnimator(Tovra::GameObject& gameObject, int cullingMode = Animator::kCullAlwaysAnimate);
    // A registered controller (one layer, states kFirstState and kSecondState over the first two
    // clips, parameters kSpeed, kCount, kJump) the world destroys; scripts' tests name the states
    // and the trigger by hashes of their own.
    TestController& NewController(std::vector<AnimationClip*> clips, uint32_t firstState = kFirstState,
                                  uint32_t secondState = kSecondState, uint32_t jump = kJump);
    // A registered controller of the given layout the world destroys.
    TestController& NewController(const ControllerDesc& desc, std::vector<AnimationClip*> clips);
    TestAvatar& NewAvatar();

    enum : uint32_t
    {
        kSpeed = 100,
        kCount = 101,
        kJump = 102,
        // State names; their path and full path identifiers are the name's + 1 and + 2.
        kFirstState = 10,
        kSecondState = 20,
    };

    ValueSetClips m_Clips;
    std::vector<int> m_Objects;

private:
    DirectorManager* m_FoundDirector;
    DirectorManager* m_Director;
};
