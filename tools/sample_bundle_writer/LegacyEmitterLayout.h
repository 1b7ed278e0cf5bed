#pragma once
// The legacy emitter scene (sample_bundle_writer --legacy-emitter): one game object with a stored
// ellipsoid emitter, a particle animator that ages its particles, and the LegacyEmitterReporter
// sample script, which logs the frame's delta time and the emitter's particle count at load and in
// each Update and quits at its kQuitFrame-th. tools/particle_scene_check --legacy computes the
// count every logged moment must show from the same numbers.
namespace legacy_emitter_scene
{
inline constexpr char kObjectName[] = "Legacy Emitter";
inline constexpr char kReporterClass[] = "SampleScripts.LegacyEmitterReporter";
inline constexpr int kQuitFrame = 60;
// Both emission bounds; twice the reserve, so the rate the emitter draws between them is always cut
// to the reserve exactly, whatever its random weight's rounding.
inline constexpr float kEmission = 16.0f;
// Every particle lives exactly this long (both bounds equal), so the reserve is
// trunc(kEmission × kEnergy + 0.99999994) = 8 particles.
inline constexpr float kEnergy = 0.5f;
inline constexpr float kSize = 0.2f;
inline constexpr float kEllipsoid[3] = {1.0f, 0.5f, 1.0f};
} // namespace legacy_emitter_scene
