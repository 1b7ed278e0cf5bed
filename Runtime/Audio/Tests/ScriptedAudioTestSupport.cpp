#include "Runtime/Audio/Tests/ScriptedAudioTestSupport.h"

#include <cmath>

#include "Kits/Qorvax/Exception.h"
#include "Kits/Qorvax/Runtime.h"
#include "Managed/SampleScripts/GainFilter.h"
#include "Managed/SampleScripts/SampleScriptsAssembly.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Threads/MainThread.h"

namespace audio_tests
{
namespace
{
void DeclareAudioTestClasses()
{
    qorvax::ClassOf<ThrowingFilter>();
    qorvax::ClassOf<CountingFilter>();
    qorvax::ClassOf<ThrowingReader>();
    qorvax::ClassOf<SineReader>();
}

std::atomic<uint64_t> gSineFrame{0};
std::atomic<int> gSineChannels{1};
std::atomic<int> gSineRate{44100};

// One runtime for the whole program, started before the first test, as the player starts it.
class RuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { qorvax::Initialize("AudioTests"); }
};
::testing::Environment* const gRuntimeEnvironment = ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);

// Process-wide registrations, made once as the player makes them at start.
void EnsureManagedWorld()
{
    static const bool ready = [] {
        RegisterTovraEngineAssembly();
        RegisterSampleScriptsAssembly();
        qorvax::RegisterAssemblyDefinition("AudioTests.dll", &DeclareAudioTestClasses);
        InstallComponentRules();
        return true;
    }();
    (void)ready;
}
} // namespace

void ThrowingFilter::OnAudioFilterRead(qorvax::Array<float>*, int32_t)
{
    qorvax::RaiseByName("System", "InvalidOperationException", "filter failed");
}

void ThrowingReader::Read(qorvax::Array<float>*)
{
    qorvax::RaiseByName("System", "InvalidOperationException", "reader failed");
}

void SineReader::Read(qorvax::Array<float>* data)
{
    if (!CurrentThreadIsMainThread()) ++OffMainThreadBlocks();
    const int channels = gSineChannels.load();
    const int rate = gSineRate.load();
    float* samples = data->Data();
    for (size_t i = 0; i + size_t(channels) <= data->GetLength(); i += size_t(channels))
    {
        const float value = float(Sample(gSineFrame++, rate));
        for (int c = 0; c < channels; ++c) samples[i + size_t(c)] = value;
    }
}

void SineReader::SetPosition(int32_t frame)
{
    gSineFrame = uint64_t(frame);
}

double SineReader::Sample(uint64_t frame, int rate)
{
    return 0.5 * std::sin(2.0 * M_PI * kSineHz * double(frame) / double(rate));
}

void SineReader::Reset(int channels, int rate)
{
    gSineFrame = 0;
    gSineChannels = channels;
    gSineRate = rate;
    OffMainThreadBlocks() = 0;
}

std::atomic<int>& SineReader::OffMainThreadBlocks()
{
    static std::atomic<int> count{0};
    return count;
}

void CountingFilter::OnAudioFilterRead(qorvax::Array<float>* data, int32_t)
{
    ++Blocks();
    LastLength() = data->Length();
}

std::atomic<int>& CountingFilter::Blocks()
{
    static std::atomic<int> blocks{0};
    return blocks;
}

std::atomic<int>& CountingFilter::LastLength()
{
    static std::atomic<int> length{0};
    return length;
}

float CentredPanGain()
{
    return float(std::cos(M_PI / 4.0));
}

void ScriptedAudioTest::SetUp()
{
    EnsureManagedWorld();
    InstallScriptingEngineSlots();
    m_Scripting = static_cast<QorvaxManager*>(
        Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Scripting->m_AssemblyNames = {"TovraEngine.dll", "SampleScripts.dll", "AudioTests.dll"};
    m_Scripting->AwakeAfterLoad(0);
    m_MadeAudioModule = GetAudioModule() == nullptr;
    if (m_MadeAudioModule) CreateAudioModule();
    CountingFilter::Blocks() = 0;
    CountingFilter::LastLength() = 0;
    SoundTest::SetUp();
}

void ScriptedAudioTest::TearDown()
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindInstanceIDInMap(*it)) DestroyObjectWithChecks(object, true);
    m_Objects.clear();
    for (audiokit::Sound* sound : m_Sounds)
        if (Manager().GetAudioKitSystem() != nullptr) sound->release();
    m_Sounds.clear();
    SoundTest::TearDown();
    Object::DeleteObjectNow(m_Scripting);
    m_Scripting = nullptr;
    if (m_MadeAudioModule) DestroyAudioModule();
}

ScriptingClassPtr ScriptedAudioTest::ClassNamed(const char* assembly, const char* nameSpace, const char* name) const
{
    return m_Scripting->FindClass(assembly, nameSpace, name);
}

Tovra::GameObject& ScriptedAudioTest::NewGameObject(const char* name, bool active)
{
    Tovra::GameObject* gameObject = CreateGameObjectWithHideFlags(name, active, 0, "Transform", nullptr);
    m_Objects.push_back(gameObject->GetInstanceID());
    return *gameObject;
}

Tovra::Component* ScriptedAudioTest::AddComponentOfClass(Tovra::GameObject& gameObject, int classID,
                                                         ScriptingClassPtr klass)
{
    EngineString error;
    Tovra::Component* component = AddComponent(gameObject, classID, klass, &error);
    EXPECT_NE(component, nullptr) << error.c_str();
    return component;
}

QorvaxBehaviour& ScriptedAudioTest::AddScript(Tovra::GameObject& gameObject, ScriptingClassPtr klass)
{
    return static_cast<QorvaxBehaviour&>(*AddComponentOfClass(gameObject, QorvaxBehaviour::kClassID, klass));
}

QorvaxBehaviour& ScriptedAudioTest::AddGainFilter(Tovra::GameObject& gameObject, float gain)
{
    QorvaxBehaviour& behaviour = AddScript(gameObject, ClassNamed("SampleScripts.dll", "SampleScripts", "GainFilter"));
    static_cast<SampleScripts::GainFilter*>(scripting_detail::Kit(behaviour.GetInstance()))->gain = gain;
    return behaviour;
}

audiokit::Sound* ScriptedAudioTest::NewRawSound(const std::vector<float>& samples)
{
    int rate = 0;
    Kit().getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    audiokit::AUDIOKIT_CREATESOUNDEXINFO info;
    info.length = unsigned(samples.size() * sizeof(float));
    info.numChannels = 1;
    info.defaultFrequency = rate;
    info.format = audiokit::AUDIOKIT_SOUND_FORMAT_PCMFLOAT;
    audiokit::Sound* sound = nullptr;
    EXPECT_EQ(Kit().createSound(reinterpret_cast<const char*>(samples.data()),
                                audiokit::AUDIOKIT_OPENMEMORY | audiokit::AUDIOKIT_OPENRAW | sound_tests::kPlainSampleMode,
                                &info, &sound),
              audiokit::AUDIOKIT_OK);
    if (sound != nullptr) m_Sounds.push_back(sound);
    return sound;
}

audiokit::Channel* ScriptedAudioTest::Play(audiokit::Sound* sound, audiokit::ChannelGroup* group)
{
    audiokit::Channel* channel = nullptr;
    EXPECT_EQ(Kit().playSound(sound, group, false, &channel), audiokit::AUDIOKIT_OK);
    return channel;
}
namespace
{
// The frame clock's real time, in seconds (ticks are nanoseconds).
double gFrameClockNow = 0.0;
uint64_t FrameClockTicks()
{
    return uint64_t(std::llround(gFrameClockNow * 1e9));
}
bool FrameClockTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = 1;
    *denominator = 1;
    return true;
}
} // namespace

ScopedFrameClock::ScopedFrameClock()
{
    m_Layer.GetTicks = &FrameClockTicks;
    m_Layer.GetTimebase = &FrameClockTimebase;
    SetPlatformLayer(&m_Layer);
    m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
    m_Time->Reset();
    m_Time->ResetClocks(true);
    m_Previous = GetGlobalManagerSlot(kTimeManager);
    SetGlobalManagerSlot(kTimeManager, m_Time);
}

ScopedFrameClock::~ScopedFrameClock()
{
    SetGlobalManagerSlot(kTimeManager, m_Previous);
    DeleteObjectWithLabel(m_Time, kMemBaseObject);
    SetPlatformLayer(nullptr);
}

void ScopedFrameClock::Advance(double seconds)
{
    gFrameClockNow += seconds;
    m_Time->Update();
}
} // namespace audio_tests
