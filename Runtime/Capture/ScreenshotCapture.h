#pragma once
#include <string>

// Screenshots: a request names a file and a super-size factor; the shell, about to present a
// frame of the main display, asks whether one is pending and lets the capture run with the
// display's back buffer current for reading. The image goes to the screenshot writer thread,
// which encodes it as PNG (without alpha) and writes the file. All of it runs on the main thread
// except the writing.

// A factor of 2 or more renders the scene factor² times into an image factor times the screen's
// size. A request made while one is pending replaces it.
void RequestScreenshot(const std::string& path, int superSize);
bool IsScreenshotPending();
// Captures the pending request and hands it to the writer; does nothing without one. The
// request is consumed whether or not the capture succeeds.
void CapturePendingScreenshot();
// Engine shut-down: waits for the write in progress.
void WaitForScreenshotWriter();
