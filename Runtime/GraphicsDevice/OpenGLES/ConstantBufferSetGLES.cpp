#include "Runtime/GraphicsDevice/OpenGLES/ConstantBufferSetGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/OpenGLES/BufferManagerGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BuffersGLES.h"

namespace
{
uint32_t MakeKey(uint32_t blockId, uint32_t size)
{
    return (blockId & 0xFFFFu) | (size << 16);
}
} // namespace

ConstantBufferSetGLES::ConstantBufferSetGLES(BufferManagerGLES& manager) : m_Manager(manager) {}

ConstantBufferSetGLES::~ConstantBufferSetGLES()
{
    Clear();
}

int ConstantBufferSetGLES::Add(uint32_t blockId, uint32_t size)
{
    const int found = Find(blockId, size, -1);
    if (found >= 0) return found;
    Entry entry;
    entry.shadow.assign(size, 0);
    entry.buffer = m_Manager.Acquire(size, kDataBufferUsageConstant, false);
    m_Keys.push_back(MakeKey(blockId, size));
    m_Entries.push_back(std::move(entry));
    return int(m_Keys.size() - 1);
}

int ConstantBufferSetGLES::Find(uint32_t blockId, uint32_t size, int binding)
{
    const auto it = std::find(m_Keys.begin(), m_Keys.end(), MakeKey(blockId, size));
    if (it == m_Keys.end()) return -1;
    const int index = int(it - m_Keys.begin());
    if (binding >= 0) m_Entries[size_t(index)].binding = int16_t(binding);
    return index;
}

void ConstantBufferSetGLES::Write(int index, uint32_t offset, const void* data, uint32_t size)
{
    if (index < 0 || size_t(index) >= m_Entries.size()) return;
    Entry& entry = m_Entries[size_t(index)];
    if (uint64_t(offset) + size > entry.shadow.size())
    {
        ErrorString("Constant buffer write outside the block");
        return;
    }
    uint8_t* target = entry.shadow.data() + offset;
    if (size == 4)
    {
        uint32_t word = 0, current = 0;
        std::memcpy(&word, data, 4);
        std::memcpy(&current, target, 4);
        if (word == current) return;
    }
    else if (std::memcmp(target, data, size) == 0)
        return;
    std::memcpy(target, data, size);
    entry.dirty = true;
}

void ConstantBufferSetGLES::Commit()
{
    GLApiGLES& api = m_Manager.GetApi();
    for (Entry& entry : m_Entries)
    {
        if (entry.dirty)
        {
            const int64_t size = int64_t(entry.shadow.size());
            if (entry.buffer->IsInFlight())
            {
                entry.buffer->Release();
                entry.buffer = m_Manager.Acquire(size, kDataBufferUsageConstant, false);
            }
            entry.buffer->Upload(0, size, entry.shadow.data());
            entry.dirty = false;
        }
        if (entry.binding >= 0) BindUniformBufferBase(api, entry.binding, entry.buffer->GetBuffer());
    }
}

void ConstantBufferSetGLES::AfterDraw()
{
    for (Entry& entry : m_Entries)
        if (entry.binding >= 0) entry.buffer->MarkInFlight();
}

void ConstantBufferSetGLES::Clear()
{
    for (Entry& entry : m_Entries)
        entry.buffer->Release();
    m_Entries.clear();
    m_Keys.clear();
}
