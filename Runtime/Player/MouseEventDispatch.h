#pragma once

// The player loop's mouse-event step (installed at start-up): SendMouseEvents.DoSendMouseEvents;
// a non-zero argument skips cameras that render into a texture.
void DispatchMouseEventsToScripts(int skipTextureCameras);
