#pragma once

// The per-frame entries of the optional modules. Each module writes its entries once while it is
// initialised, before the first frame; entries are never cleared. Every caller calls an entry only
// when it is set, so a program without a module simply skips its steps.
struct PlayerLoopCallbacks
{
    typedef void (*Entry)();
    typedef void (*DisplayEntry)(int displayIndex);

    enum { kDirectorStageCount = 7 };

    // Physics and 2D physics.
    Entry PhysicsFixedUpdate = nullptr;
    Entry PhysicsSyncTransformsFromBodies = nullptr;
    Entry PhysicsUpdate = nullptr;
    Entry PhysicsSkinnedClothUpdate = nullptr;
    Entry Physics2DFixedUpdate = nullptr;
    Entry Physics2DUpdate = nullptr;

    // Legacy animation and playables.
    Entry AnimationUpdate = nullptr;
    Entry DirectorBeginFrame = nullptr;
    Entry DirectorBeginFixedStep = nullptr;
    Entry DirectorProcessStage[kDirectorStageCount] = {};

    // Particles.
    Entry ParticleSystemUpdate = nullptr;
    Entry ParticleSystemEndUpdate = nullptr;
    Entry LegacyParticleUpdate = nullptr;

    // Canvas, text and immediate-mode GUI.
    Entry CanvasUpdateSizes = nullptr;
    Entry CanvasUpdateCameraSpaceTransforms = nullptr;
    Entry CanvasWillRenderAndBatch = nullptr;
    Entry CanvasScheduleWorldSpace = nullptr;
    Entry CanvasScheduleCameraSpace = nullptr;
    DisplayEntry CanvasRenderOverlays = nullptr;
    Entry TextRenderingCacheCleanup = nullptr;
    Entry GUIProcessEvents = nullptr;
    DisplayEntry GUIRepaint = nullptr;

    // Tree wind and global illumination.
    Entry SpeedTreeWindUpdate = nullptr;
    Entry GlobalIlluminationUpdate = nullptr;
};

PlayerLoopCallbacks& GetPlayerLoopCallbacks();
