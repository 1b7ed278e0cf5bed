#pragma once
// The legacy emitter scene's log (LegacyEmitterLayout.h): the emitter's particle count at the load and
// in every Update of the LegacyEmitterReporter script against the count its settings give, the
// emitter updated here from the logged delta times with the given reserve. Prints what it found; the
// program's status.
int CheckLegacyEmitterScene(int reserve, const char* logPath);
