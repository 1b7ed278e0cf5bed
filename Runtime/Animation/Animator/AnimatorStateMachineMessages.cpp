// The state machine behaviours' state messages, sent from the frame pipeline's main-thread steps.
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/Playables/StateMachineBehaviourMessages.h"

bool Animator::SendStateMachineMessages(uint32_t kinds, int32_t onlyLayer)
{
    if (m_RootPlayable == nullptr)
        return false;
    // Behaviours may change the Animator's playables while they run.
    const std::vector<AnimatorControllerPlayable*> playables = m_ControllerPlayables;
    bool handled = false;
    for (AnimatorControllerPlayable* playable : playables)
    {
        // A behaviour may have released the bindings, and with them the playables.
        if (!HasBindings())
            return handled;
        const ControllerConstant* constant = playable->GetControllerConstant();
        if (constant == nullptr || !playable->IsValid() || playable->GetMemory()->m_FirstEval == 0)
            continue;
        const StateMachineBehaviourSenderRecord record = playable->GetBehaviourSenderRecord();
        for (uint32_t machine = 0; machine < constant->m_StateMachineCount; ++machine)
        {
            for (uint32_t layer = 0; layer < constant->m_LayerCount; ++layer)
            {
                if (!HasBindings() || !playable->IsValid())
                    return handled;
                if (constant->m_LayerArray[layer]->m_StateMachineIndex != machine ||
                    (onlyLayer >= 0 && int32_t(layer) != onlyLayer))
                    continue;
                const StateMachineOutput* output = playable->GetStateMachineOutput(machine);
                if (output == nullptr)
                    continue;
                const uint32_t first = output->m_CurrentEventCode & kinds;
                const uint32_t second = output->m_NextEventCode & kinds;
                // A transition that ended leaves the state it left first and its destination
                // (now the current state) second; otherwise the current state and the next.
                const bool left = (output->m_CurrentEventCode & kStateMessageExit) != 0;
                AnimatorStateInfo info;
                if (first != 0 && playable->GetStateInfo(int32_t(layer), left ? 2 : 0, info))
                    handled |= SendStateMessage(record, info, int32_t(layer), first);
                if (second != 0 && HasBindings() && playable->IsValid() &&
                    playable->GetStateInfo(int32_t(layer), left ? 0 : 1, info))
                    handled |= SendStateMessage(record, info, int32_t(layer), second);
            }
        }
    }
    return handled;
}
