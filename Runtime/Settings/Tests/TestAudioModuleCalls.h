#pragma once

class IAudio;

// What the stand-in audio module saw; the tests read this and reach the module itself only
// through GetAudioModule.
struct TestAudioModuleCalls
{
    IAudio* slotAtStaticInit = reinterpret_cast<IAudio*>(1);
    bool lastPause = false;
    int fixedUpdates = 0;
    int updates = 0;
    int destroyed = 0;
};
extern TestAudioModuleCalls g_TestAudioModuleCalls;
