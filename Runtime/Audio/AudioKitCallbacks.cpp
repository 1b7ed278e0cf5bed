#include "Runtime/Audio/AudioKitCallbacks.h"

#include <string>

#include "Kits/AudioKit/System.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Memory/MemoryManager.h"

MemoryLabel AudioKitMemoryLabel(audiokit::AUDIOKIT_MEMORY_TYPE type)
{
    // Only exact types count apart: a block of two types at once is the kit's own.
    switch (type & 0xFFFF)
    {
    case audiokit::AUDIOKIT_MEMORY_STREAM_FILE:
    case audiokit::AUDIOKIT_MEMORY_STREAM_DECODE:
        return kMemAudioKitStream;
    case audiokit::AUDIOKIT_MEMORY_SAMPLEDATA:
        return kMemAudioKitSample;
    case audiokit::AUDIOKIT_MEMORY_DSP_BUFFER:
        return kMemAudioKitExtraDSP;
    default:
        return kMemAudioKit;
    }
}

void* AudioKitAlloc(unsigned int size, audiokit::AUDIOKIT_MEMORY_TYPE type, const char* sourceText)
{
    return MallocWithLabel(size, 16, AudioKitMemoryLabel(type), 0, sourceText);
}

void* AudioKitRealloc(void* block, unsigned int size, audiokit::AUDIOKIT_MEMORY_TYPE type,
                      const char* sourceText)
{
    return ReallocWithLabel(block, size, 16, AudioKitMemoryLabel(type), 0, sourceText);
}

void AudioKitFree(void* block, audiokit::AUDIOKIT_MEMORY_TYPE type, const char*)
{
    FreeWithLabel(block, AudioKitMemoryLabel(type));
}

audiokit::AUDIOKIT_RESULT AudioKitFileOpen(const char* name, int, unsigned int* fileSize, void** handle,
                                           void**)
{
    FileAccessor* file = NewObjectWithLabel<FileAccessor>(kMemAudio);
    if (file == nullptr) return audiokit::AUDIOKIT_ERR_MEMORY;
    const std::string path = GetFileSystem().ToAbsolutePath(name);
    if (!file->OpenPath(path.c_str(), kFileReadMode, 0))
    {
        DeleteObjectWithLabel(file, kMemAudio);
        return audiokit::AUDIOKIT_ERR_FILE_NOTFOUND;
    }
    if (fileSize != nullptr) *fileSize = static_cast<unsigned int>(file->GetFileLength());
    if (handle != nullptr)
        *handle = file;
    else
    {
        // Nobody could ever close it.
        file->Close();
        DeleteObjectWithLabel(file, kMemAudio);
    }
    return audiokit::AUDIOKIT_OK;
}

audiokit::AUDIOKIT_RESULT AudioKitFileClose(void* handle, void*)
{
    if (handle == nullptr) return audiokit::AUDIOKIT_ERR_FILE_BAD;
    FileAccessor* file = static_cast<FileAccessor*>(handle);
    const bool closed = file->Close();
    DeleteObjectWithLabel(file, kMemAudio);
    return closed ? audiokit::AUDIOKIT_OK : audiokit::AUDIOKIT_ERR_FILE_BAD;
}

audiokit::AUDIOKIT_RESULT AudioKitFileRead(void* handle, void* buffer, unsigned int sizeBytes,
                                           unsigned int* bytesRead, void*)
{
    if (handle == nullptr) return audiokit::AUDIOKIT_ERR_INTERNAL;
    uint64_t read = 0;
    if (!static_cast<FileAccessor*>(handle)->Read(sizeBytes, buffer, &read))
        return audiokit::AUDIOKIT_ERR_FILE_BAD;
    if (bytesRead != nullptr) *bytesRead = static_cast<unsigned int>(read);
    return read >= sizeBytes ? audiokit::AUDIOKIT_OK : audiokit::AUDIOKIT_ERR_FILE_EOF;
}

audiokit::AUDIOKIT_RESULT AudioKitFileSeek(void* handle, unsigned int position, void*)
{
    if (handle == nullptr) return audiokit::AUDIOKIT_ERR_INTERNAL;
    return static_cast<FileAccessor*>(handle)->Seek(position, kSeekBegin) ? audiokit::AUDIOKIT_OK
                                                                          : audiokit::AUDIOKIT_ERR_FILE_BAD;
}

audiokit::AUDIOKIT_RESULT AudioKitSystemCallback(audiokit::System* system,
                                                 audiokit::AUDIOKIT_SYSTEM_CALLBACKTYPE type, void*, void*)
{
    if (type != audiokit::AUDIOKIT_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED) return audiokit::AUDIOKIT_OK;
    int drivers = 0;
    if (audiokit::AUDIOKIT_RESULT error = system->getNumDrivers(&drivers)) return error;
    if (drivers == 0) return audiokit::AUDIOKIT_OK;
    const audiokit::AUDIOKIT_RESULT selected = system->setDriver(0);
    AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr) manager->OnOutputDeviceListChanged(selected != audiokit::AUDIOKIT_OK);
    if (selected == audiokit::AUDIOKIT_OK) return audiokit::AUDIOKIT_OK;
    WarningString(
        FormatString("Default audio device was changed, but the audio system failed to initialize it (%s). "
                     "Attempting to reset sound system.",
                     (audiokit::ErrorString)(selected)));
    return selected;
}
