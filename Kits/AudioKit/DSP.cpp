#include "Kits/AudioKit/DSP.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Kits/AudioKit/ChannelGroup.h"
#include "Kits/AudioKit/System.h"

namespace audiokit
{
AUDIOKIT_RESULT DSPConnection::setMix(float volume)
{
    if (!std::isfinite(volume)) return AUDIOKIT_ERR_INVALID_PARAM;
    m_Mix = volume;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSPConnection::getMix(float* volume)
{
    if (volume == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *volume = m_Mix;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSPConnection::getInput(DSP** input)
{
    if (input == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *input = m_Input;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSPConnection::getOutput(DSP** output)
{
    if (output == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *output = m_Output;
    return AUDIOKIT_OK;
}

DSP::~DSP()
{
    if (m_Description.release != nullptr) m_Description.release(&m_State);
}

AUDIOKIT_RESULT DSP::release()
{
    if (!m_System->OwnsDSP(this)) return AUDIOKIT_ERR_INVALID_HANDLE;
    if (m_Role != Role::User || this == m_System->m_ReverbUnit) return AUDIOKIT_ERR_INVALID_PARAM; // the system's own units
    remove();
    m_System->DestroyDSP(this);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::getSystemObject(System** system)
{
    if (system == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *system = m_System;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::getInfo(char* name, unsigned int* version, int* channels, int* configWidth, int* configHeight)
{
    if (name != nullptr) std::memcpy(name, m_Description.name, sizeof m_Description.name);
    if (version != nullptr) *version = m_Description.version;
    if (channels != nullptr) *channels = m_Description.channels;
    if (configWidth != nullptr) *configWidth = 0;
    if (configHeight != nullptr) *configHeight = 0;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::getType(AUDIOKIT_DSP_TYPE* type)
{
    if (type == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *type = m_Type;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::addInput(DSP* input, DSPConnection** connection)
{
    if (!m_System->OwnsDSP(input)) return AUDIOKIT_ERR_INVALID_HANDLE;
    if (input == this || input->m_Role == Role::Output || input->Reads(this)) return AUDIOKIT_ERR_DSP_CONNECTION;
    DSPConnection* made = KitNew<DSPConnection>();
    if (made == nullptr) return AUDIOKIT_ERR_MEMORY;
    made->m_Input = input;
    made->m_Output = this;
    m_Inputs.push_back(made);
    input->m_Outputs.push_back(made);
    if (connection != nullptr) *connection = made;
    return AUDIOKIT_OK;
}

bool DSP::Reads(const DSP* unit) const
{
    for (const DSPConnection* connection : m_Inputs)
        if (connection->m_Input == unit || connection->m_Input->Reads(unit)) return true;
    return false;
}

void DSP::Disconnect(DSPConnection* connection)
{
    auto& inputs = connection->m_Output->m_Inputs;
    inputs.erase(std::remove(inputs.begin(), inputs.end(), connection), inputs.end());
    auto& outputs = connection->m_Input->m_Outputs;
    outputs.erase(std::remove(outputs.begin(), outputs.end(), connection), outputs.end());
    KitDelete(connection);
}

AUDIOKIT_RESULT DSP::disconnectFrom(DSP* target)
{
    if (target == nullptr) return disconnectAll(true, true);
    for (DSPConnection* connection : std::vector<DSPConnection*>(m_Inputs))
        if (connection->m_Input == target) Disconnect(connection);
    for (DSPConnection* connection : std::vector<DSPConnection*>(m_Outputs))
        if (connection->m_Output == target) Disconnect(connection);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::disconnectAll(bool inputs, bool outputs)
{
    if (inputs)
        while (!m_Inputs.empty()) Disconnect(m_Inputs.back());
    if (outputs)
        while (!m_Outputs.empty()) Disconnect(m_Outputs.back());
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::remove()
{
    if (m_Role != Role::User) return AUDIOKIT_ERR_INVALID_PARAM;
    std::vector<DSP*> inputs;
    for (DSPConnection* connection : m_Inputs) inputs.push_back(connection->m_Input);
    std::vector<std::pair<DSP*, float>> outputs;
    for (DSPConnection* connection : m_Outputs) outputs.emplace_back(connection->m_Output, connection->m_Mix);
    for (ChannelGroup* group : m_System->m_Groups)
        if (group->m_Head == this) group->m_Head = inputs.empty() ? group->m_Fader : inputs.front();
    disconnectAll(true, true);
    for (const auto& [output, mix] : outputs)
        for (DSP* input : inputs)
        {
            DSPConnection* joined = nullptr;
            if (output->addInput(input, &joined) == AUDIOKIT_OK) joined->setMix(mix);
        }
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::getNumInputs(int* count)
{
    if (count == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *count = static_cast<int>(m_Inputs.size());
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::getNumOutputs(int* count)
{
    if (count == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *count = static_cast<int>(m_Outputs.size());
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::getInput(int index, DSP** input, DSPConnection** connection)
{
    if (index < 0 || index >= static_cast<int>(m_Inputs.size())) return AUDIOKIT_ERR_INVALID_PARAM;
    DSPConnection* found = m_Inputs[static_cast<size_t>(index)];
    if (input != nullptr) *input = found->m_Input;
    if (connection != nullptr) *connection = found;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::getOutput(int index, DSP** output, DSPConnection** connection)
{
    if (index < 0 || index >= static_cast<int>(m_Outputs.size())) return AUDIOKIT_ERR_INVALID_PARAM;
    DSPConnection* found = m_Outputs[static_cast<size_t>(index)];
    if (output != nullptr) *output = found->m_Output;
    if (connection != nullptr) *connection = found;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::setActive(bool active)
{
    m_Active = active;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::getActive(bool* active)
{
    if (active == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *active = m_Active;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::setBypass(bool bypass)
{
    m_Bypass = bypass;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::getBypass(bool* bypass)
{
    if (bypass == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *bypass = m_Bypass;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::setParameter(int index, float value)
{
    if (index < 0 || index >= static_cast<int>(m_Parameters.size()) || !std::isfinite(value)) return AUDIOKIT_ERR_INVALID_PARAM;
    if (m_Description.paramDesc != nullptr)
    {
        const AUDIOKIT_DSP_PARAMETERDESC& desc = m_Description.paramDesc[index];
        if (value < desc.min || value > desc.max) return AUDIOKIT_ERR_INVALID_PARAM;
    }
    if (m_Description.setParameter != nullptr)
    {
        const AUDIOKIT_RESULT set = m_Description.setParameter(&m_State, index, value);
        if (set != AUDIOKIT_OK) return set;
    }
    m_Parameters[static_cast<size_t>(index)] = value;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::getParameter(int index, float* value, char* valueText, int valueTextLength)
{
    if (index < 0 || index >= static_cast<int>(m_Parameters.size())) return AUDIOKIT_ERR_INVALID_PARAM;
    float current = m_Parameters[static_cast<size_t>(index)];
    char text[32] = {};
    if (m_Description.getParameter != nullptr)
    {
        const AUDIOKIT_RESULT got = m_Description.getParameter(&m_State, index, &current, text);
        if (got != AUDIOKIT_OK) return got;
        text[sizeof text - 1] = '\0';
    }
    else
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(current));
    if (value != nullptr) *value = current;
    if (valueText != nullptr && valueTextLength > 0)
    {
        std::strncpy(valueText, text, static_cast<size_t>(valueTextLength) - 1);
        valueText[valueTextLength - 1] = '\0';
    }
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::getNumParameters(int* count)
{
    if (count == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *count = static_cast<int>(m_Parameters.size());
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::reset()
{
    std::fill(m_Memory.begin(), m_Memory.end(), 0.0f);
    m_MemoryPosition = 0;
    return m_Description.reset != nullptr ? m_Description.reset(&m_State) : AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::setUserData(void* userData)
{
    m_UserData = userData;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT DSP::getUserData(void** userData)
{
    if (userData == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *userData = m_UserData;
    return AUDIOKIT_OK;
}
} // namespace audiokit
