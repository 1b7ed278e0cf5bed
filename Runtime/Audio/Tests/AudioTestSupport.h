#pragma once
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Kits/AudioKit/HostOutput.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/ObjectStoredForm.h"

namespace audio_tests
{
// A read of a stored form ending with the manager's consistency check, as loading does; answers
// where the reader stopped.
size_t LoadStoredForm(AudioManager& manager, const std::vector<uint8_t>& bytes);

// The frames the kit has mixed once the host clock reaches `frames`: whole DSP blocks of its
// default 1024 frames.
constexpr uint64_t WholeBlocks(uint64_t frames)
{
    return frames - frames % 1024;
}

// A manager made as loading makes one, in the global slot, torn down with the test. The host
// output is a WAV file on a clock the test moves, so mixing is deterministic.
class AudioManagerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    AudioManager& Manager() { return *m_Manager; }
    // Loads the manager's settings as a settings file would (no kit until then).
    void Load();
    void UseNoSoundOutput();

    double m_Seconds = 0.0;
    AudioManager* m_Manager = nullptr;
};
} // namespace audio_tests
