#pragma once

// Sound handles and channels belong to the main thread. Off it, the call is refused: the error
// "Function %s may only be called from main thread!" names the operation's signature text and
// the caller gets its failure value.
bool CheckSoundMainThread(const char* signature);

// Leaves the calling operation with `failure` when it runs off the main thread.
#define MAIN_THREAD_ONLY(signature, failure) \
    if (!CheckSoundMainThread(signature)) return failure
