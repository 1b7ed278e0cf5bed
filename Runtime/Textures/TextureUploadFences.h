#pragma once

// Fills the loading queue's upload-fence slots: a loaded Texture2D with a queued streamed upload
// reports its request and fence, and the fence is done once the request has moved past it.
void InstallTextureUploadFences();
void RemoveTextureUploadFences();
