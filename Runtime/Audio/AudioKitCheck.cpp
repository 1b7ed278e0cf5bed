#include "Runtime/Audio/AudioKitCheck.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"

void LogAudioKitCallFailure(const char* source, int line, const char* expression, audiokit::AUDIOKIT_RESULT result)
{
    ErrorString(FormatString("%s(%d) : Error executing %s (%s)", source, line, expression,
                             (audiokit::ErrorString)(result)));
}
