#pragma once

// Routes the GI kit's messages (refused data, misuse) to the engine log as errors, from any thread.
void InstallGIKitLogHandler();
void RemoveGIKitLogHandler();
