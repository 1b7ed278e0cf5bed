#pragma once
// A running kit with a managed world beside it ("TovraEngine.dll", "SampleScripts.dll" and the
// filters of this program's "AudioTests.dll"), for the listener and the script filters.
#include <atomic>
#include <string>
#include <vector>

#include "Kits/Qorvax/Array.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Audio/Tests/SoundTestSupport.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"

class Object;
class QorvaxManager;
class TimeManager;

namespace audio_tests
{
// A filter whose every block raises.
class ThrowingFilter : public TovraEngine::QorvaxBehaviour
{
public:
    void OnAudioFilterRead(qorvax::Array<float>* data, int32_t channels);
    QORVAX_CLASS(ThrowingFilter, TovraEngine::QorvaxBehaviour, "AudioTests.dll", "AudioTests", "ThrowingFilter")
    {
        c.Method("OnAudioFilterRead", &ThrowingFilter::OnAudioFilterRead);
    }
};

// A filter that leaves its blocks alone and counts them, keeping the last array it was handed.
class CountingFilter : public TovraEngine::QorvaxBehaviour
{
public:
    void OnAudioFilterRead(qorvax::Array<float>* data, int32_t channels);
    static std::atomic<int>& Blocks();
    static std::atomic<int>& LastLength();
    QORVAX_CLASS(CountingFilter, TovraEngine::QorvaxBehaviour, "AudioTests.dll", "AudioTests", "CountingFilter")
    {
        c.Method("OnAudioFilterRead", &CountingFilter::OnAudioFilterRead);
    }
};

// A script's PCM reader that raises on every block.
class ThrowingReader : public qorvax::Object
{
public:
    static void Read(qorvax::Array<float>* data);
    QORVAX_CLASS(ThrowingReader, qorvax::Object, "AudioTests.dll", "AudioTests", "ThrowingReader")
    {
        c.Method("Read", &ThrowingReader::Read);
    }
};

// A script's PCM reader writing a 0.5 sine of kSineHz into every channel, its phase carried from
// block to block; counts the blocks it was called for off the main thread.
class SineReader : public qorvax::Object
{
public:
    static constexpr double kSineHz = 440.0;
    static void Read(qorvax::Array<float>* data);
    static void SetPosition(int32_t frame);
    static double Sample(uint64_t frame, int rate);
    static void Reset(int channels, int rate);
    static std::atomic<int>& OffMainThreadBlocks();
    QORVAX_CLASS(SineReader, qorvax::Object, "AudioTests.dll", "AudioTests", "SineReader")
    {
        c.Method("Read", &SineReader::Read);
        c.Method("SetPosition", &SineReader::SetPosition);
    }
};

class ScriptedAudioTest : public sound_tests::SoundTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    ScriptingClassPtr ClassNamed(const char* assembly, const char* nameSpace, const char* name) const;
    Tovra::GameObject& NewGameObject(const char* name, bool active = true);
    // Adds a component as AddComponent does (awake, then "OnDidAddComponent").
    template <class T> T& Add(Tovra::GameObject& gameObject)
    {
        return static_cast<T&>(*AddComponentOfClass(gameObject, T::kClassID, nullptr));
    }
    QorvaxBehaviour& AddScript(Tovra::GameObject& gameObject, ScriptingClassPtr klass);
    // A GainFilter with its stored gain set.
    QorvaxBehaviour& AddGainFilter(Tovra::GameObject& gameObject, float gain);

    // A mono sound of `samples` at the output rate, so that frame i of its channel is sample i.
    audiokit::Sound* NewRawSound(const std::vector<float>& samples);
    audiokit::Channel* Play(audiokit::Sound* sound, audiokit::ChannelGroup* group);

    QorvaxManager* m_Scripting = nullptr;
    std::vector<int> m_Objects;
    std::vector<audiokit::Sound*> m_Sounds;

private:
    bool m_MadeAudioModule = false;
    Tovra::Component* AddComponentOfClass(Tovra::GameObject& gameObject, int classID, ScriptingClassPtr klass);
};

// A time manager in its global slot whose frames are as long as the test says (its real time is
// moved by hand); the slot and the platform layer are given back afterwards.
class ScopedFrameClock
{
public:
    ScopedFrameClock();
    ~ScopedFrameClock();
    ScopedFrameClock(const ScopedFrameClock&) = delete;
    ScopedFrameClock& operator=(const ScopedFrameClock&) = delete;
    void Advance(double seconds);
    const TimeManager& Time() const { return *m_Time; }

private:
    PlatformLayer m_Layer = GetDefaultPlatformLayer();
    TimeManager* m_Time = nullptr;
    Object* m_Previous = nullptr;
};

// Output frames of the mix a mono sample reaches at pan 0: the equal-power pan law's left and
// right gains, cos(pi/4) and sin(pi/4).
float CentredPanGain();
} // namespace audio_tests
