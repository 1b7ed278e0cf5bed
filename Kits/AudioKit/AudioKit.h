#pragma once
// The audio kit: everything a host includes.
#include "Kits/AudioKit/Channel.h"
#include "Kits/AudioKit/ChannelGroup.h"
#include "Kits/AudioKit/DSP.h"
#include "Kits/AudioKit/HostOutput.h"
#include "Kits/AudioKit/KitMemory.h"
#include "Kits/AudioKit/Result.h"
#include "Kits/AudioKit/Reverb.h"
#include "Kits/AudioKit/Sound.h"
#include "Kits/AudioKit/System.h"
#include "Kits/AudioKit/Types.h"

// The engine's audio code names the kit's classes as AudioKit::System, AudioKit::DSP, ...
namespace AudioKit = audiokit;
