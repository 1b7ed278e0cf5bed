#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"

// Buffer, fence, sampler, sub-image, sparse and shader entry points for the recording GL table;
// calls go to GLRecorder. Buffer names count up from 1 per reset; mapped ranges are host memory
// pre-filled with 0xAA; shaders compile and programs link unless the status is scripted.
struct RecordedGLExtras
{
    static RecordedGLExtras& Get();
    void Reset();
    GLuint nextName = 1;
    std::vector<uint8_t> mapped;
    // What glClientWaitSync answers for each fence, by creation order; unlisted ones time out.
    std::vector<GLenum> fenceAnswers;
    int fencesMade = 0;
    int fencesDeleted = 0;
    GLint compileStatus = GL_TRUE;
    GLint linkStatus = GL_TRUE;
    GLuint nextShader = 50;
};

void FillRecordingGLExtras(GLApiGLES& api);
