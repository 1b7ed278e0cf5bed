#pragma once
#include <cstdint>

#include "Kits/AudioKit/Result.h"

// Plain values and records of the kit's interface.
namespace audiokit
{
class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;
class Reverb;

struct AUDIOKIT_VECTOR
{
    float x, y, z;
};

// Sound creation mode bits.
using AUDIOKIT_MODE = uint32_t;
constexpr AUDIOKIT_MODE AUDIOKIT_DEFAULT = 0x0;
constexpr AUDIOKIT_MODE AUDIOKIT_LOOP_OFF = 0x1;
constexpr AUDIOKIT_MODE AUDIOKIT_LOOP_NORMAL = 0x2;
constexpr AUDIOKIT_MODE AUDIOKIT_2D = 0x8;
constexpr AUDIOKIT_MODE AUDIOKIT_3D = 0x10;
constexpr AUDIOKIT_MODE AUDIOKIT_HARDWARE = 0x20;
constexpr AUDIOKIT_MODE AUDIOKIT_SOFTWARE = 0x40;
constexpr AUDIOKIT_MODE AUDIOKIT_CREATESTREAM = 0x80;
constexpr AUDIOKIT_MODE AUDIOKIT_CREATESAMPLE = 0x100;
constexpr AUDIOKIT_MODE AUDIOKIT_CREATECOMPRESSEDSAMPLE = 0x200;
constexpr AUDIOKIT_MODE AUDIOKIT_OPENUSER = 0x400;
constexpr AUDIOKIT_MODE AUDIOKIT_OPENMEMORY = 0x800;
constexpr AUDIOKIT_MODE AUDIOKIT_OPENRAW = 0x1000;
constexpr AUDIOKIT_MODE AUDIOKIT_ACCURATETIME = 0x4000;
constexpr AUDIOKIT_MODE AUDIOKIT_NONBLOCKING = 0x10000;

using AUDIOKIT_TIMEUNIT = uint32_t;
constexpr AUDIOKIT_TIMEUNIT AUDIOKIT_TIMEUNIT_MS = 1;
constexpr AUDIOKIT_TIMEUNIT AUDIOKIT_TIMEUNIT_PCM = 2;
constexpr AUDIOKIT_TIMEUNIT AUDIOKIT_TIMEUNIT_PCMBYTES = 4;
constexpr AUDIOKIT_TIMEUNIT AUDIOKIT_TIMEUNIT_RAWBYTES = 8; // bytes of the encoded file

enum AUDIOKIT_DELAYTYPE
{
    AUDIOKIT_DELAYTYPE_NONE = 0,
    AUDIOKIT_DELAYTYPE_DSPCLOCK_START = 1,
    AUDIOKIT_DELAYTYPE_DSPCLOCK_END = 2,
    AUDIOKIT_DELAYTYPE_DSPCLOCK_PAUSE = 3,
};

enum AUDIOKIT_OPENSTATE
{
    AUDIOKIT_OPENSTATE_READY = 0,
    AUDIOKIT_OPENSTATE_LOADING = 1,
    AUDIOKIT_OPENSTATE_ERROR = 2,
};

enum AUDIOKIT_OUTPUTTYPE
{
    AUDIOKIT_OUTPUTTYPE_AUTODETECT = 0,
    AUDIOKIT_OUTPUTTYPE_UNKNOWN = 1,
    AUDIOKIT_OUTPUTTYPE_NOSOUND = 2,
    AUDIOKIT_OUTPUTTYPE_WAVWRITER = 3,
};

enum AUDIOKIT_SPEAKERMODE
{
    AUDIOKIT_SPEAKERMODE_RAW = 0,
    AUDIOKIT_SPEAKERMODE_MONO = 1,
    AUDIOKIT_SPEAKERMODE_STEREO = 2,
    AUDIOKIT_SPEAKERMODE_QUAD = 3,
    AUDIOKIT_SPEAKERMODE_SURROUND = 4,
    AUDIOKIT_SPEAKERMODE_5POINT1 = 5,
    AUDIOKIT_SPEAKERMODE_7POINT1 = 6,
    AUDIOKIT_SPEAKERMODE_PROLOGIC = 7,
};

enum AUDIOKIT_SOUND_FORMAT
{
    AUDIOKIT_SOUND_FORMAT_NONE = 0,
    AUDIOKIT_SOUND_FORMAT_PCM8 = 1,
    AUDIOKIT_SOUND_FORMAT_PCM16 = 2,
    AUDIOKIT_SOUND_FORMAT_PCM24 = 3,
    AUDIOKIT_SOUND_FORMAT_PCM32 = 4,
    AUDIOKIT_SOUND_FORMAT_PCMFLOAT = 5,
};

enum AUDIOKIT_DSP_RESAMPLER
{
    AUDIOKIT_DSP_RESAMPLER_NOINTERP = 0,
    AUDIOKIT_DSP_RESAMPLER_LINEAR = 1,
};

// Driver capability bits.
using AUDIOKIT_CAPS = uint32_t;
constexpr AUDIOKIT_CAPS AUDIOKIT_CAPS_NONE = 0;
constexpr AUDIOKIT_CAPS AUDIOKIT_CAPS_OUTPUT_FORMAT_PCMFLOAT = 0x10;

// The iOS session the host asks for; the kit only records it (there is no session here).
struct AUDIOKIT_IPHONE_EXTRADRIVERDATA
{
    int sessionCategory = 0;
    bool forceSpeakerOutput = false;
    bool forceMixWithOthers = false;
};

enum AUDIOKIT_SYSTEM_CALLBACKTYPE : int
{
    AUDIOKIT_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0,
};

enum AUDIOKIT_CHANNEL_CALLBACKTYPE : int
{
    AUDIOKIT_CHANNEL_CALLBACKTYPE_END = 0,
};

using AUDIOKIT_SYSTEM_CALLBACK = AUDIOKIT_RESULT (*)(System* system, AUDIOKIT_SYSTEM_CALLBACKTYPE type, void* commandData1, void* commandData2);
using AUDIOKIT_CHANNEL_CALLBACK = AUDIOKIT_RESULT (*)(Channel* channel, AUDIOKIT_CHANNEL_CALLBACKTYPE type, void* commandData1, void* commandData2);
// The 3D gain of a channel at a distance from the listener.
using AUDIOKIT_ROLLOFF_CALLBACK = float (*)(Channel* channel, float distance);

// Memory types: the low bits say what a block holds.
using AUDIOKIT_MEMORY_TYPE = uint32_t;
constexpr AUDIOKIT_MEMORY_TYPE AUDIOKIT_MEMORY_NORMAL = 0x0;
constexpr AUDIOKIT_MEMORY_TYPE AUDIOKIT_MEMORY_STREAM_FILE = 0x1;
constexpr AUDIOKIT_MEMORY_TYPE AUDIOKIT_MEMORY_STREAM_DECODE = 0x2;
constexpr AUDIOKIT_MEMORY_TYPE AUDIOKIT_MEMORY_SAMPLEDATA = 0x4;
constexpr AUDIOKIT_MEMORY_TYPE AUDIOKIT_MEMORY_DSP_BUFFER = 0x8;
constexpr AUDIOKIT_MEMORY_TYPE AUDIOKIT_MEMORY_ALL = 0xFFFFFFFF;

using AUDIOKIT_MEMORY_ALLOCCALLBACK = void* (*)(unsigned int size, AUDIOKIT_MEMORY_TYPE type, const char* sourceText);
using AUDIOKIT_MEMORY_REALLOCCALLBACK = void* (*)(void* block, unsigned int size, AUDIOKIT_MEMORY_TYPE type, const char* sourceText);
using AUDIOKIT_MEMORY_FREECALLBACK = void (*)(void* block, AUDIOKIT_MEMORY_TYPE type, const char* sourceText);

using AUDIOKIT_FILE_OPENCALLBACK = AUDIOKIT_RESULT (*)(const char* name, int unicode, unsigned int* fileSize, void** handle, void** userData);
using AUDIOKIT_FILE_CLOSECALLBACK = AUDIOKIT_RESULT (*)(void* handle, void* userData);
using AUDIOKIT_FILE_READCALLBACK = AUDIOKIT_RESULT (*)(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead, void* userData);
using AUDIOKIT_FILE_SEEKCALLBACK = AUDIOKIT_RESULT (*)(void* handle, unsigned int position, void* userData);

// One asynchronous read the kit asks of the host: the host reads `sizebytes` bytes at `offset` of
// the file into `buffer`, sets `bytesread`, and calls `done` once, from any thread, with 0, 22 at
// the end of the file (fewer bytes) or another code; after a cancel it still calls `done`. The
// record stays valid until `done` is called.
struct AUDIOKIT_ASYNCREADINFO
{
    void* handle = nullptr;
    unsigned int offset = 0;
    unsigned int sizebytes = 0;
    int priority = 0; // 0 (least urgent) to 100 (a stream the mix waits on)
    void* userdata = nullptr;
    void* buffer = nullptr;
    unsigned int bytesread = 0;
    void (*done)(AUDIOKIT_ASYNCREADINFO* info, AUDIOKIT_RESULT result) = nullptr;
};
using AUDIOKIT_FILE_ASYNCREADCALLBACK = AUDIOKIT_RESULT (*)(AUDIOKIT_ASYNCREADINFO* info, void* userData);
using AUDIOKIT_FILE_ASYNCCANCELCALLBACK = AUDIOKIT_RESULT (*)(AUDIOKIT_ASYNCREADINFO* info, void* userData);

// PCM callbacks of a sound opened with AUDIOKIT_OPENUSER: data is interleaved in the sound's format.
using AUDIOKIT_SOUND_PCMREADCALLBACK = AUDIOKIT_RESULT (*)(Sound* sound, void* data, unsigned int dataLength);
using AUDIOKIT_SOUND_PCMSETPOSCALLBACK = AUDIOKIT_RESULT (*)(Sound* sound, int subSound, unsigned int position, AUDIOKIT_TIMEUNIT unit);

// Extra information at sound creation; a field at zero means "not given".
struct AUDIOKIT_CREATESOUNDEXINFO
{
    unsigned int length = 0;     // bytes of memory, of the file range, or of a user sound's data
    unsigned int fileOffset = 0; // start of the range inside the file
    int numChannels = 0;
    int defaultFrequency = 0;
    AUDIOKIT_SOUND_FORMAT format = AUDIOKIT_SOUND_FORMAT_NONE;
    unsigned int decodeBufferSize = 0; // frames per PCM read callback
    int numSubSounds = 0;
    // The container the host expects; a hint only: the kit tells containers by their first bytes.
    int suggestedSoundType = 0;
    AUDIOKIT_SOUND_PCMREADCALLBACK pcmReadCallback = nullptr;
    AUDIOKIT_SOUND_PCMSETPOSCALLBACK pcmSetPosCallback = nullptr;
    void* userData = nullptr; // becomes the sound's user data
    // File callbacks of this sound alone, in place of the system's: all four or none.
    AUDIOKIT_FILE_OPENCALLBACK fileUserOpen = nullptr;
    AUDIOKIT_FILE_CLOSECALLBACK fileUserClose = nullptr;
    AUDIOKIT_FILE_READCALLBACK fileUserRead = nullptr;
    AUDIOKIT_FILE_SEEKCALLBACK fileUserSeek = nullptr;
};

// Per-channel reverb send: 16 bytes.
struct AUDIOKIT_REVERB_CHANNELPROPERTIES
{
    int direct = 0;    // millibels
    int room = 0;      // millibels; -10000 sends nothing
    unsigned int flags = 0;
    DSP* connectionPoint = nullptr;
};

// Environment reverb properties: 80 bytes.
struct AUDIOKIT_REVERB_PROPERTIES
{
    int instance;
    int environment;
    float environmentDiffusion;
    int room;
    int roomHF;
    int roomLF;
    float decayTime;
    float decayHFRatio;
    float decayLFRatio;
    int reflections;
    float reflectionsDelay;
    int reverb;
    float reverbDelay;
    float modulationTime;
    float modulationDepth;
    float hfReference;
    float lfReference;
    float diffusion;
    float density;
    unsigned int flags;
};
} // namespace audiokit
