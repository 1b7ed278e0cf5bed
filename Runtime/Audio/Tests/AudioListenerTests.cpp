#include <cmath>

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Tests/ScriptedAudioTestSupport.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Transform/Transform.h"

using namespace audio_tests;

namespace
{
struct ListenerAttributes
{
    audiokit::AUDIOKIT_VECTOR position, velocity, forward, up;
};

class AudioListenerTest : public ScriptedAudioTest
{
protected:
    ListenerAttributes KitListener()
    {
        ListenerAttributes a{};
        Kit().get3DListenerAttributes(0, &a.position, &a.velocity, &a.forward, &a.up);
        return a;
    }
    Transform& TransformOf(Tovra::GameObject& gameObject)
    {
        return *static_cast<Transform*>(gameObject.QueryComponentDerivedFrom(Transform::kClassID));
    }
};

void ExpectVector(const audiokit::AUDIOKIT_VECTOR& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
}

TEST_F(AudioListenerTest, EnablingSendsThePoseWithZeroVelocityAndNormalisedDirections)
{
    Tovra::GameObject& head = NewGameObject("Head");
    TransformOf(head).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // A quarter turn about y takes forward to +x.
    const float half = float(std::sqrt(0.5));
    TransformOf(head).SetLocalRotation(Quaternionf(0.0f, half, 0.0f, half));
    AudioListener& listener = Add<AudioListener>(head);
    const ListenerAttributes sent = KitListener();
    ExpectVector(sent.position, 1.0f, 2.0f, 3.0f);
    ExpectVector(sent.velocity, 0.0f, 0.0f, 0.0f);
    ExpectVector(sent.forward, 1.0f, 0.0f, 0.0f);
    ExpectVector(sent.up, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(Manager().GetActiveAudioListener(), &listener);
    EXPECT_EQ(listener.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));

    // A stored rotation of length sqrt(0.5) about x maps forward and up to 1 - 2 (sqrt(0.5))^2,
    // nothing within 1e-5: no direction is sent.
    TransformOf(head).SetLocalRotation(Quaternionf(half, 0.0f, 0.0f, 0.0f));
    listener.DoUpdate();
    ExpectVector(KitListener().forward, 0.0f, 0.0f, 0.0f);
    ExpectVector(KitListener().up, 0.0f, 0.0f, 0.0f);

    // Disabled, it is no longer the manager's; without a kit the caches still follow.
    listener.SetEnabled(false);
    EXPECT_EQ(Manager().GetActiveAudioListener(), nullptr);
}

TEST_F(AudioListenerTest, UnderARigidbodyItUpdatesInFixedStepsAndTheChoiceIsKept)
{
    Tovra::GameObject& body = NewGameObject("Body");
    Add<Rigidbody>(body);
    Tovra::GameObject& head = NewGameObject("Head");
    TransformOf(head).SetParent(&TransformOf(body));
    AudioListener& carried = Add<AudioListener>(head);
    Tovra::GameObject& free = NewGameObject("Free");
    AudioListener& walking = Add<AudioListener>(free);

    TransformOf(head).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    TransformOf(free).SetPosition(Vector3f(7.0f, 0.0f, 0.0f));
    Frame();
    EXPECT_EQ(carried.GetVelocityUpdateModeChoice(), int(kVelocityUpdateFixedStep));
    EXPECT_EQ(walking.GetVelocityUpdateModeChoice(), int(kVelocityUpdateEveryFrame));
    // The frame pass moved only the free one; the most recently registered is the sources' listener.
    EXPECT_EQ(carried.GetPosition(), Vector3f::zero);
    EXPECT_EQ(walking.GetPosition(), Vector3f(7.0f, 0.0f, 0.0f));
    EXPECT_EQ(Manager().GetActiveAudioListener(), &walking);
    ExpectVector(KitListener().position, 7.0f, 0.0f, 0.0f);

    // In a fixed step the carried one is updated last, and so it is what the kit hears.
    Manager().FixedUpdate();
    EXPECT_EQ(carried.GetPosition(), Vector3f(5.0f, 0.0f, 0.0f));
    ExpectVector(KitListener().position, 5.0f, 0.0f, 0.0f);
    EXPECT_EQ(Manager().GetActiveAudioListener(), &walking);

    // A rigid body that comes later changes nothing.
    Add<Rigidbody>(free);
    TransformOf(free).SetPosition(Vector3f(8.0f, 0.0f, 0.0f));
    Frame();
    EXPECT_EQ(walking.GetVelocityUpdateModeChoice(), int(kVelocityUpdateEveryFrame));
    EXPECT_EQ(walking.GetPosition(), Vector3f(8.0f, 0.0f, 0.0f));
}

TEST_F(AudioListenerTest, FiltersGoToTheHeadOfTheEffectsGroupUnlessASourceHasThem)
{
    Tovra::GameObject& head = NewGameObject("Head");
    AudioListener& listener = Add<AudioListener>(head);
    // Added after the listener: connected at once by "OnDidAddComponent".
    QorvaxBehaviour& first = AddGainFilter(head, 2.0f);
    QorvaxBehaviour& second = AddGainFilter(head, 3.0f);
    audiokit::DSP* firstUnit = static_cast<audiokit::DSP*>(first.GetAudioFilterDSP());
    audiokit::DSP* secondUnit = static_cast<audiokit::DSP*>(second.GetAudioFilterDSP());
    ASSERT_NE(firstUnit, nullptr);
    ASSERT_NE(secondUnit, nullptr);
    audiokit::DSP* headUnit = nullptr;
    Manager().GetChannelGroup_FX_IgnoreVolume()->getDSPHead(&headUnit);
    EXPECT_EQ(headUnit, secondUnit);
    EXPECT_EQ(AudioCustomFilter::FromDSP(firstUnit)->GetAttachedListener(), &listener);

    // Applied again, the chain is rebuilt in component order: the last component ends up first.
    listener.ApplyFilters();
    Manager().GetChannelGroup_FX_IgnoreVolume()->getDSPHead(&headUnit);
    EXPECT_EQ(headUnit, secondUnit);
    audiokit::DSP* below = nullptr;
    headUnit->getInput(0, &below, nullptr);
    EXPECT_EQ(below, firstUnit);

    // A filter that follows a source stays with it, and the listener says so each time.
    AudioSource& source = Add<AudioSource>(head);
    AudioCustomFilter::FromDSP(firstUnit)->SetAttachedSource(&source);
    firstUnit->remove();
    LogCapture log;
    listener.ApplyFilters();
    listener.ApplyFilters();
    EXPECT_EQ(log.Count("GameObject has both an AudioSource and an AudioListener attached."), 2);
    Manager().GetChannelGroup_FX_IgnoreVolume()->getDSPHead(&headUnit);
    EXPECT_EQ(headUnit, secondUnit);
    headUnit->getInput(0, &below, nullptr);
    EXPECT_NE(below, firstUnit);
}
} // namespace
