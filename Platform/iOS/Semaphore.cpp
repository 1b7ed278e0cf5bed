#include "Platform/iOS/Semaphore.h"

#include <cerrno>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/MemoryManager.h"

void Semaphore::Create()
{
    Release();
    sem_t* semaphore = static_cast<sem_t*>(MallocWithLabel(sizeof(sem_t), 16, kMemThread, 0, __FILE__, __LINE__));
    if (semaphore == nullptr)
        return;
    if (sem_init(semaphore, 0, 0) != 0)
    {
        ErrorString(FormatString("Failed to create semaphore: %d", errno));
        FreeWithLabel(semaphore, kMemThread);
        return;
    }
    m_Semaphore = semaphore;
}

void Semaphore::Release()
{
    if (m_Semaphore == nullptr)
        return;
    sem_destroy(m_Semaphore);
    FreeWithLabel(m_Semaphore, kMemThread);
    m_Semaphore = nullptr;
}

void Semaphore::Wait()
{
    if (m_Semaphore == nullptr)
        return;
    while (sem_wait(m_Semaphore) != 0 && errno == EINTR)
    {
    }
}

bool Semaphore::TryWait()
{
    return m_Semaphore != nullptr && sem_trywait(m_Semaphore) == 0;
}

void Semaphore::Signal()
{
    if (m_Semaphore != nullptr)
        sem_post(m_Semaphore);
}

void Semaphore::Reset()
{
    Create();
}
