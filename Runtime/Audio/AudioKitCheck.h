#pragma once
#include "Kits/AudioKit/Result.h"

// Every audio-kit call is checked: a failure is logged as an error with the source path, the line,
// the call's text and the kit's text for the code, and work goes on with the result in hand.
void LogAudioKitCallFailure(const char* source, int line, const char* expression, audiokit::AUDIOKIT_RESULT result);

inline audiokit::AUDIOKIT_RESULT CheckAudioKitCall(const char* source, int line, const char* expression,
                                                   audiokit::AUDIOKIT_RESULT result)
{
    if (result != audiokit::AUDIOKIT_OK) LogAudioKitCallFailure(source, line, expression, result);
    return result;
}

// The call's own text is what the log shows.
#define AUDIOKIT_CHECK_CALL(source, expression) CheckAudioKitCall((source), __LINE__, #expression, (expression))
