#pragma once

// The camera entries of a super-size screenshot (Runtime/Capture/ScreenshotServices.h): the
// render manager's on-screen cameras, their projections shifted per tile and put back afterwards.
// Installed while the render manager exists.
void InstallCameraScreenshotServices();
void RemoveCameraScreenshotServices();
