#include "Managed/Game/Data/WebAccount.h"

#include "Kits/Qorvax/Format.h"
#include "Kits/Qorvax/Text.h"
#include "Managed/Game/Data/GameSettings.h"
#include "Managed/Game/Data/TextDataParser.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/WebForm.h"

namespace Game
{
namespace
{
void LogAnswerProblem(const char* request, const std::string& problem)
{
    TovraEngine::Debug::LogError(qorvax::StringNew(std::string("Web service: the ") + request +
                                                   " answer is ignored: " + problem));
}
} // namespace

qorvax::Object* WebAnswer::Parse(qorvax::String* text, std::string& problem)
{
    try
    {
        return TextDataParser::DeserializeOrNull(text);
    }
    catch (const qorvax::ManagedException&)
    {
        problem = "its text is damaged";
        return nullptr;
    }
}

qorvax::String* WebAnswer::UserIdOf(qorvax::String* text, std::string& problem)
{
    qorvax::Object* answer = Parse(text, problem);
    if (!problem.empty())
        return nullptr;
    auto* map = answer != nullptr && answer->GetClass() == qorvax::ClassOf<StoredValueMap>()
                    ? static_cast<StoredValueMap*>(answer)
                    : nullptr;
    if (map == nullptr)
    {
        problem = "it is no object";
        return nullptr;
    }
    qorvax::String* key = qorvax::StringLiteral(Literals::kWebUserIdKey);
    qorvax::Object* id = map->ContainsKey(key) ? map->get_Item(key) : nullptr;
    qorvax::String* uid = id != nullptr && id->GetClass() != qorvax::ClassOf<bool>() ? TextOf(id) : nullptr;
    if (uid == nullptr)
        problem = "it has no user id";
    return uid;
}

qorvax::String* WebAnswer::TextOf(qorvax::Object* value)
{
    if (value == nullptr)
        return nullptr;
    qorvax::Class* klass = value->GetClass();
    if (klass == qorvax::ClassOf<qorvax::String>())
        return static_cast<qorvax::String*>(value);
    if (klass == qorvax::ClassOf<int64_t>())
        return qorvax::StringNew(qorvax::FormatInt64(qorvax::UnboxValue<int64_t>(value)));
    if (klass == qorvax::ClassOf<double>())
        return qorvax::StringNew(qorvax::FormatDouble(qorvax::UnboxValue<double>(value)));
    if (klass == qorvax::ClassOf<bool>())
        return qorvax::StringLiteral(qorvax::UnboxValue<bool>(value) ? "True" : "False");
    return nullptr;
}

qorvax::String* WebAccount::get_Url()
{
    if (s_Url == nullptr)
        s_Url = GameSettings::Get(Literals::kSettingLoginUrl);
    return s_Url;
}

void WebAccount::Login(qorvax::String* first, qorvax::String* second)
{
    if (LoginBusy || get_Url()->GetLength() == 0)
        return;
    auto* form = qorvax::New<TovraEngine::WebForm>();
    form->AddField(qorvax::StringLiteral(Literals::kFormLoginKeys[0]), first);
    form->AddField(qorvax::StringLiteral(Literals::kFormLoginKeys[1]), first);
    form->AddField(qorvax::StringLiteral(Literals::kFormLoginKeys[2]), second);
    LoginBusy = true;
    auto* routine = qorvax::New<LoginRoutine>();
    routine->owner = this;
    routine->request = qorvax::New<TovraEngine::WWW>(get_Url(), form);
    StartCoroutine_Auto(routine);
}

int32_t WebAccount::GetInt(StoredValueMap* answer, qorvax::String* key)
{
    if (answer == nullptr)
        qorvax::RaiseNullReference("Object reference not set to an instance of an object");
    if (!answer->ContainsKey(key))
        return 0;
    qorvax::String* text = WebAnswer::TextOf(answer->get_Item(key));
    return qorvax::Int32Parse(text != nullptr ? text : qorvax::StringLiteral(""));
}

bool WebAccount::GetBool(StoredValueMap* answer, qorvax::String* key)
{
    return GetInt(answer, key) != 0;
}

void WebAccount::TakeLoginAnswer(TovraEngine::WWW* request)
{
    LoginBusy = false;
    if (request->get_error() != nullptr)
        return;
    std::string problem;
    qorvax::String* uid = WebAnswer::UserIdOf(request->get_text(), problem);
    if (uid != nullptr)
        Uid = uid;
    else if (!problem.empty())
        LogAnswerProblem("login", problem);
}

bool WebRoutine::MoveNext()
{
    switch (state)
    {
    case 0:
        current = request;
        state = 1;
        return true;
    case 1:
        state = -1;
        current = nullptr;
        Finished();
        request->Dispose();
        return false;
    default:
        return false;
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::WebAnswer);
QORVAX_DESCRIBE_CLASS(Game::WebAccount);
QORVAX_DESCRIBE_CLASS(Game::WebRoutine);
QORVAX_DESCRIBE_CLASS(Game::LoginRoutine);
