#pragma once
#include "Kits/AudioKit/Types.h"

// The kit's file callbacks for a sound decoded from a download while it arrives: the request stands
// in place of the file name. A read never passes the bytes received; a read or seek past them
// answers "not ready" or "could not seek", so the kit tries again later.
audiokit::AUDIOKIT_RESULT WWWSoundFileOpen(const char* name, int unicode, unsigned int* fileSize, void** handle,
                                           void** userData);
audiokit::AUDIOKIT_RESULT WWWSoundFileClose(void* handle, void* userData);
audiokit::AUDIOKIT_RESULT WWWSoundFileRead(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead,
                                           void* userData);
audiokit::AUDIOKIT_RESULT WWWSoundFileSeek(void* handle, unsigned int position, void* userData);
