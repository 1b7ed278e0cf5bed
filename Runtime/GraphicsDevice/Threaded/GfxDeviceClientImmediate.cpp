#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"

// Immediate mode (rule S): the vertices travel one call at a time and the worker's device collects
// and draws them. A vertex, the begin and the end submit, so the worker fills its batch while the
// main thread goes on; the attribute setters ride along with the next vertex.
void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (ForwardOrRecord([&](GfxDevice& real) { real.ImmediateVertex(x, y, z); }, kGfxCmd_ImmediateVertex, x, y, z))
        Submit();
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    ForwardOrRecord([&](GfxDevice& real) { real.ImmediateNormal(x, y, z); }, kGfxCmd_ImmediateNormal, x, y, z);
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    ForwardOrRecord([&](GfxDevice& real) { real.ImmediateColor(r, g, b, a); }, kGfxCmd_ImmediateColor, r, g, b, a);
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    ForwardOrRecord([&](GfxDevice& real) { real.ImmediateTexCoordAll(x, y, z); }, kGfxCmd_ImmediateTexCoordAll, x,
                    y, z);
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    ForwardOrRecord([&](GfxDevice& real) { real.ImmediateTexCoord(unit, x, y, z); }, kGfxCmd_ImmediateTexCoord,
                    int32_t(unit), x, y, z);
}

void GfxDeviceClient::ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels)
{
    if (!ForwardOrRecord([&](GfxDevice& real) { real.ImmediateBegin(type, channels); }, kGfxCmd_ImmediateBegin,
                         int32_t(type), int32_t(channels != nullptr ? 1 : 0)))
        return;
    // The record is copied: the caller's may be gone when the worker begins.
    if (channels != nullptr) WriteCommandField(Stream(), *channels);
    Submit();
}

void GfxDeviceClient::ImmediateEnd()
{
    BeforeDrawCall();
    if (ForwardOrRecord([](GfxDevice& real) { real.ImmediateEnd(); }, kGfxCmd_ImmediateEnd)) Submit();
}
