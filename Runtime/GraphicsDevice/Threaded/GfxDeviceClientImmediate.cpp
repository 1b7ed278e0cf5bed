#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"

// Immediate mode (rule S): the vertices travel one call at a time and the worker's device collects
// and draws them. A vertex, the begin and the end submit, so the worker fills its batch while the
// main thread goes on; the attribute setters ride along with the next vertex.
void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->ImmediateVertex(x, y, z);
        return;
    }
    Record(kGfxCmd_ImmediateVertex, x, y, z);
    Submit();
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->ImmediateNormal(x, y, z);
        return;
    }
    Record(kGfxCmd_ImmediateNormal, x, y, z);
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->ImmediateColor(r, g, b, a);
        return;
    }
    Record(kGfxCmd_ImmediateColor, r, g, b, a);
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->ImmediateTexCoordAll(x, y, z);
        return;
    }
    Record(kGfxCmd_ImmediateTexCoordAll, x, y, z);
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->ImmediateTexCoord(unit, x, y, z);
        return;
    }
    Record(kGfxCmd_ImmediateTexCoord, int32_t(unit), x, y, z);
}

void GfxDeviceClient::ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->ImmediateBegin(type, channels);
        return;
    }
    // The record is copied: the caller's may be gone when the worker begins.
    Record(kGfxCmd_ImmediateBegin, int32_t(type), int32_t(channels != nullptr ? 1 : 0));
    if (channels != nullptr) WriteCommandField(Stream(), *channels);
    Submit();
}

void GfxDeviceClient::ImmediateEnd()
{
    BeforeDrawCall();
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->ImmediateEnd();
        return;
    }
    Record(kGfxCmd_ImmediateEnd);
    Submit();
}
