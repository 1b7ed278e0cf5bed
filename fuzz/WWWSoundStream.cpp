// Hostile downloads read through the web sound stream wrapper, as a clip made from a request reads
// them while they arrive. The first byte gives how far the download has come (its progress, so the
// wrapper's size estimate) and the mode (a sample decoded whole at creation, or a stream opened on
// its first bytes), the second the type the request suggests; the rest are the bytes received. The
// kit reads them only through the wrapper's open, read, seek and close; then those calls are driven
// directly by seeks and reads the received bytes choose, and none may hand out more than arrived.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Kits/AudioKit/Sound.h"
#include "Kits/AudioKit/System.h"
#include "Runtime/Audio/WWWSoundFile.h"
#include "Runtime/WebRequest/Tests/FrozenDownload.h"

namespace
{
using namespace audiokit;
using webrequest_tests::FrozenDownload;

System& KitOnce()
{
    static System* system = [] {
        System* made = nullptr;
        if (System_Create(&made) != AUDIOKIT_OK || made->setOutput(AUDIOKIT_OUTPUTTYPE_NOSOUND) != AUDIOKIT_OK ||
            made->init(32, 0, nullptr) != AUDIOKIT_OK)
            std::abort();
        return made;
    }();
    return *system;
}

// The wrapper's own calls, driven by the received bytes: each pair is a seek target and a read size.
void DriveWrapper(FrozenDownload& download)
{
    unsigned int estimate = 0;
    void* handle = nullptr;
    void* block = nullptr;
    if (WWWSoundFileOpen(reinterpret_cast<const char*>(&download), 0, &estimate, &handle, &block) != AUDIOKIT_OK)
        return;
    const std::vector<uint8_t>& received = download.m_Bytes;
    uint32_t position = 0;
    std::vector<uint8_t> buffer(4096);
    for (size_t at = 0; at + 4 <= received.size() && at < 64; at += 4)
    {
        const uint32_t seekTo = uint32_t(received[at] | received[at + 1] << 8) * 7u;
        const unsigned int wanted = (received[at + 2] | received[at + 3] << 8) % 4097u;
        if (WWWSoundFileSeek(handle, seekTo, block) == AUDIOKIT_OK) position = seekTo;
        unsigned int got = 0;
        const AUDIOKIT_RESULT read = WWWSoundFileRead(handle, buffer.data(), wanted, &got, block);
        if (read != AUDIOKIT_OK && read != AUDIOKIT_ERR_FILE_EOF && read != AUDIOKIT_ERR_NOTREADY) std::abort();
        if (read == AUDIOKIT_ERR_NOTREADY) continue;
        if (got > wanted || position + got > received.size()) std::abort();
        if (got != 0 && std::memcmp(buffer.data(), received.data() + position, got) != 0) std::abort();
        position += got;
    }
    if (WWWSoundFileClose(handle, block) != AUDIOKIT_OK) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    System& system = KitOnce();
    if (size < 2) return 0;
    const float progress = float(data[0] & 0x7F) / 127.0f;
    const bool stream = (data[0] & 0x80) != 0;
    const int suggestedType = data[1] % 24;
    auto* download =
        new FrozenDownload("http://127.0.0.1/sound", std::vector<uint8_t>(data + 2, data + size), progress);

    AUDIOKIT_CREATESOUNDEXINFO exinfo;
    exinfo.userData = download;
    exinfo.suggestedSoundType = suggestedType;
    exinfo.decodeBufferSize = 16384;
    exinfo.fileUserOpen = &WWWSoundFileOpen;
    exinfo.fileUserClose = &WWWSoundFileClose;
    exinfo.fileUserRead = &WWWSoundFileRead;
    exinfo.fileUserSeek = &WWWSoundFileSeek;
    const AUDIOKIT_MODE base = suggestedType == 13 ? 0x8051 : 0x2000051;
    Sound* sound = nullptr;
    if (system.createSound(reinterpret_cast<const char*>(download),
                           base | (stream ? AUDIOKIT_CREATESTREAM : AUDIOKIT_CREATESAMPLE), &exinfo,
                           &sound) == AUDIOKIT_OK)
    {
        unsigned int length = 0;
        sound->getLength(&length, AUDIOKIT_TIMEUNIT_PCM);
        sound->release();
    }
    DriveWrapper(*download);
    if (download->m_Locks != 0) std::abort();
    download->Release();
    return 0;
}
