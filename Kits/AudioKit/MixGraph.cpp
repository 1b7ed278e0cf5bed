#include "Kits/AudioKit/MixGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Kits/AudioKit/ChannelGroup.h"
#include "Kits/AudioKit/DSP.h"
#include "Kits/AudioKit/MixMath.h"
#include "Kits/AudioKit/Reverb.h"
#include "Kits/AudioKit/Sound.h"
#include "Kits/AudioKit/System.h"

namespace audiokit
{
namespace
{
constexpr float kSpeedOfSound = 340.0f;
constexpr float kPi = 3.14159265358979323846f;

AUDIOKIT_VECTOR Sub(const AUDIOKIT_VECTOR& a, const AUDIOKIT_VECTOR& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float Dot(const AUDIOKIT_VECTOR& a, const AUDIOKIT_VECTOR& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
AUDIOKIT_VECTOR Cross(const AUDIOKIT_VECTOR& a, const AUDIOKIT_VECTOR& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const AUDIOKIT_VECTOR& a)
{
    return std::sqrt(Dot(a, a));
}
} // namespace

float MixGraph::ListenerDistance(const System& system, const Channel& channel)
{
    return Length(Sub(channel.m_Position3D, system.m_ListenerPosition)) / system.m_DistanceFactor;
}

void MixGraph::MixBlock(System& system, float* out, unsigned int frames)
{
    const int channels = system.m_SpeakerMode == AUDIOKIT_SPEAKERMODE_MONO ? 1 : 2;
    ChooseRealVoices(system, frames);
    const float* mixed = Pull(system, *system.m_OutputUnit, frames, channels);
    std::memcpy(out, mixed, sizeof(float) * frames * static_cast<size_t>(channels));
    // The reverb sends of this block are heard from the next one on.
    DSP& reverb = *system.m_ReverbUnit;
    reverb.m_PreviousSends.swap(reverb.m_Sends);
    reverb.m_Sends.assign(reverb.m_Sends.size(), 0.0f);
}

// The most important running channels (lowest priority value, then the earliest started) up to
// the software channel count are real; the others are virtual for the whole block.
// A free slot's flag is never read (every call on it is refused and a new sound starts from a fresh
// slot), so free slots are not written, and with nothing live the slots (hundreds) are not walked.
void MixGraph::ChooseRealVoices(System& system, unsigned int frames)
{
    if (system.m_LiveChannels == 0) return;
    std::vector<Channel*> running;
    for (Channel& channel : system.m_Channels)
    {
        if (!channel.Live()) continue;
        channel.m_Virtual = false;
        if (channel.m_Ended || channel.m_Paused || channel.m_Group->EffectivelyPaused()) continue;
        if (channel.m_DelayStart >= system.m_Clock + frames) continue;
        running.push_back(&channel);
    }
    std::sort(running.begin(), running.end(), [](const Channel* a, const Channel* b) {
        return a->m_Priority != b->m_Priority ? a->m_Priority < b->m_Priority : a->m_StartOrder < b->m_StartOrder;
    });
    for (size_t n = static_cast<size_t>(system.m_SoftwareChannels); n < running.size(); ++n) running[n]->m_Virtual = true;
}

const float* MixGraph::Pull(System& system, DSP& unit, unsigned int frames, int channels)
{
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    if (unit.m_Stamp == system.m_Clock) return unit.m_Buffer.data();
    // A unit feeding several outputs is computed once per block.
    unit.m_Stamp = system.m_Clock;
    unit.m_Buffer.assign(samples, 0.0f);
    for (DSPConnection* connection : unit.m_Inputs)
    {
        const float* input = Pull(system, *connection->m_Input, frames, channels);
        const float mix = connection->m_Mix;
        for (size_t n = 0; n < samples; ++n) unit.m_Buffer[n] += input[n] * mix;
    }
    float* buffer = unit.m_Buffer.data();
    switch (unit.m_Role)
    {
    case DSP::Role::GroupTarget:
        for (Channel* channel : unit.m_Group->m_Channels) MixChannel(system, *channel, buffer, frames, channels);
        return buffer;
    case DSP::Role::GroupFader:
    {
        const float gain = unit.m_Group->m_Mute ? 0.0f : unit.m_Group->m_Volume;
        for (size_t n = 0; n < samples; ++n) buffer[n] *= gain;
        return buffer;
    }
    case DSP::Role::Output: return buffer;
    case DSP::Role::User: break;
    }
    if (unit.m_Type == AUDIOKIT_DSP_TYPE_SFXREVERB)
    {
        // The sends gathered over the last block feed the reverb.
        const size_t sent = std::min(samples, unit.m_PreviousSends.size());
        for (size_t n = 0; n < sent; ++n) buffer[n] += unit.m_PreviousSends[n];
    }
    if (unit.m_Bypass || !unit.m_Active) return buffer;
    if (unit.m_Type != AUDIOKIT_DSP_TYPE_UNKNOWN)
        ProcessKitType(system, unit, buffer, frames, channels);
    else if (unit.m_Description.read != nullptr)
    {
        // The callback reads a copy of the sum and writes the unit's output over the buffer.
        unit.m_Input.assign(buffer, buffer + samples);
        unit.m_Description.read(&unit.m_State, unit.m_Input.data(), buffer, frames, channels, channels);
    }
    return buffer;
}

void MixGraph::ProcessKitType(System& system, DSP& unit, float* buffer, unsigned int frames, int channels)
{
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    switch (unit.m_Type)
    {
    case AUDIOKIT_DSP_TYPE_LOWPASS:
    case AUDIOKIT_DSP_TYPE_HIGHPASS:
    {
        // One-pole filter per output channel: y += a (x - y); the high-pass is x - low-pass.
        const float cutoff = std::clamp(unit.m_Parameters[0], 10.0f, 22000.0f);
        const float a = 1.0f - std::exp(-2.0f * kPi * cutoff / static_cast<float>(system.m_SampleRate));
        unit.m_Memory.resize(static_cast<size_t>(channels), 0.0f);
        for (unsigned int f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
            {
                float& y = unit.m_Memory[static_cast<size_t>(c)];
                float& x = buffer[f * static_cast<unsigned int>(channels) + static_cast<unsigned int>(c)];
                y += a * (x - y);
                x = unit.m_Type == AUDIOKIT_DSP_TYPE_LOWPASS ? y : x - y;
            }
        break;
    }
    case AUDIOKIT_DSP_TYPE_ECHO:
    {
        // A delay line of the delay's length: out = dry x + wet d; the line takes x + decay d.
        const size_t delay = std::max<size_t>(1, static_cast<size_t>(std::clamp(unit.m_Parameters[0], 1.0f, 5000.0f) * system.m_SampleRate / 1000.0f));
        const float decay = std::clamp(unit.m_Parameters[1], 0.0f, 1.0f);
        const size_t line = delay * static_cast<size_t>(channels);
        if (unit.m_Memory.size() != line)
        {
            unit.m_Memory.assign(line, 0.0f);
            unit.m_MemoryPosition = 0;
        }
        for (size_t n = 0; n < samples; ++n)
        {
            float& stored = unit.m_Memory[unit.m_MemoryPosition];
            const float delayed = stored;
            stored = buffer[n] + decay * delayed;
            buffer[n] = buffer[n] * unit.m_Parameters[2] + delayed * unit.m_Parameters[3];
            unit.m_MemoryPosition = (unit.m_MemoryPosition + 1) % line;
        }
        break;
    }
    case AUDIOKIT_DSP_TYPE_DISTORTION:
    {
        const float drive = 1.0f + 20.0f * std::clamp(unit.m_Parameters[0], 0.0f, 1.0f);
        for (size_t n = 0; n < samples; ++n) buffer[n] = std::tanh(buffer[n] * drive) / std::tanh(drive);
        break;
    }
    case AUDIOKIT_DSP_TYPE_SFXREVERB: ProcessReverb(system, unit, buffer, frames, channels); break;
    case AUDIOKIT_DSP_TYPE_MIXER:
    case AUDIOKIT_DSP_TYPE_UNKNOWN: break;
    }
}

// The common case written out: a decoded mono sample into stereo, looping for ever or not at all,
// with nothing scheduled in the block; the same arithmetic as the general loop below.
void MixGraph::MixMonoSample(Channel& channel, float* out, unsigned int frames, float left, float right, double step)
{
    const Sound& sound = *channel.m_Sound;
    const float* x = sound.m_Samples.data();
    const uint64_t length = sound.m_LengthFrames;
    const bool looping = (channel.m_Mode & AUDIOKIT_LOOP_NORMAL) != 0;
    const uint64_t last = looping ? sound.m_LoopEnd : length - 1;
    const double wrapAt = static_cast<double>(sound.m_LoopEnd) + 1.0;
    const double wrapBy = wrapAt - sound.m_LoopStart;
    const float wrapValue = looping ? x[sound.m_LoopStart] : 0.0f;
    double position = channel.m_Position;
    for (unsigned int k = 0; k < frames; ++k)
    {
        const uint64_t i = static_cast<uint64_t>(position);
        const float b = i + 1 <= last ? x[i + 1] : wrapValue;
        const float value = Interpolate(x[i], b, position - static_cast<double>(i));
        out[2 * k] += value * left;
        out[2 * k + 1] += value * right;
        position += step;
        if (looping)
        {
            if (position >= wrapAt) position -= wrapBy;
        }
        else if (position >= static_cast<double>(length))
        {
            channel.m_Ended = true;
            break;
        }
    }
    channel.m_Position = position;
}

void MixGraph::MixChannel(System& system, Channel& channel, float* out, unsigned int frames, int channels)
{
    Sound& sound = *channel.m_Sound;
    if (channel.m_Ended || channel.m_Group->EffectivelyPaused()) return;
    const int soundChannels = sound.m_Channels;
    const bool is3D = (channel.m_Mode & AUDIOKIT_3D) != 0;
    float gain = channel.m_Mute ? 0.0f : channel.m_Volume;
    float pan = channel.m_Pan;
    float doppler = 1.0f;
    if (is3D)
    {
        const AUDIOKIT_VECTOR offset = Sub(channel.m_Position3D, system.m_ListenerPosition);
        const float distance = Length(offset) / system.m_DistanceFactor;
        const float attenuation = system.m_RolloffCallback != nullptr
                                      ? channel.m_RolloffGain
                                      : InverseRolloff(distance, channel.m_MinDistance, channel.m_MaxDistance, system.m_RolloffScale);
        float pan3D = 0.0f;
        float cone = 1.0f;
        const float length = Length(offset);
        if (length > 0.0f)
        {
            const AUDIOKIT_VECTOR right = Cross(system.m_ListenerUp, system.m_ListenerForward);
            const float rightLength = Length(right);
            if (rightLength > 0.0f) pan3D = Dot(offset, right) / (length * rightLength) * std::cos(channel.m_Spread * kPi / 360.0f);
            const float speed = kSpeedOfSound * system.m_DistanceFactor;
            const float receding = Dot(Sub(channel.m_Velocity3D, system.m_ListenerVelocity), offset) / length;
            doppler = std::clamp(speed / (speed + receding * system.m_DopplerScale * channel.m_DopplerLevel), 0.1f, 10.0f);
            const float orientationLength = Length(channel.m_ConeOrientation);
            if (orientationLength > 0.0f && channel.m_ConeInside < 360.0f)
            {
                // The angle between the cone's axis and the way to the listener.
                const float cosine = -Dot(channel.m_ConeOrientation, offset) / (orientationLength * length);
                const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 360.0f / kPi;
                if (angle >= channel.m_ConeOutside)
                    cone = channel.m_ConeOutsideVolume;
                else if (angle > channel.m_ConeInside)
                    cone = 1.0f + (channel.m_ConeOutsideVolume - 1.0f) * (angle - channel.m_ConeInside) / (channel.m_ConeOutside - channel.m_ConeInside);
            }
        }
        const float level = channel.m_PanLevel;
        gain *= (1.0f - level) + level * attenuation * cone;
        pan = pan * (1.0f - level) + pan3D * level;
    }
    const double step = ResampleStep(channel.m_Frequency, channel.m_Group->EffectivePitch(), doppler, system.m_SampleRate);
    const bool audible = !channel.m_Virtual && gain != 0.0f;
    StereoGains sides = soundChannels == 1 ? MonoPanGains(pan) : StereoPanGains(pan);
    if (channels == 1) sides = {1.0f / static_cast<float>(soundChannels), 0.0f};
    sides.left *= gain;
    sides.right *= gain;

    float* send = nullptr;
    if (audible && channel.m_Reverb.room > -10000 && !system.m_Reverbs.empty())
    {
        DSP& reverb = *system.m_ReverbUnit;
        const size_t needed = static_cast<size_t>(frames) * static_cast<size_t>(channels);
        if (reverb.m_Sends.size() < needed) reverb.m_Sends.resize(needed, 0.0f);
        send = reverb.m_Sends.data();
    }
    const float sendGain = MillibelsToGain(static_cast<float>(channel.m_Reverb.room));

    const bool stream = sound.IsStream();
    if (stream && channel.m_SeekPending)
    {
        sound.m_WindowFrames = 0;
        channel.m_SeekPending = false;
    }
    const uint64_t length = sound.m_LengthFrames;
    const uint64_t blockEnd = system.m_Clock + frames;
    const bool scheduled = channel.m_DelayStart > system.m_Clock || (channel.m_DelayEnd != 0 && channel.m_DelayEnd < blockEnd) ||
                           (channel.m_DelayPause != 0 && channel.m_DelayPause < blockEnd);
    const bool countedLoops = (channel.m_Mode & AUDIOKIT_LOOP_NORMAL) != 0 && channel.m_LoopCount >= 0;
    if (audible && !stream && !scheduled && !countedLoops && !channel.m_Paused && soundChannels == 1 && channels == 2 && send == nullptr)
    {
        MixMonoSample(channel, out, frames, sides.left, sides.right, step);
        return;
    }
    for (unsigned int k = 0; k < frames; ++k)
    {
        const uint64_t clock = system.m_Clock + k;
        if (channel.m_DelayEnd != 0 && clock >= channel.m_DelayEnd)
        {
            channel.m_Ended = true;
            return;
        }
        if (channel.m_DelayPause != 0 && clock >= channel.m_DelayPause)
        {
            channel.m_Paused = true;
            channel.m_DelayPause = 0;
        }
        if (channel.m_Paused) return;
        if (clock < channel.m_DelayStart) continue;
        const bool looping = (channel.m_Mode & AUDIOKIT_LOOP_NORMAL) != 0 && channel.m_LoopCount != 0;
        const uint64_t last = looping ? sound.m_LoopEnd : length - 1;
        const uint64_t i = static_cast<uint64_t>(channel.m_Position);
        if (audible)
        {
            const double fraction = channel.m_Position - static_cast<double>(i);
            const bool hasNext = i + 1 <= last || looping;
            const uint64_t next = i + 1 <= last ? i + 1 : sound.m_LoopStart;
            float thisFrame[kMaxSoundChannels] = {};
            float nextFrame[kMaxSoundChannels] = {};
            const float* a = thisFrame;
            const float* b = nextFrame;
            if (!stream)
            {
                a = sound.m_Samples.data() + i * static_cast<uint64_t>(soundChannels);
                if (hasNext) b = sound.m_Samples.data() + next * static_cast<uint64_t>(soundChannels);
            }
            else
            {
                // Frame i is copied out before the next one is read: at the window's end the window
                // moves on, and reading frame i after it would seek the decoder back (which MPEG
                // audio cannot do exactly).
                if (!sound.FillWindow(i))
                {
                    channel.m_Ended = true;
                    return;
                }
                std::copy_n(sound.m_Window.data() + (i - sound.m_WindowStart) * static_cast<uint64_t>(soundChannels), soundChannels, thisFrame);
                if (hasNext && sound.FillWindow(next))
                    std::copy_n(sound.m_Window.data() + (next - sound.m_WindowStart) * static_cast<uint64_t>(soundChannels), soundChannels, nextFrame);
            }
            float* frame = out + k * static_cast<unsigned int>(channels);
            float* sendFrame = send != nullptr ? send + k * static_cast<unsigned int>(channels) : nullptr;
            for (int c = 0; c < soundChannels; ++c)
            {
                const float value = Interpolate(a[c], b[c], fraction);
                // Mono sources are panned onto both sides; other sources alternate left and right.
                const int side = channels == 1 ? 0 : (c & 1);
                if (channels == 2 && soundChannels == 1)
                {
                    frame[0] += value * sides.left;
                    frame[1] += value * sides.right;
                }
                else
                    frame[side] += value * (side == 0 ? sides.left : sides.right);
                if (sendFrame != nullptr) sendFrame[side] += value * gain * sendGain;
            }
        }
        channel.m_Position += step;
        if (looping && channel.m_Position >= static_cast<double>(sound.m_LoopEnd) + 1.0)
        {
            channel.m_Position -= static_cast<double>(sound.m_LoopEnd) + 1.0 - sound.m_LoopStart;
            if (channel.m_LoopCount > 0) --channel.m_LoopCount;
        }
        else if (!looping && channel.m_Position >= static_cast<double>(length))
        {
            channel.m_Ended = true;
            return;
        }
    }
}
} // namespace audiokit
