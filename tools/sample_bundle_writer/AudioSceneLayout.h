#pragma once
// The sample audio scene: the bundle writer places its listener, sources and clips from here and
// tools/audio_mix_check computes, from the same numbers, every sample the player's mix must hold.
namespace audio_scene
{
struct Vec3
{
    float x, y, z;
};

// A tone clip (tools/serialized_file_writer/SampleAudioClips.h), Ogg Vorbis, stored in
// kResourceName in this order.
struct Clip
{
    const char* name;
    int channels;
    int frequency;
    int frames;
};
inline constexpr const char* kResourceName = "level0.resource";
// Played at half the output rate, the kit interpolates between every two frames.
inline constexpr Clip kNearClip{"Near Tone", 1, 24000, 12000};
inline constexpr Clip kFarClip{"Far Tone", 1, 48000, 24000};
inline constexpr Clip kShotClip{"Shot Tone", 2, 48000, 9600};
inline constexpr const Clip* kClips[] = {&kNearClip, &kFarClip, &kShotClip};

// The listener, on the camera at the origin looking along +z.
inline constexpr const char* kCameraName = "Main Camera";
inline constexpr Vec3 kListenerPosition{0.0f, 0.0f, 0.0f};

// A 2D source playing kNearClip on awake; it carries the SoundPlayer script.
inline constexpr const char* kNearSourceName = "Near Source";
inline constexpr Vec3 kNearPosition{0.0f, 0.0f, 0.0f};
inline constexpr float kNearVolume = 0.5f;

// A 3D source 4 units in front of the listener playing kFarClip on awake at pitch 2: logarithmic
// rolloff from 1 unit, so a gain of 1 / 4.
inline constexpr const char* kFarSourceName = "Far Source";
inline constexpr Vec3 kFarPosition{0.0f, 0.0f, 4.0f};
inline constexpr float kFarPitch = 2.0f;
inline constexpr float kFarMinDistance = 1.0f;

// The player's timeline: frames 1 / 30 s apart on the run loop's clock; the kit's clock reads 0 at
// the audio updates of the first two script Updates' frames, and each later frame's audio update
// mixes one frame interval further. A voice started in a frame is heard from the clock the previous
// frame's audio update reached; the play-on-awake voices start with the level, from clock 0.
inline constexpr int kFramesPerSecond = 30;
inline constexpr int kSilentUpdates = 2;

// SoundPlayer plays kShotClip once on the near source at its kShotUpdate-th Update, at this
// volume scale, then quits once neither source plays.
inline constexpr const char* kSoundPlayerClass = "SampleScripts.SoundPlayer";
inline constexpr int kShotUpdate = 30;
inline constexpr float kShotScale = 0.5f;
} // namespace audio_scene
