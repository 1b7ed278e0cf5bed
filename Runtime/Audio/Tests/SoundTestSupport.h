#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Kits/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Files/Tests/TempDirectory.h"
#include "tools/serialized_file_writer/SampleAudioClips.h"

namespace sound_tests
{
// A running kit with its sound manager, a data folder as the current directory (clips name their
// resource files relative to it), and the kit's channel call log.
class SoundTest : public audio_tests::AudioManagerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    SoundManager& Sounds() { return *GetSoundManager(); }
    audiokit::System& Kit() { return *Manager().GetAudioKitSystem(); }
    // Moves the output clock on and runs one frame's audio: the manager (and so the kit), then
    // the sound manager.
    void Frame(double seconds = 0.0);

    // Writes `bytes` as `name` in the data folder.
    void WriteResource(const std::string& name, const std::vector<uint8_t>& bytes);
    // An encoded tone in its own resource file, as a clip of that description names it.
    StreamedResource WriteClipResource(const sample_audio::ToneClip& toneClip, const std::string& name);
    // A clip made at run time (deleted with the test) whose data is `resource`.
    AudioClip* NewClip(const sample_audio::ToneClip& toneClip, const StreamedResource& resource);
    AudioClip* NewClip(const sample_audio::ToneClip& toneClip) { return NewClip(toneClip, WriteClipResource(toneClip, toneClip.name + ".resource")); }

    // The calls the kit saw on `channel`, by name; setCallback and setUserData of the binding left out.
    std::vector<std::string> CallsOn(audiokit::Channel* channel) const;
    // The values of the last call named `call` on `channel`.
    std::vector<float> LastCall(audiokit::Channel* channel, const std::string& call) const;

    // What the output file holds so far (interleaved stereo floats).
    std::vector<float> ReadOutput() const;
    std::string OutputPath() const { return m_Folder->Path() + "/output.wav"; }

    std::unique_ptr<TempDirectory> m_Folder;
    std::string m_PreviousDirectory;
    std::vector<audiokit::ChannelCall> m_Calls;
    std::vector<AudioClip*> m_Clips;
};

// libvorbisfile's own decode of an Ogg Vorbis file, interleaved (empty when it cannot be read).
std::vector<float> DecodeWithVorbisFile(const std::string& path);

// A blocking 2D sample of a resource: the mode the channel tests play in.
constexpr audiokit::AUDIOKIT_MODE kPlainSampleMode =
    audiokit::AUDIOKIT_SOFTWARE | audiokit::AUDIOKIT_2D | audiokit::AUDIOKIT_LOOP_OFF | audiokit::AUDIOKIT_CREATESAMPLE;
} // namespace sound_tests
