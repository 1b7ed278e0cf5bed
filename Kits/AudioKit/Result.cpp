#include "Kits/AudioKit/Result.h"

namespace audiokit
{
namespace
{
// Codes the kit never returns keep a text of their own so that a caller that stores any code can
// still print it.
const char* const kResultTexts[AUDIOKIT_RESULT_COUNT] = {
    "No errors. ",                                                        // 0
    "The output sample rate is not supported. ",                          // 1
    "The kit was asked to do something in the wrong order. ",             // 2
    "The sound's data is still being opened. ",                           // 3
    "The channel group cannot take this many sub-groups. ",               // 4
    "The sound has no sub-sounds. ",                                      // 5
    "The mixing buffer could not be created. ",                           // 6
    "The output was lost. ",                                              // 7
    "A DSP connection could not be made or broken. ",                     // 8
    "The DSP unit is not connected where expected. ",                     // 9
    "No free channel to play the sound on. ",                             // 10
    "The channel was taken by a more important sound. ",                  // 11
    "The sound has no channels to mix. ",                                 // 12
    "The channel is playing a sound of another kind. ",                   // 13
    "The sound's format cannot be mixed. ",                               // 14
    "The codec could not be loaded. ",                                    // 15
    "The DSP unit could not be created. ",                                // 16
    "The DSP unit refused its input. ",                                   // 17
    "The DSP unit's format does not fit its connection. ",                // 18
    "Error loading file. ",                                               // 19
    "The file could not be opened. ",                                     // 20
    "The file's container could not be read. ",                           // 21
    "End of file reached. ",                                              // 22
    "File not found. ",                                                   // 23
    "The file could not be seeked. ",                                     // 24
    "Unsupported or unrecognised sound format. ",                         // 25
    "The sound's header is inconsistent. ",                               // 26
    "The reverb could not be created. ",                                  // 27
    "The host's web transport refused the request. ",                     // 28
    "The web transport answered with an error. ",                         // 29
    "The web transport timed out. ",                                      // 30
    "The kit is already initialised. ",                                   // 31
    "The kit's output could not be started again. ",                      // 32
    "The kit met an internal error. ",                                    // 33
    "The kit was given a mismatched buffer. ",                            // 34
    "The kit was given an invalid floating-point value. ",                // 35
    "An invalid object handle was used. ",                                // 36
    "An invalid parameter was passed. ",                                  // 37
    "The position is outside the sound. ",                                // 38
    "The speaker is not part of the current speaker mode. ",              // 39
    "The sync point belongs to another sound. ",                          // 40
    "The 3D call was made on a 2D sound. ",                               // 41
    "The sound's mode does not allow this call. ",                        // 42
    "Not enough memory or resources. ",                                   // 43
    "The memory pool is too small. ",                                     // 44
    "The memory pool cannot be resized. ",                                // 45
    "The network connection failed. ",                                    // 46
    "The network could not be used. ",                                    // 47
    "The network address is not valid. ",                                 // 48
    "The network timed out. ",                                            // 49
    "The sound's data is not yet available. ",                            // 50
    "The output driver refused the sound's data. ",                       // 51
    "The output driver could not allocate the sound. ",                   // 52
    "The output driver reported an error. ",                              // 53
    "The operation cannot be performed yet: the stream is not ready. ",   // 54
    "The output's format is not supported. ",                             // 55
    "The output driver failed to initialise. ",                           // 56
    "The output driver cannot be used by this system. ",                  // 57
    "The output device is in use. ",                                      // 58
    "There are no output drivers. ",                                      // 59
    "The output could not be started. ",                                  // 60
    "The output's buffer could not be created. ",                         // 61
    "The plug-in could not be found. ",                                   // 62
    "The plug-in is missing a function. ",                                // 63
    "The plug-in's resource could not be found. ",                        // 64
    "The plug-in is of another version. ",                                // 65
    "The record driver failed. ",                                         // 66
    "The reverb instance is not available. ",                             // 67
    "The subsound is of another format than its parent. ",                // 68
    "The subsound is already in use. ",                                   // 69
    "The subsound cannot be added here. ",                                // 70
    "The tag could not be found. ",                                       // 71
    "The object is too many levels deep. ",                               // 72
    "The operation is not supported by the sound's codec. ",              // 73
    "The sound has been released. ",                                      // 74
    "The kit has not been initialised. ",                                 // 75
    "The kit was called from an unexpected thread. ",                     // 76
    "The 3D listener index is out of range. ",                            // 77
    "The event could not be found. ",                                     // 78
    "The event is still loading. ",                                       // 79
    "The operation is not supported. ",                                   // 80
    "The stream's data arrived too late. ",                               // 81
    "The version of the data is not supported. ",                         // 82
    "The object was already locked. ",                                    // 83
    "The object was not locked. ",                                        // 84
    "The record driver is not connected. ",                               // 85
    "The kit ran too slowly and stopped. ",                               // 86
    "The loop points are out of order. ",                                 // 87
    "The mode flags contradict each other. ",                             // 88
    "The sound is still playing. ",                                       // 89
    "The group is still in use. ",                                        // 90
    "The sound is too long for this mode. ",                              // 91
    "The data is encrypted. ",                                            // 92
    "The music system is not available. ",                                // 93
    "The buffer is too small. ",                                          // 94
    "The call was interrupted. ",                                         // 95
};
} // namespace

const char* ErrorString(AUDIOKIT_RESULT result)
{
    if (result < 0 || result >= AUDIOKIT_RESULT_COUNT)
        return "Unknown error.";
    return kResultTexts[result];
}
} // namespace audiokit
