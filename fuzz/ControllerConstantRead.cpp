// Stored controller records as a loader receives them, in both byte orders: what the read accepts
// gets a memory, a workspace and an evaluation input and is evaluated for a run of steps with its
// parameters stepped through values that fire conditions, so an accepted constant never leads the
// state machines outside their lists.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Evaluation/ControllerConstantTransfer.h"
#include "Runtime/Animation/Evaluation/ControllerEvaluation.h"
#include "Runtime/Animation/Evaluation/PravikAllocator.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"

namespace
{
class ContinuingSender final : public StateMachineBehaviourSender
{
public:
    bool ContinueEvaluation() override { return true; }
    bool AcceptsMessages() override { return true; }
    void SendStateMachineMessage(uint32_t, int32_t, int) override {}
};

void EvaluateAccepted(const ControllerConstant& constant)
{
    pravik::memory::PravikAllocator allocator(kMemTempAlloc);
    ControllerMemory* memory = CreateControllerMemory(constant, allocator);
    ControllerWorkspace* workspace = CreateControllerWorkspace(constant, allocator);
    ControllerEvaluationInput* input = CreateControllerEvaluationInput(constant, allocator);
    ContinuingSender sender;
    StateMachineInput frame{};
    frame.m_DeltaTime = 0.05f;
    frame.m_Speed = 1.0f;
    frame.m_BehaviourSender = &sender;
    ValueArray& values = *memory->m_Values;
    for (int step = 0; step < 40; ++step)
    {
        for (uint32_t i = 0; i < values.m_FloatCount; ++i)
            values.m_FloatValues[i] = float(step % 5) * 0.3f - 0.2f;
        for (uint32_t i = 0; i < values.m_IntCount; ++i)
            values.m_IntValues[i] = step % 3;
        for (uint32_t i = 0; i < values.m_BoolCount; ++i)
            values.m_BoolValues[i] = (step + i) % 2 == 0;
        if (step == 20 && input->m_GotoStateRequests != nullptr)
            for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
                if (constant.m_LayerArray[l]->m_StateMachineIndex < constant.m_StateMachineCount)
                {
                    StateMachineConstant& machine =
                        *constant.m_StateMachineArray[constant.m_LayerArray[l]->m_StateMachineIndex];
                    input->m_GotoStateRequests[l].m_StateID =
                        machine.m_StateConstantCount > 0 ? machine.m_StateConstantArray[0]->m_NameID : 1;
                    memory->m_StateMachineMemory[constant.m_LayerArray[l]->m_StateMachineIndex]
                        ->m_ActiveGotoState = true;
                }
        EvaluateControllerStateMachines(constant, *input, *memory, *workspace, frame);
    }
    DestroyControllerEvaluationInput(input, allocator);
    DestroyControllerWorkspace(workspace, allocator);
    DestroyControllerMemory(memory, allocator);
}

template <class Transfer> void ReadControllerConstant(const dynamic_array<UInt8>& bytes)
{
    pravik::memory::ChainedAllocator arena;
    ControllerConstant* constant = nullptr;
    MemoryCacheReader reader(bytes);
    Transfer transfer(0);
    transfer.SetupRead(reader, 0, bytes.size());
    const char* error = TransferControllerConstant(transfer, arena, constant);
    if ((error == nullptr) != (constant != nullptr)) __builtin_trap();
    if (constant != nullptr) EvaluateAccepted(*constant);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    ReadControllerConstant<BinaryReadTransfer>(bytes);
    ReadControllerConstant<SwappedBinaryReadTransfer>(bytes);
    return 0;
}
