#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TransformFeedbackSkinningGLES.h"

GPUSkinPoseBuffer* GfxDeviceGLES::CreateGPUSkinPoseBuffer()
{
    if (!m_Api.GetCaps().hasTransformFeedback) return nullptr;
    return new TransformFeedbackSkinPoseBuffer();
}

void GfxDeviceGLES::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer)
{
    DropSkinningJobsUsingGLES(nullptr, poseBuffer);
    delete poseBuffer;
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* boneMatrices, int count)
{
    if (poseBuffer == nullptr) return;
    UpdateSkinPoseBufferGLES(m_State, *static_cast<TransformFeedbackSkinPoseBuffer*>(poseBuffer), boneMatrices,
                             count);
}

void GfxDeviceGLES::SkinOnGPU(const GPUSkinningInfo& info)
{
    SkinOnGPUGLES(*this, info);
}
