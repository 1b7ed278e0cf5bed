#include "Runtime/Audio/Tests/SoundTestSupport.h"

#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/BaseObject.h"

namespace sound_tests
{
std::vector<float> DecodeWithVorbisFile(const std::string& path)
{
    OggVorbis_File file;
    std::vector<float> samples;
    if (ov_fopen(path.c_str(), &file) != 0) return samples;
    const int channels = ov_info(&file, -1)->channels;
    for (;;)
    {
        float** pcm = nullptr;
        int section = 0;
        const long got = ov_read_float(&file, &pcm, 4096, &section);
        if (got <= 0) break;
        for (long f = 0; f < got; ++f)
            for (int c = 0; c < channels; ++c)
                samples.push_back(pcm[c][f]);
    }
    ov_clear(&file);
    return samples;
}

void SoundTest::SetUp()
{
    AudioManagerTest::SetUp();
    CreateFileSystem();
    m_Folder = std::make_unique<TempDirectory>("sound-data");
    ASSERT_FALSE(m_Folder->Path().empty());
    m_PreviousDirectory = SetCurrentDirectory(m_Folder->Path().c_str());
    // A file of this test's own: test programs run side by side.
    audiokit::SetHostOutput({OutputPath(), [this] { return m_Seconds; }});
    Load();
    ASSERT_NE(Manager().GetAudioKitSystem(), nullptr);
    ASSERT_NE(GetSoundManager(), nullptr);
    Kit().setChannelCallLog(&m_Calls);
}

void SoundTest::TearDown()
{
    for (AudioClip* clip : m_Clips)
        Object::DeleteObjectNow(clip);
    m_Clips.clear();
    if (Manager().GetAudioKitSystem() != nullptr) Kit().setChannelCallLog(nullptr);
    AudioManagerTest::TearDown();
    SetCurrentDirectory(m_PreviousDirectory.c_str());
    DestroyFileSystem();
    m_Folder.reset();
}

void SoundTest::Frame(double seconds)
{
    m_Seconds += seconds;
    Manager().Update();
    if (SoundManager* sounds = GetSoundManager()) sounds->Update();
}

void SoundTest::WriteResource(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = m_Folder->Path() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

StreamedResource SoundTest::WriteClipResource(const sample_audio::ToneClip& toneClip, const std::string& name)
{
    const std::vector<uint8_t> bytes = sample_audio::EncodeClip(toneClip);
    WriteResource(name, bytes);
    return {name, 0, bytes.size()};
}

AudioClip* SoundTest::NewClip(const sample_audio::ToneClip& toneClip, const StreamedResource& resource)
{
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    sample_audio::DescribeClip(*clip, toneClip, resource.m_Source, resource.m_Offset, resource.m_Size);
    m_Clips.push_back(clip);
    return clip;
}

std::vector<std::string> SoundTest::CallsOn(audiokit::Channel* channel) const
{
    std::vector<std::string> names;
    for (const audiokit::ChannelCall& call : m_Calls)
        if (call.channel == channel && std::string(call.call) != "setCallback") names.push_back(call.call);
    return names;
}

std::vector<float> SoundTest::LastCall(audiokit::Channel* channel, const std::string& name) const
{
    for (auto call = m_Calls.rbegin(); call != m_Calls.rend(); ++call)
        if (call->channel == channel && name == call->call)
            return {call->values[0], call->values[1], call->values[2]};
    return {};
}

std::vector<float> SoundTest::ReadOutput() const
{
    SF_INFO info{};
    SNDFILE* file = sf_open(OutputPath().c_str(), SFM_READ, &info);
    if (file == nullptr) return {};
    std::vector<float> data(size_t(info.frames * info.channels));
    sf_readf_float(file, data.data(), info.frames);
    sf_close(file);
    return data;
}
} // namespace sound_tests
