#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Kits/AudioKit/ByteSource.h"
#include "Kits/AudioKit/Channel.h"
#include "Kits/AudioKit/HostOutput.h"
#include "Kits/AudioKit/Types.h"

// The sound system: output set-up, the objects it makes, the 3D listener, the DSP clock and the
// mixing thread. Everything is called on the host's main thread; mixing happens inside `update`,
// on the mixing thread while the main thread waits, in the whole DSP blocks up to the host clock's
// time, so a run mixes the same frames whatever the machine's speed.
namespace audiokit
{
class WavWriter;

AUDIOKIT_RESULT System_Create(System** system);

// The largest file alignment, stream buffer and stream window the system takes.
constexpr int kMaxBlockAlign = 1 << 20;
constexpr unsigned int kMaxStreamBufferMs = 60000;
constexpr unsigned int kMaxStreamWindowFrames = 1u << 20;
constexpr unsigned int kMaxStreamFileBlock = 1u << 24;
// A stream's decoded window when the stream buffer is given in raw bytes.
constexpr unsigned int kDefaultStreamWindowFrames = 4096;
AUDIOKIT_RESULT Debug_SetLevel(int level);

class System
{
public:
    AUDIOKIT_RESULT release();
    AUDIOKIT_RESULT close();
    AUDIOKIT_RESULT setFileSystem(AUDIOKIT_FILE_OPENCALLBACK open, AUDIOKIT_FILE_CLOSECALLBACK close,
                                  AUDIOKIT_FILE_READCALLBACK read, AUDIOKIT_FILE_SEEKCALLBACK seek,
                                  AUDIOKIT_FILE_ASYNCREADCALLBACK asyncRead, AUDIOKIT_FILE_ASYNCCANCELCALLBACK asyncCancel,
                                  int blockAlign);

    AUDIOKIT_RESULT setOutput(AUDIOKIT_OUTPUTTYPE output);
    AUDIOKIT_RESULT getOutput(AUDIOKIT_OUTPUTTYPE* output);
    AUDIOKIT_RESULT getNumDrivers(int* count);
    AUDIOKIT_RESULT getDriverInfo(int id, char* name, int nameLength);
    AUDIOKIT_RESULT getDriverCaps(int id, AUDIOKIT_CAPS* caps, int* minFrequency, int* maxFrequency, AUDIOKIT_SPEAKERMODE* speakerMode);
    AUDIOKIT_RESULT setDriver(int driver);
    AUDIOKIT_RESULT getDriver(int* driver);
    AUDIOKIT_RESULT setSpeakerMode(AUDIOKIT_SPEAKERMODE mode);
    AUDIOKIT_RESULT getSpeakerMode(AUDIOKIT_SPEAKERMODE* mode);
    AUDIOKIT_RESULT setDSPBufferSize(unsigned int length, int numBuffers);
    AUDIOKIT_RESULT getDSPBufferSize(unsigned int* length, int* numBuffers);
    AUDIOKIT_RESULT setSoftwareFormat(int sampleRate, AUDIOKIT_SOUND_FORMAT format, int outputChannels,
                                      int maxInputChannels, AUDIOKIT_DSP_RESAMPLER resampler);
    AUDIOKIT_RESULT getSoftwareFormat(int* sampleRate, AUDIOKIT_SOUND_FORMAT* format, int* outputChannels,
                                      int* maxInputChannels, AUDIOKIT_DSP_RESAMPLER* resampler, int* bits);
    AUDIOKIT_RESULT setSoftwareChannels(int count);
    AUDIOKIT_RESULT getSoftwareChannels(int* count);
    AUDIOKIT_RESULT setStreamBufferSize(unsigned int size, AUDIOKIT_TIMEUNIT unit);
    AUDIOKIT_RESULT getStreamBufferSize(unsigned int* size, AUDIOKIT_TIMEUNIT* unit);
    // The kit's own: how long a read waits for an asynchronous answer before it cancels, and after
    // the cancel before it gives up (10 s and 1 s unless set; each 1 ms to 10 min).
    AUDIOKIT_RESULT setAsyncReadTimeouts(unsigned int waitMs, unsigned int cancelWaitMs);
    AUDIOKIT_RESULT init(int maxChannels, unsigned int flags, const void* extraDriverData);
    AUDIOKIT_RESULT getSessionData(AUDIOKIT_IPHONE_EXTRADRIVERDATA* data);

    AUDIOKIT_RESULT setCallback(AUDIOKIT_SYSTEM_CALLBACK callback);
    AUDIOKIT_RESULT set3DRolloffCallback(AUDIOKIT_ROLLOFF_CALLBACK callback);
    AUDIOKIT_RESULT set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    AUDIOKIT_RESULT get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale);
    AUDIOKIT_RESULT set3DListenerAttributes(int listener, const AUDIOKIT_VECTOR* position, const AUDIOKIT_VECTOR* velocity,
                                            const AUDIOKIT_VECTOR* forward, const AUDIOKIT_VECTOR* up);
    AUDIOKIT_RESULT get3DListenerAttributes(int listener, AUDIOKIT_VECTOR* position, AUDIOKIT_VECTOR* velocity,
                                            AUDIOKIT_VECTOR* forward, AUDIOKIT_VECTOR* up);

    AUDIOKIT_RESULT getMasterChannelGroup(ChannelGroup** group);
    AUDIOKIT_RESULT createChannelGroup(const char* name, ChannelGroup** group);
    // `nameOrData` is a file name, or the bytes with AUDIOKIT_OPENMEMORY, or ignored with
    // AUDIOKIT_OPENUSER. A range of a file is given by the extended info's offset and length.
    AUDIOKIT_RESULT createSound(const char* nameOrData, AUDIOKIT_MODE mode, const AUDIOKIT_CREATESOUNDEXINFO* info, Sound** sound);
    AUDIOKIT_RESULT createStream(const char* nameOrData, AUDIOKIT_MODE mode, const AUDIOKIT_CREATESOUNDEXINFO* info, Sound** sound);
    AUDIOKIT_RESULT playSound(Sound* sound, ChannelGroup* group, bool paused, Channel** channel);
    AUDIOKIT_RESULT getChannelsPlaying(int* count);
    AUDIOKIT_RESULT createDSP(const struct AUDIOKIT_DSP_DESCRIPTION* description, DSP** dsp);
    AUDIOKIT_RESULT createDSPByType(int type, DSP** dsp);
    AUDIOKIT_RESULT createReverb(Reverb** reverb);

    // Frames mixed since init.
    AUDIOKIT_RESULT getDSPClock(unsigned int* high, unsigned int* low);
    AUDIOKIT_RESULT update();
    AUDIOKIT_RESULT setUserData(void* userData);
    AUDIOKIT_RESULT getUserData(void** userData);
    // Every channel setter call from now on is appended to `log` (null stops it), so a host's
    // tests can see what reached the kit and in which order.
    AUDIOKIT_RESULT setChannelCallLog(std::vector<ChannelCall>* log);

    System();
    ~System();

private:
    friend class Sound;
    friend class Channel;
    friend class ChannelGroup;
    friend class DSP;
    friend class Reverb;
    friend class MixGraph;
    enum class Stage
    {
        Created,
        Initialised,
    };
    AUDIOKIT_RESULT OpenSound(Sound& sound, const char* nameOrData, const AUDIOKIT_CREATESOUNDEXINFO* info);
    // The decoded window of a stream opened now, from the stream buffer setting.
    uint64_t StreamWindowFrames(int channels, int sampleRate) const;
    bool OwnsSound(const Sound* sound) const;
    // Sounds may be made on another thread than the main one: the list is guarded.
    void PublishSound(Sound* sound);
    std::vector<Sound*> ListedSounds() const;
    bool OwnsGroup(const ChannelGroup* group) const;
    bool OwnsDSP(const DSP* dsp) const;
    void DestroySound(Sound* sound);
    void DestroyGroup(ChannelGroup* group);
    void DestroyDSP(DSP* dsp);
    void DestroyReverb(Reverb* reverb);
    DSP* MakeUnit(int role);
    // Ends a channel: its end callback runs, its slot is freed.
    void EndChannel(Channel& channel);
    void RemoveChannelFromGroup(Channel& channel);
    double HostNow() const;
    void MixerThreadMain();
    void MixTo(uint64_t target);
    void StartMixer();
    void StopMixer();

    Stage m_Stage = Stage::Created;
    AUDIOKIT_OUTPUTTYPE m_OutputType = AUDIOKIT_OUTPUTTYPE_AUTODETECT;
    HostOutput m_Host;
    bool m_HasHost = false;
    // Whether the driver list shows the host's file (followed at each update).
    bool m_HostListed = false;
    int m_Driver = 0;
    AUDIOKIT_SPEAKERMODE m_SpeakerMode = AUDIOKIT_SPEAKERMODE_STEREO;
    unsigned int m_DSPBufferLength = 1024;
    int m_DSPBufferCount = 4;
    int m_SampleRate = 48000;
    int m_MaxInputChannels = 8;
    AUDIOKIT_DSP_RESAMPLER m_Resampler = AUDIOKIT_DSP_RESAMPLER_LINEAR;
    int m_SoftwareChannels = 32;
    // Streams opened from then on: in raw bytes, the file is read in blocks of this size; in
    // milliseconds, frames or PCM bytes, the decoded window holds that much.
    unsigned int m_StreamBufferSize = 16384;
    AUDIOKIT_TIMEUNIT m_StreamBufferUnit = AUDIOKIT_TIMEUNIT_RAWBYTES;
    AUDIOKIT_IPHONE_EXTRADRIVERDATA m_Session{};
    FileCallbacks m_Files;
    AUDIOKIT_SYSTEM_CALLBACK m_SystemCallback = nullptr;
    AUDIOKIT_ROLLOFF_CALLBACK m_RolloffCallback = nullptr;
    float m_DopplerScale = 1;
    float m_DistanceFactor = 1;
    float m_RolloffScale = 1;
    AUDIOKIT_VECTOR m_ListenerPosition{0, 0, 0};
    AUDIOKIT_VECTOR m_ListenerVelocity{0, 0, 0};
    AUDIOKIT_VECTOR m_ListenerForward{0, 0, 1};
    AUDIOKIT_VECTOR m_ListenerUp{0, 1, 0};
    void* m_UserData = nullptr;

    mutable std::mutex m_SoundsLock;
    std::vector<Sound*> m_Sounds;
    std::vector<ChannelCall>* m_ChannelCallLog = nullptr;
    std::vector<ChannelGroup*> m_Groups;
    std::vector<DSP*> m_Units;
    std::vector<Reverb*> m_Reverbs;
    std::vector<Channel> m_Channels; // the slots, sized by init
    size_t m_LiveChannels = 0; // the slots with a sound
    uint64_t m_NextStartOrder = 0;
    size_t m_NextSlot = 0;
    ChannelGroup* m_Master = nullptr;
    DSP* m_OutputUnit = nullptr;
    DSP* m_ReverbUnit = nullptr;

    // The clock and the mixing thread's hand-over: the main thread posts a target frame and
    // waits until the mixing thread has reached it. Each side waits on its own condition and is
    // signalled after the lock is let go, so a woken thread never sleeps again on the lock.
    uint64_t m_Clock = 0;
    double m_HostStart = 0;
    std::unique_ptr<WavWriter> m_Writer;
    std::thread m_MixThread;
    std::mutex m_MixLock;
    std::condition_variable m_MixWake;
    std::condition_variable m_MixDone;
    uint64_t m_MixTarget = 0;
    bool m_MixRequested = false;
    bool m_MixQuit = false;
};
} // namespace audiokit
