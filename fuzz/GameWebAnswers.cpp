// The web service's answers over arbitrary text: the login's user id or the reason there is none,
// and the answer's integers, never a crash. An id it finds is the text form of an entry of an object.
#include <cstdlib>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/WebAccount.h"
#include "Managed/Game/GameLiterals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!qorvax::IsInitialized())
        qorvax::Initialize("Fuzz");
    qorvax::String* text = qorvax::StringNew(std::string(reinterpret_cast<const char*>(data), size));
    std::string problem;
    qorvax::String* uid = Game::WebAnswer::UserIdOf(text, problem);
    if ((uid == nullptr) == problem.empty())
        std::abort();
    std::string parseProblem;
    qorvax::Object* answer = Game::WebAnswer::Parse(text, parseProblem);
    if (answer != nullptr && answer->GetClass() == qorvax::ClassOf<Game::StoredValueMap>())
    {
        try
        {
            Game::WebAccount::GetBool(static_cast<Game::StoredValueMap*>(answer),
                                      qorvax::StringLiteral(Game::Literals::kWebUserIdKey));
        }
        catch (const qorvax::ManagedException&)
        {
        }
    }
    qorvax::SafePoint();
    return 0;
}
