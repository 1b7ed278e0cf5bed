#pragma once
#include <cstdint>

// Seconds left until a download completes, from the average rate since it started. now and start
// are readings of the engine's start-up clock; elapsed times under 0.1 s count as 0.1 s. Answers 0
// once everything expected has arrived, and 0 while nothing has arrived yet (no rate to go by).
double EstimateRemainingDownloadTime(int32_t received, int32_t expected, double start, double now);
// The same, measured against the engine's start-up clock now.
double EstimateRemainingDownloadTime(int32_t received, int32_t expected, double start);
