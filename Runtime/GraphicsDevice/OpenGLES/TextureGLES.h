#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"

// What the OpenGL ES device keeps for each engine texture ID that has reached it, stored in the
// process-wide texture ID map (memory label 23).
struct TextureGLES
{
    GLuint texture = 0;
    // Frame stamp of the last shader write through an image unit; 0 = never.
    uint64_t imageWriteStamp = 0;
    // Engine texture dimension: 2 two-dimensional, 3 volume, 4 cube.
    int32_t target = 2;
};

// Null when the ID has no record (or no map exists).
TextureGLES* FindTextureGLES(int32_t textureID);
// The record of the ID, made (no GL texture, stamp 0, target 2) when there is none. Null only for
// the map's reserved IDs -1 and -2; the map is created when missing.
TextureGLES* GetOrCreateTextureGLES(int32_t textureID);
// Removes and frees the record; the GL texture is left to the caller.
void RemoveTextureGLES(int32_t textureID);
// Frees every record in the map (the device is going away); GL textures are left alone.
void FreeAllTexturesGLES();
// The GL texture of the ID, 0 when there is none.
GLuint GetGLTextureName(int32_t textureID);
