#pragma once
#include <cstdint>

// What the graphics device asks of the shell's rendering: the selected API, the main GL context
// and its default framebuffer, an off-screen one (RGBA8 colour, 24/8 depth-stencil).

// 2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal, 0 none. OpenGL ES 3 unless the machine offers only 2.
int GetSelectedRenderingAPI();
// The shell's choice among the APIs it could create (the application controller's; tests');
// 0 goes back to the machine's best.
void SetSelectedRenderingAPI(int api);
// The shell's context current on the calling thread (an identity only), or null.
const void* GetCurrentNativeGLContext();
// Creates the main context (desktop 4.5 core under "-force-desktop-glcontext") and its off-screen
// framebuffer, makes it current with that framebuffer bound; answers whether an API is selected.
bool InitShellRendering(int apiVersion);
bool IsShellGfxStateValid();
bool QueryShellGfxReset(bool* resetNeeded);
bool MakeMainGLContextCurrent();
void ClearCurrentGLContext();
// The GL name of the main context's off-screen framebuffer (0 before InitShellRendering).
uint32_t GetMainGLFramebuffer();
// The framebuffer the shell's surface of a native context renders to: the main framebuffer for
// the main context, 0 (the context's own) for any other.
uint32_t GetDefaultGLFramebufferOf(const void* nativeContext);
// Presents the main display's frame; a pending screenshot reads the frame first.
void PresentGLFrame();
// The context chosen at launch, whose share group every display's context joins (null before
// InitShellRendering).
namespace eagl { class EAGLContext; }
eagl::EAGLContext* GetMasterGLContext();
// The main display's own context (its surface record's): once set, the device renders in it and
// a present goes to the display's presentation (null: the off-screen framebuffer again).
void SetMainDisplayGLContext(eagl::EAGLContext* context, void (*present)());

// Deletes the main context and its framebuffer (the shell's shutdown; tests between cases).
void ShutdownShellRendering();

enum
{
    kMainSurfaceWidth = 320,
    kMainSurfaceHeight = 480,
};
