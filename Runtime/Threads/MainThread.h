#pragma once

// The main thread is the thread that ran static initialisation; engine start-up may record it
// again before anything else happens.
void SetCurrentThreadAsMainThread();
bool CurrentThreadIsMainThread();
