#pragma once
#include <cstdint>

// The steps of a camera render that other areas provide: command buffers, depth textures, image
// filters, flares, the GUI layer, render-object callbacks and the global-illumination manager.
// Null entries skip their step.
class Camera;
class RenderTexture;
struct CullResults;

struct CameraRenderServices
{
    // Runs the camera's command buffers of one camera event.
    void (*commandBufferEvent)(Camera& camera, int event) = nullptr;
    void (*updateDepthTextures)(Camera& camera, CullResults& results) = nullptr;
    // Whether the camera's render loop has image filters.
    bool (*hasImageFilters)(Camera& camera) = nullptr;
    void (*prepareImageFilters)(Camera& camera, bool needsTarget, bool hdr, int antiAliasing) = nullptr;
    // The filters' temporary target (first or result), null when there is none.
    RenderTexture* (*imageFilterTarget)(Camera& camera, bool resultTarget) = nullptr;
    void (*renderImageFilters)(Camera& camera, RenderTexture* target) = nullptr;
    // Previous contents the filters' target must start from (nothing-cleared cameras).
    void (*copyTargetIntoFilterTarget)(RenderTexture* source, RenderTexture* destination) = nullptr;
    // The camera has an enabled flare layer: draw its flares.
    void (*renderFlares)(Camera& camera) = nullptr;
    void (*invokeOnRenderObject)(Camera& camera) = nullptr;
    void (*renderGUILayer)(Camera& camera) = nullptr;
    void (*releaseRenderTextures)(Camera& camera, CullResults& results) = nullptr;
    // The global-illumination manager's state and its per-camera update.
    bool (*isGIActive)() = nullptr;
    void (*updateGIForCamera)(Camera& camera) = nullptr;
};
CameraRenderServices& GetCameraRenderServices();

// Frame cameras render through Camera::Render and the render loops draw the sky through the camera
// (start-up installs both).
void InstallCameraRenderHooks();
// Command-buffer events, depth textures, image filters and the post-render release of their
// temporaries.
void InstallCameraCommandBufferServices();

// Camera command-buffer events this sequence and the forward loop fire.
enum CameraEvent
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture = 1,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventAfterDepthNormalsTexture = 3,
    kCameraEventBeforeForwardOpaque = 10,
    kCameraEventAfterForwardOpaque = 11,
    kCameraEventBeforeImageEffectsOpaque = 12,
    kCameraEventAfterImageEffectsOpaque = 13,
    kCameraEventBeforeSkybox = 14,
    kCameraEventAfterSkybox = 15,
    kCameraEventBeforeForwardAlpha = 16,
    kCameraEventAfterForwardAlpha = 17,
    kCameraEventBeforeImageEffects = 18,
    kCameraEventAfterImageEffects = 19,
    kCameraEventAfterEverything = 20,
};
void FireCameraEvent(Camera& camera, int event);

// Device clear bits of the camera's clear flags.
uint32_t ClearFlagsToDeviceClearBits(uint32_t clearFlags);
// The background colour as the device clears it: linear in linear colour space, alpha kept.
struct ColorRGBAf;
ColorRGBAf CameraClearColor(const ColorRGBAf& background, bool linearSpace);
