#include "Managed/Game/Data/WebRequestRunner.h"

#include <initializer_list>

#include "Kits/Qorvax/Format.h"
#include "Managed/Game/Data/GameSettings.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace
{
// The values into the fields, in order.
void Store(std::initializer_list<int32_t*> fields, std::initializer_list<int32_t> values)
{
    const int32_t* value = values.begin();
    for (int32_t* field : fields)
        *field = *value++;
}

qorvax::String* Decimal(int32_t value)
{
    return qorvax::StringNew(qorvax::FormatInt64(value));
}
} // namespace

void WebRequestRunner::Send(qorvax::String* address)
{
    if (Busy || address == nullptr || address->GetLength() == 0)
        return;
    WebAccount* account = WebAccount::get_Instance();
    qorvax::String* uid = TovraEngine::Object::op_Implicit(account) ? account->get_Uid() : nullptr;
    auto* form = qorvax::New<TovraEngine::WebForm>();
    form->AddField(qorvax::StringLiteral(Literals::kWebUserIdKey), uid != nullptr ? uid : qorvax::StringLiteral(""));
    AddFields(form);
    Busy = true;
    StartTime = TovraEngine::Time::get_fixedTime();
    auto* routine = qorvax::New<SendRoutine>();
    routine->owner = this;
    routine->number = ++sendNumber;
    routine->request = qorvax::New<TovraEngine::WWW>(address, form);
    StartCoroutine_Auto(routine);
}

bool WebRequestRunner::IsBusy()
{
    if (TovraEngine::Time::get_fixedTime() - StartTime > kPendingLimit)
    {
        StartTime = 0.0f;
        Busy = false;
        return false;
    }
    return Busy;
}

void WebRequestRunner::TakeAnswer(TovraEngine::WWW* request, int32_t number)
{
    if (request->get_error() == nullptr)
    {
        std::string problem;
        qorvax::Object* answer = WebAnswer::Parse(request->get_text(), problem);
        if (problem.empty())
            OnResponse(answer);
        else
            TovraEngine::Debug::LogError(qorvax::StringNew("Web service: an answer is ignored: " + problem));
    }
    // An expired request's late answer must not end the newer request that replaced it.
    if (number != sendNumber)
        return;
    Busy = false;
    StartTime = 0.0f;
}

void EightValueRequest::Send(int32_t v1, int32_t v2, int32_t v3, int32_t v4, int32_t v5, int32_t v6, int32_t v7,
                             int32_t v8)
{
    Store({&Value1, &Value2, &Value3, &Value4, &Value5, &Value6, &Value7, &Value8}, {v1, v2, v3, v4, v5, v6, v7, v8});
    WebRequestRunner::Send(GameSettings::Get(Literals::kSettingEightValueUrl));
}

void EightValueRequest::AddFields(TovraEngine::WebForm*& form)
{
    const int32_t values[8] = {Value1, Value2, Value3, Value4, Value5, Value6, Value7, Value8};
    for (int i = 0; i < 8; ++i)
        form->AddField(qorvax::StringLiteral(Literals::kFormEightValueKeys[i]), Decimal(values[i]));
}

void FourValueRequest::Send(int32_t v1, int32_t v2, int32_t v3, int32_t v4, int32_t v5, int32_t v6)
{
    Store({&Value1, &Value2, &Value3, &Value4, &Value5, &Value6}, {v1, v2, v3, v4, v5, v6});
    WebRequestRunner::Send(GameSettings::Get(Literals::kSettingFourValueUrl));
}

void FourValueRequest::AddFields(TovraEngine::WebForm*& form)
{
    form->AddField(qorvax::StringLiteral(Literals::kFormFourValueKeys[0]), Decimal(Value1));
    form->AddField(qorvax::StringLiteral(Literals::kFormFourValueKeys[1]), qorvax::StringLiteral(Literals::kFormFixedText));
    form->AddField(qorvax::StringLiteral(Literals::kFormFourValueKeys[2]), Decimal(Value2));
    form->AddField(qorvax::StringLiteral(Literals::kFormFourValueKeys[3]), Decimal(Value3));
    form->AddField(qorvax::StringLiteral(Literals::kFormFourValueKeys[4]), Decimal(Value4));
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::WebRequestRunner);
QORVAX_DESCRIBE_CLASS(Game::SendRoutine);
QORVAX_DESCRIBE_CLASS(Game::EightValueRequest);
QORVAX_DESCRIBE_CLASS(Game::FourValueRequest);
