#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Kits/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioKitCallbacks.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
std::string WriteTempFile(const char* name, const std::string& bytes)
{
    const std::string path = ::testing::TempDir() + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

struct FileSystemScope
{
    FileSystemScope() { CreateFileSystem(); }
    ~FileSystemScope() { DestroyFileSystem(); }
};
} // namespace

TEST(AudioKitCallbacks, MemoryIsLabelledByItsExactType)
{
    struct Case
    {
        audiokit::AUDIOKIT_MEMORY_TYPE type;
        MemoryLabel label;
    };
    for (const Case& c : {Case{0, kMemAudioKit}, Case{1, kMemAudioKitStream}, Case{2, kMemAudioKitStream},
                          Case{3, kMemAudioKit}, Case{4, kMemAudioKitSample}, Case{5, kMemAudioKit},
                          Case{8, kMemAudioKitExtraDSP}, Case{9, kMemAudioKit},
                          Case{0x10004, kMemAudioKitSample}, Case{0xFFFF0002, kMemAudioKitStream}})
        EXPECT_EQ(AudioKitMemoryLabel(c.type), c.label) << c.type;

    void* block = AudioKitAlloc(100, audiokit::AUDIOKIT_MEMORY_SAMPLEDATA, __FILE__);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    block = AudioKitRealloc(block, 5000, audiokit::AUDIOKIT_MEMORY_SAMPLEDATA, __FILE__);
    ASSERT_NE(block, nullptr);
    AudioKitFree(block, audiokit::AUDIOKIT_MEMORY_SAMPLEDATA, __FILE__);
}

TEST(AudioKitCallbacks, FilesOpenReadSeekAndCloseThroughTheFileSystem)
{
    FileSystemScope files;
    const std::string path = WriteTempFile("audio-callback-file.bin", "0123456789");

    void* sentinel = reinterpret_cast<void*>(0x1234);
    void* handle = sentinel;
    unsigned int size = 77;
    const std::string missing = ::testing::TempDir() + "no-such-audio-file.ogg";
    EXPECT_EQ(AudioKitFileOpen(missing.c_str(), 0, &size, &handle, nullptr),
              audiokit::AUDIOKIT_ERR_FILE_NOTFOUND);
    EXPECT_EQ(handle, sentinel);
    EXPECT_EQ(size, 77u);

    ASSERT_EQ(AudioKitFileOpen(path.c_str(), 0, &size, &handle, nullptr), audiokit::AUDIOKIT_OK);
    EXPECT_EQ(size, 10u);
    char buffer[16] = {};
    unsigned int read = 0;
    EXPECT_EQ(AudioKitFileRead(handle, buffer, 4, &read, nullptr), audiokit::AUDIOKIT_OK);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(AudioKitFileSeek(handle, 7, nullptr), audiokit::AUDIOKIT_OK);
    // A short read reports the end of the file with what it did read.
    EXPECT_EQ(AudioKitFileRead(handle, buffer, 8, &read, nullptr), audiokit::AUDIOKIT_ERR_FILE_EOF);
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(AudioKitFileClose(handle, nullptr), audiokit::AUDIOKIT_OK);

    EXPECT_EQ(AudioKitFileRead(nullptr, buffer, 1, &read, nullptr), audiokit::AUDIOKIT_ERR_INTERNAL);
    EXPECT_EQ(AudioKitFileSeek(nullptr, 0, nullptr), audiokit::AUDIOKIT_ERR_INTERNAL);
    EXPECT_EQ(AudioKitFileClose(nullptr, nullptr), audiokit::AUDIOKIT_ERR_FILE_BAD);
}

TEST(AudioKitCallbacks, TheKitReadsASoundFileThroughThem)
{
    FileSystemScope files;
    // Neither Vorbis nor WAV: the kit reads its first bytes through the callbacks and refuses it.
    const std::string path = WriteTempFile("audio-callback-sound.bin", "not a sound at all");
    audiokit::System* system = nullptr;
    ASSERT_EQ(audiokit::System_Create(&system), audiokit::AUDIOKIT_OK);
    system->setFileSystem(&AudioKitFileOpen, &AudioKitFileClose, &AudioKitFileRead, &AudioKitFileSeek,
                          nullptr, nullptr, -1);
    system->setOutput(audiokit::AUDIOKIT_OUTPUTTYPE_NOSOUND);
    ASSERT_EQ(system->init(8, 0, nullptr), audiokit::AUDIOKIT_OK);
    audiokit::Sound* sound = nullptr;
    EXPECT_EQ(system->createSound(path.c_str(), audiokit::AUDIOKIT_DEFAULT, nullptr, &sound),
              audiokit::AUDIOKIT_ERR_FORMAT);
    const std::string missing = ::testing::TempDir() + "no-such-sound.wav";
    EXPECT_EQ(system->createSound(missing.c_str(), audiokit::AUDIOKIT_DEFAULT, nullptr, &sound),
              audiokit::AUDIOKIT_ERR_FILE_NOTFOUND);
    // Anything but a device-list change is answered at once.
    EXPECT_EQ(AudioKitSystemCallback(system, audiokit::AUDIOKIT_SYSTEM_CALLBACKTYPE(5), nullptr, nullptr),
              audiokit::AUDIOKIT_OK);
    system->release();
}
