#pragma once
#include <cstdint>
#include <vector>

#include "Kits/AudioKit/KitMemory.h"
#include "Kits/AudioKit/Types.h"

// DSP units: nodes of the mixing graph. A unit pulls its inputs (each scaled by its connection's
// mix level), sums them, and hands the sum to its read callback, whose output goes on to the
// unit's outputs; a bypassed or inactive unit passes the sum through.
namespace audiokit
{
struct AUDIOKIT_DSP_STATE
{
    DSP* instance;
    void* plugindata; // the host's per-unit data
};

using AUDIOKIT_DSP_CREATECALLBACK = AUDIOKIT_RESULT (*)(AUDIOKIT_DSP_STATE* state);
using AUDIOKIT_DSP_RELEASECALLBACK = AUDIOKIT_RESULT (*)(AUDIOKIT_DSP_STATE* state);
using AUDIOKIT_DSP_RESETCALLBACK = AUDIOKIT_RESULT (*)(AUDIOKIT_DSP_STATE* state);
// `inBuffer` and `outBuffer` hold `length` interleaved frames; the output starts as a copy of
// the input, so a callback that writes nothing passes the sound through.
using AUDIOKIT_DSP_READCALLBACK = AUDIOKIT_RESULT (*)(AUDIOKIT_DSP_STATE* state, float* inBuffer, float* outBuffer,
                                                     unsigned int length, int inChannels, int outChannels);
using AUDIOKIT_DSP_SETPOSITIONCALLBACK = AUDIOKIT_RESULT (*)(AUDIOKIT_DSP_STATE* state, unsigned int position);
using AUDIOKIT_DSP_SETPARAMCALLBACK = AUDIOKIT_RESULT (*)(AUDIOKIT_DSP_STATE* state, int index, float value);
using AUDIOKIT_DSP_GETPARAMCALLBACK = AUDIOKIT_RESULT (*)(AUDIOKIT_DSP_STATE* state, int index, float* value, char* valueText);

struct AUDIOKIT_DSP_PARAMETERDESC
{
    float min;
    float max;
    float defaultValue;
    char name[16];
    char label[16];
    const char* description;
};

struct AUDIOKIT_DSP_DESCRIPTION
{
    char name[32];
    unsigned int version;
    int channels; // 0: the unit runs with its input's channel count
    AUDIOKIT_DSP_CREATECALLBACK create;
    AUDIOKIT_DSP_RELEASECALLBACK release;
    AUDIOKIT_DSP_RESETCALLBACK reset;
    AUDIOKIT_DSP_READCALLBACK read;
    AUDIOKIT_DSP_SETPOSITIONCALLBACK setPosition;
    int numParameters;
    AUDIOKIT_DSP_PARAMETERDESC* paramDesc;
    AUDIOKIT_DSP_SETPARAMCALLBACK setParameter;
    AUDIOKIT_DSP_GETPARAMCALLBACK getParameter;
    void* userData;
};

// The kit's own unit types.
enum AUDIOKIT_DSP_TYPE
{
    AUDIOKIT_DSP_TYPE_UNKNOWN = 0,
    AUDIOKIT_DSP_TYPE_MIXER = 1,
    AUDIOKIT_DSP_TYPE_LOWPASS = 2,  // parameters: cutoff (Hz)
    AUDIOKIT_DSP_TYPE_HIGHPASS = 3, // parameters: cutoff (Hz)
    AUDIOKIT_DSP_TYPE_ECHO = 4,     // parameters: delay (ms), decay (0..1), dry mix, wet mix
    AUDIOKIT_DSP_TYPE_DISTORTION = 5, // parameters: level (0..1)
    AUDIOKIT_DSP_TYPE_SFXREVERB = 6,  // the reverb unit of the system's reverbs
};

// A connection from an input unit into an output unit, with its mix level.
class DSPConnection
{
public:
    AUDIOKIT_RESULT setMix(float volume);
    AUDIOKIT_RESULT getMix(float* volume);
    AUDIOKIT_RESULT getInput(DSP** input);
    AUDIOKIT_RESULT getOutput(DSP** output);

private:
    friend class DSP;
    friend class ChannelGroup;
    friend class MixGraph;
    DSP* m_Input = nullptr;
    DSP* m_Output = nullptr;
    float m_Mix = 1.0f;
};

class DSP
{
public:
    AUDIOKIT_RESULT release();
    AUDIOKIT_RESULT getSystemObject(System** system);
    AUDIOKIT_RESULT getInfo(char* name, unsigned int* version, int* channels, int* configWidth, int* configHeight);
    AUDIOKIT_RESULT getType(AUDIOKIT_DSP_TYPE* type);

    AUDIOKIT_RESULT addInput(DSP* input, DSPConnection** connection);
    AUDIOKIT_RESULT disconnectFrom(DSP* target);
    AUDIOKIT_RESULT disconnectAll(bool inputs, bool outputs);
    // Takes the unit out of the graph, joining its inputs straight to its outputs.
    AUDIOKIT_RESULT remove();
    AUDIOKIT_RESULT getNumInputs(int* count);
    AUDIOKIT_RESULT getNumOutputs(int* count);
    AUDIOKIT_RESULT getInput(int index, DSP** input, DSPConnection** connection);
    AUDIOKIT_RESULT getOutput(int index, DSP** output, DSPConnection** connection);

    AUDIOKIT_RESULT setActive(bool active);
    AUDIOKIT_RESULT getActive(bool* active);
    AUDIOKIT_RESULT setBypass(bool bypass);
    AUDIOKIT_RESULT getBypass(bool* bypass);
    AUDIOKIT_RESULT setParameter(int index, float value);
    AUDIOKIT_RESULT getParameter(int index, float* value, char* valueText, int valueTextLength);
    AUDIOKIT_RESULT getNumParameters(int* count);
    AUDIOKIT_RESULT reset();
    AUDIOKIT_RESULT setUserData(void* userData);
    AUDIOKIT_RESULT getUserData(void** userData);

    // Made and destroyed by the system alone.
    enum class Role
    {
        User,      // made by createDSP / createDSPByType
        GroupTarget, // where a group's channels mix
        GroupFader,  // a group's volume and mute
        Output,      // the system's output
    };
    DSP(System* system, Role role) : m_System(system), m_Role(role) {}
    ~DSP();

private:
    friend class System;
    friend class ChannelGroup;
    friend class MixGraph;
    void Disconnect(DSPConnection* connection);
    // True when `unit` feeds this one, directly or through others: a connection back would loop.
    bool Reads(const DSP* unit) const;

    System* m_System;
    Role m_Role;
    AUDIOKIT_DSP_TYPE m_Type = AUDIOKIT_DSP_TYPE_UNKNOWN;
    AUDIOKIT_DSP_DESCRIPTION m_Description{};
    AUDIOKIT_DSP_STATE m_State{};
    ChannelGroup* m_Group = nullptr; // for the group roles
    void* m_UserData = nullptr;
    bool m_Active = true;
    bool m_Bypass = false;
    std::vector<float> m_Parameters;
    // Owned here: the connections feeding this unit.
    std::vector<DSPConnection*> m_Inputs;
    std::vector<DSPConnection*> m_Outputs;
    // Mixing-thread state: the last block computed and its frames.
    uint64_t m_Stamp = UINT64_MAX;
    KitFloats<AUDIOKIT_MEMORY_DSP_BUFFER> m_Buffer;
    // A copy of the sum for the read callback, which writes its output over the buffer.
    KitFloats<AUDIOKIT_MEMORY_DSP_BUFFER> m_Input;
    // The reverb unit's sends: gathered this block, heard the next.
    KitFloats<AUDIOKIT_MEMORY_DSP_BUFFER> m_Sends;
    KitFloats<AUDIOKIT_MEMORY_DSP_BUFFER> m_PreviousSends;
    // The kit types' own state (filter memory, delay lines).
    KitFloats<AUDIOKIT_MEMORY_DSP_BUFFER> m_Memory;
    uint64_t m_MemoryPosition = 0;
};
} // namespace audiokit
