// Stored controller records as a loader receives them, in both byte orders: what the read accepts
// is played by a controller playable for a run of steps with its parameters stepped through values
// that fire conditions, so an accepted constant never leads the state machines outside their lists.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/Evaluation/ControllerConstantTransfer.h"
#include "Runtime/Animation/Evaluation/StateMachineConstant.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Director/PlayableFrameInfo.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"

namespace
{
class AcceptedController final : public RuntimeAnimatorController
{
public:
    explicit AcceptedController(const ControllerConstant& constant)
        : RuntimeAnimatorController(kMemBaseObject), m_Constant(constant)
    {
    }
    const ControllerConstant* GetAsset() const override { return &m_Constant; }
    const ControllerValueSet* GetAnimationSetBindings() const override { return nullptr; }
    const std::vector<AnimationClip*>& GetAnimationClips() const override { return m_Clips; }

private:
    const ControllerConstant& m_Constant;
    std::vector<AnimationClip*> m_Clips;
};

void EvaluateAccepted(const ControllerConstant& constant)
{
    AcceptedController source(constant);
    AnimatorControllerPlayable playable;
    playable.SetController(&source);
    const ValueArrayConstant& parameters = *constant.m_Values;
    PlayableFrameInfo frame;
    for (int step = 0; step < 40; ++step)
    {
        for (uint32_t i = 0; i < parameters.m_Count; ++i)
        {
            const ValueConstant& parameter = parameters.m_ValueArray[i];
            if (parameter.m_Type == kFloatType)
                playable.SetFloat(parameter.m_ID, float(step % 5) * 0.3f - 0.2f);
            else if (parameter.m_Type == kInt32Type)
                playable.SetInteger(parameter.m_ID, step % 3);
            else
                playable.SetBool(parameter.m_ID, (step + i) % 2 == 0);
        }
        if (step == 20)
            for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
                if (constant.m_LayerArray[l]->m_StateMachineIndex < constant.m_StateMachineCount)
                {
                    StateMachineConstant& machine =
                        *constant.m_StateMachineArray[constant.m_LayerArray[l]->m_StateMachineIndex];
                    playable.GotoState(int32_t(l),
                                       machine.m_StateConstantCount > 0 ? machine.m_StateConstantArray[0]->m_NameID : 1,
                                       0.0f, 0.0f, 0.0f);
                }
        frame.previousTime = frame.time;
        frame.time += 0.05;
        ++frame.updateCounter;
        playable.PrepareFrame(frame, nullptr);
    }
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
