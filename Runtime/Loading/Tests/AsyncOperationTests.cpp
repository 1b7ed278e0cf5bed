#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"

namespace
{
std::vector<std::string> gAsyncCalls;

class FinishedOperation : public AsyncOperation
{
public:
    explicit FinishedOperation(bool* destroyed = nullptr) : m_Destroyed(destroyed) {}
    ~FinishedOperation() override
    {
        if (m_Destroyed)
            *m_Destroyed = true;
    }
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }

private:
    bool* m_Destroyed;
};

void Continue(Object* object, void* userData)
{
    gAsyncCalls.push_back(std::string("continue:") + static_cast<const char*>(userData) +
                          (object ? ":object" : ":null"));
}
void Cleanup(void* userData)
{
    gAsyncCalls.push_back(std::string("cleanup:") + static_cast<const char*>(userData));
}
} // namespace

TEST(AsyncOperation, BaseAnswersFixedDefaultsAndIgnoresSetters)
{
    FinishedOperation operation;
    operation.SetPriority(7);
    operation.SetAllowSceneActivation(false);
    EXPECT_EQ(operation.GetPriority(), 0);
    EXPECT_TRUE(operation.GetAllowSceneActivation());
}

TEST(AsyncOperation, TheLastReleaseDestroysTheOperation)
{
    bool destroyed = false;
    AsyncOperation* operation = NewObjectWithLabel<FinishedOperation>(kAsyncOperationLabel, &destroyed);
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Retain();
    operation->Release();
    EXPECT_FALSE(destroyed);
    operation->Release();
    EXPECT_TRUE(destroyed);
}

TEST(AsyncOperation, ContinuationRunsOnceWhileItsTargetLives)
{
    EnsureClassRegistry();
    FinishedOperation operation;
    Object* behaviour = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    char data[] = "co";
    gAsyncCalls.clear();
    operation.SetCoroutineCallback(&Continue, behaviour, data, &Cleanup);
    operation.InvokeCoroutine();
    operation.InvokeCoroutine();
    EXPECT_EQ(gAsyncCalls, (std::vector<std::string>{"continue:co:object", "cleanup:co"}));

    gAsyncCalls.clear();
    operation.SetCoroutineCallback(&Continue, behaviour, data, &Cleanup);
    Object::DeleteObjectNow(behaviour);
    operation.InvokeCoroutine();
    EXPECT_EQ(gAsyncCalls, std::vector<std::string>{"cleanup:co"});
}

TEST(AsyncOperation, CleanDropsTheContinuationAndIsIdempotent)
{
    FinishedOperation operation;
    char data[] = "drop";
    gAsyncCalls.clear();
    operation.CleanCoroutine();
    EXPECT_TRUE(gAsyncCalls.empty());
    operation.SetCoroutineCallback(&Continue, nullptr, data, &Cleanup);
    EXPECT_TRUE(operation.HasCoroutineCallback());
    operation.CleanCoroutine();
    operation.CleanCoroutine();
    operation.InvokeCoroutine();
    EXPECT_EQ(gAsyncCalls, std::vector<std::string>{"cleanup:drop"});
    operation.SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(operation.HasCoroutineCallback());
}
