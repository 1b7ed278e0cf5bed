#pragma once
#include <functional>
#include <string>

// What the host program offers the kit as output: a WAV file to write, mixed on the host's clock.
// Without one the kit lists no output driver (sound then goes nowhere).
namespace audiokit
{
struct HostOutput
{
    std::string wavPath;
    // Seconds on the host's clock; the kit mixes the whole DSP blocks up to it at each update.
    std::function<double()> clock;
};

void SetHostOutput(HostOutput output);
void ClearHostOutput();
bool HasHostOutput();
HostOutput GetHostOutput();
} // namespace audiokit
