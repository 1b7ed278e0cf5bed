#pragma once
#include "Kits/AudioKit/Types.h"
#include "Runtime/Memory/MemoryLabels.h"

// The engine's side of the audio kit: its memory goes through the labelled allocator, its files
// through the engine's file system (and so the bundle's mounted files), and its device-list
// changes to the audio manager. The memory and file callbacks run on the kit's threads too and
// keep no state of their own.
MemoryLabel AudioKitMemoryLabel(audiokit::AUDIOKIT_MEMORY_TYPE type);

void* AudioKitAlloc(unsigned int size, audiokit::AUDIOKIT_MEMORY_TYPE type, const char* sourceText);
void* AudioKitRealloc(void* block, unsigned int size, audiokit::AUDIOKIT_MEMORY_TYPE type,
                      const char* sourceText);
void AudioKitFree(void* block, audiokit::AUDIOKIT_MEMORY_TYPE type, const char* sourceText);

audiokit::AUDIOKIT_RESULT AudioKitFileOpen(const char* name, int unicode, unsigned int* fileSize,
                                           void** handle, void** userData);
audiokit::AUDIOKIT_RESULT AudioKitFileClose(void* handle, void* userData);
audiokit::AUDIOKIT_RESULT AudioKitFileRead(void* handle, void* buffer, unsigned int sizeBytes,
                                           unsigned int* bytesRead, void* userData);
audiokit::AUDIOKIT_RESULT AudioKitFileSeek(void* handle, unsigned int position, void* userData);

audiokit::AUDIOKIT_RESULT AudioKitSystemCallback(audiokit::System* system,
                                                 audiokit::AUDIOKIT_SYSTEM_CALLBACKTYPE type,
                                                 void* commandData1, void* commandData2);
