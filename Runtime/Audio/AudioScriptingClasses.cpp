#include "Runtime/Audio/AudioScriptingClasses.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Qorvax/ScriptingLookup.h"

namespace
{
AudioScriptingClasses* s_AudioClasses = nullptr;

void FindAudioMethod(const char* className, const char* methodName, ScriptingMethodHandle& handle, bool& found)
{
    handle = ScriptingFindMethodOrError("TovraEngine.dll", "TovraEngine", className, methodName);
    found = handle.IsValid();
}

void FillAudioScriptingClasses()
{
    if (s_AudioClasses == nullptr) s_AudioClasses = NewObjectWithLabel<AudioScriptingClasses>(kMemScriptManager);
    AudioScriptingClasses& classes = *s_AudioClasses;
    classes = AudioScriptingClasses();
    FindAudioMethod("AudioClip", "InvokePCMReaderCallback_Internal", classes.invokePCMReaderCallback,
                    classes.invokePCMReaderCallbackFound);
    FindAudioMethod("AudioClip", "InvokePCMSetPositionCallback_Internal", classes.invokePCMSetPositionCallback,
                    classes.invokePCMSetPositionCallbackFound);
    FindAudioMethod("AudioSettings", "InvokeOnAudioConfigurationChanged", classes.invokeOnAudioConfigurationChanged,
                    classes.invokeOnAudioConfigurationChangedFound);
    classes.webCamDevice = ScriptingFindClass("TovraEngine.dll", "TovraEngine", "WebCamDevice");
}

void ClearAudioScriptingClasses()
{
    if (s_AudioClasses != nullptr) DeleteObjectWithLabel(s_AudioClasses, kMemScriptManager);
    s_AudioClasses = nullptr;
}
} // namespace

const AudioScriptingClasses& GetAudioScriptingClasses()
{
    if (s_AudioClasses == nullptr)
    {
        // Only a request refills: a reload clears the record and the next use finds the new classes.
        FillAudioScriptingClasses();
        if (!IsScriptingClassCacheFillCallbackRegistered(&FillAudioScriptingClasses))
            RegisterScriptingClassCacheCallbacks(&FillAudioScriptingClasses, &ClearAudioScriptingClasses);
    }
    return *s_AudioClasses;
}
