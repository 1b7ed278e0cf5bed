#pragma once
// The managed methods and class of "TovraEngine.dll" the audio module calls by name: made on the
// first request, freed when the managed classes reload and made again at the next request.
#include "Runtime/Qorvax/ScriptingTypes.h"

struct AudioScriptingClasses
{
    ScriptingMethodHandle invokePCMReaderCallback;      // AudioClip.InvokePCMReaderCallback_Internal
    bool invokePCMReaderCallbackFound = false;
    ScriptingMethodHandle invokePCMSetPositionCallback; // AudioClip.InvokePCMSetPositionCallback_Internal
    bool invokePCMSetPositionCallbackFound = false;
    ScriptingMethodHandle invokeOnAudioConfigurationChanged; // AudioSettings.InvokeOnAudioConfigurationChanged
    bool invokeOnAudioConfigurationChangedFound = false;
    ScriptingClassPtr webCamDevice = nullptr;
};

const AudioScriptingClasses& GetAudioScriptingClasses();
