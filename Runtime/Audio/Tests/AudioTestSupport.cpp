#include "Runtime/Audio/Tests/AudioTestSupport.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"

namespace audio_tests
{
namespace
{
class AudioEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterGeneratedClassList();
        RegisterAllClasses();
        CreateMessageRegistry();
        InitializeGlobalManagerSlots();
        InitializeAllClasses();
        BuildMessageHandlerTable();
    }
    void TearDown() override { CleanupAllClasses(); }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new AudioEnvironment);
} // namespace

size_t LoadStoredForm(AudioManager& manager, const std::vector<uint8_t>& bytes)
{
    const size_t end = ReadStoredForm(manager, bytes);
    manager.CheckConsistency();
    return end;
}

void AudioManagerTest::SetUp()
{
    audiokit::SetHostOutput({::testing::TempDir() + "audio-manager.wav", [this] { return m_Seconds; }});
    m_Manager = static_cast<AudioManager*>(
        Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManagerSlot(kAudioManager, m_Manager);
}

void AudioManagerTest::TearDown()
{
    SetGlobalManagerSlot(kAudioManager, nullptr);
    Object::DeleteObjectNow(m_Manager);
    audiokit::ClearHostOutput();
}

void AudioManagerTest::Load()
{
    m_Manager->CheckConsistency();
    m_Manager->AwakeAfterLoad(0);
}

void AudioManagerTest::UseNoSoundOutput()
{
    audiokit::ClearHostOutput();
}
} // namespace audio_tests
