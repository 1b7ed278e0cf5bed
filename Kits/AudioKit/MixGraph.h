#pragma once
#include <cstdint>

#include "Kits/AudioKit/Types.h"

// One block of the mix: the output unit pulls the graph; group targets mix their channels.
namespace audiokit
{
class MixGraph
{
public:
    // Mixes `frames` frames from the system's clock on into `out` (interleaved output channels).
    static void MixBlock(System& system, float* out, unsigned int frames);
    static float ListenerDistance(const System& system, const Channel& channel);

private:
    static const float* Pull(System& system, DSP& unit, unsigned int frames, int channels);
    static void MixChannel(System& system, Channel& channel, float* out, unsigned int frames, int channels);
    static void MixMonoSample(Channel& channel, float* out, unsigned int frames, float left, float right, double step);
    static void ProcessKitType(System& system, DSP& unit, float* buffer, unsigned int frames, int channels);
    static void ChooseRealVoices(System& system, unsigned int frames);
    // The system's reverb unit: the strongest active reverb at the listener shapes its sends.
    static void ProcessReverb(System& system, DSP& unit, float* buffer, unsigned int frames, int channels);
};
} // namespace audiokit
