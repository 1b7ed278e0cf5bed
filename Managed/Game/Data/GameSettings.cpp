#include "Managed/Game/Data/GameSettings.h"

#include <string>
#include <string_view>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
qorvax::String* GameSettings::Get(const char* key)
{
    TovraEngine::TextAsset* asset = ResourceUtil::LoadTextAsset(qorvax::StringLiteral(Literals::kSettingsAsset));
    if (asset == nullptr)
    {
        TovraEngine::Debug::LogError(qorvax::StringNew(std::string("GameSettings: the settings text asset '") +
                                                       Literals::kSettingsAsset + "' is missing"));
        return qorvax::StringLiteral("");
    }
    qorvax::String* value = Find(asset->get_text(), key);
    return value != nullptr ? value : qorvax::StringLiteral("");
}

qorvax::String* GameSettings::Find(qorvax::String* text, const char* key)
{
    if (text == nullptr)
        return nullptr;
    const std::string all = qorvax::StringToUTF8(text);
    const std::string_view wanted(key);
    size_t start = 0;
    while (start < all.size())
    {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        std::string_view line(all.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos && line.substr(0, equals) == wanted)
            return qorvax::StringNew(std::string(line.substr(equals + 1)));
        start = end + 1;
    }
    return nullptr;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::GameSettings);
