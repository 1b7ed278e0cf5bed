#pragma once

// Fills the loading queue's upload slots: the upload step runs with the quality level's budget,
// a loaded Texture2D with a queued streamed upload reports its request and fence, and the fence is
// done once the request has moved past it.
void InstallTextureUploadFences();
void RemoveTextureUploadFences();
// Runs the device's upload step with the current quality level's time slice and staging size
// (the default level's without loaded levels); nothing without a device.
void ApplyAsyncUploadSettings();
