#include "Kits/GameKit/LocalPlayerFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Kits/UIKit/NSUserDefaults.h"
#include "Kits/UIKit/PropertyList.h"
#include "Kits/UIKit/SystemLog.h"

namespace gamekit
{
const char* const kLocalPlayerFile = "Library/GameKit/LocalPlayer.plist";

namespace
{
using uikit::As;
using uikit::id;

constexpr double kSecondsFrom1970To2001 = 978307200;

// A dictionary's entries read with their types checked; the first problem is kept.
class Fields
{
public:
    Fields(const uikit::NSDictionary& dict, std::string where, std::string* error)
        : m_Dict(dict), m_Where(std::move(where)), m_Error(error)
    {
    }
    bool Failed() const { return !m_Error->empty(); }

    std::string Text(const char* key, bool required)
    {
        const id value = m_Dict.objectForKey(key);
        if (auto* text = As<uikit::NSString>(value)) return text->UTF8String();
        if (value != nullptr || required) Fail(key, "text");
        return {};
    }
    bool Flag(const char* key)
    {
        const id value = m_Dict.objectForKey(key);
        auto* number = As<uikit::NSNumber>(value);
        if (number != nullptr && number->IsBoolean()) return number->boolValue();
        if (value != nullptr) Fail(key, "true or false");
        return false;
    }
    int64_t Integer(const char* key, bool required)
    {
        const id value = m_Dict.objectForKey(key);
        auto* number = As<uikit::NSNumber>(value);
        if (number != nullptr && !number->IsBoolean() && !number->IsFloating())
            return number->longLongValue();
        if (value != nullptr || required) Fail(key, "an integer");
        return 0;
    }
    double Real(const char* key)
    {
        const id value = m_Dict.objectForKey(key);
        auto* number = As<uikit::NSNumber>(value);
        if (number != nullptr && !number->IsBoolean() && std::isfinite(number->doubleValue()))
            return number->doubleValue();
        if (value != nullptr) Fail(key, "a number");
        return 0;
    }
    // Seconds since 1970; 0 when absent.
    double Date(const char* key)
    {
        const id value = m_Dict.objectForKey(key);
        if (auto* date = As<uikit::NSDate>(value))
            return date->timeIntervalSinceReferenceDate() + kSecondsFrom1970To2001;
        if (value != nullptr) Fail(key, "a date");
        return 0;
    }
    std::vector<uint8_t> Data(const char* key)
    {
        const id value = m_Dict.objectForKey(key);
        if (auto* data = As<uikit::NSData>(value)) return data->Bytes();
        if (value != nullptr) Fail(key, "data");
        return {};
    }
    // The dictionaries of an array entry; empty when absent.
    std::vector<const uikit::NSDictionary*> Dictionaries(const char* key)
    {
        std::vector<const uikit::NSDictionary*> items;
        const id value = m_Dict.objectForKey(key);
        if (value == nullptr) return items;
        auto* array = As<uikit::NSArray>(value);
        if (array == nullptr)
        {
            Fail(key, "an array");
            return items;
        }
        for (const id& item : array->Items())
        {
            auto* dict = As<uikit::NSDictionary>(item);
            if (dict == nullptr)
            {
                Fail(key, "an array of dictionaries");
                return {};
            }
            items.push_back(dict);
        }
        return items;
    }
    void Fail(const std::string& key, const char* expected)
    {
        if (m_Error->empty()) *m_Error = m_Where + "'" + key + "' is not " + expected;
    }

private:
    const uikit::NSDictionary& m_Dict;
    std::string m_Where;
    std::string* m_Error;
};

id Text(const std::string& text)
{
    return std::make_shared<uikit::NSString>(text);
}

id Date(double secondsSince1970)
{
    return uikit::NSDate::dateWithTimeIntervalSinceReferenceDate(secondsSince1970 - kSecondsFrom1970To2001);
}

id Array(std::vector<id> items)
{
    return std::make_shared<uikit::NSArray>(std::move(items));
}

id Dict(uikit::NSDictionary::Entries entries)
{
    return std::make_shared<uikit::NSDictionary>(std::move(entries));
}

std::string ReadFile(const std::string& path, bool* exists)
{
    std::ifstream in(path, std::ios::binary);
    *exists = bool(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

bool ReadLocalPlayer(const std::string& text, GameCenterService& service, std::string* error)
{
    std::string problem;
    const id root = uikit::ReadPropertyList(text.data(), text.size(), &problem);
    auto* dict = As<uikit::NSDictionary>(root);
    if (dict == nullptr)
    {
        *error = problem.empty() ? "the file holds no dictionary" : problem;
        return false;
    }
    Fields fields(*dict, "", &problem);
    PlayerRecord local{fields.Text("identifier", true), fields.Text("name", true), fields.Data("photo")};
    const bool underage = fields.Flag("underage");
    if (!fields.Failed() && local.playerID.empty()) fields.Fail("identifier", "a non-empty identifier");

    struct OtherPlayer
    {
        PlayerRecord record;
        bool isFriend;
    };
    std::vector<OtherPlayer> players;
    for (const uikit::NSDictionary* item : fields.Dictionaries("players"))
    {
        Fields player(*item, "a player's ", &problem);
        players.push_back(
            {{player.Text("identifier", true), player.Text("name", false), player.Data("photo")},
             player.Flag("friend")});
    }
    std::vector<LeaderboardRecord> boards;
    for (const uikit::NSDictionary* item : fields.Dictionaries("leaderboards"))
    {
        Fields board(*item, "a leaderboard's ", &problem);
        LeaderboardRecord record{board.Text("identifier", true), board.Text("title", false), {}};
        for (const uikit::NSDictionary* scoreItem : board.Dictionaries("scores"))
        {
            Fields score(*scoreItem, "a score's ", &problem);
            record.scores.push_back(
                {score.Text("player", true), score.Integer("value", true), score.Date("date")});
        }
        boards.push_back(std::move(record));
    }
    std::vector<AchievementRecord> achievements;
    for (const uikit::NSDictionary* item : fields.Dictionaries("achievements"))
    {
        Fields achievement(*item, "an achievement's ", &problem);
        AchievementRecord record;
        record.identifier = achievement.Text("identifier", true);
        record.title = achievement.Text("title", false);
        record.achievedDescription = achievement.Text("achieved", false);
        record.unachievedDescription = achievement.Text("unachieved", false);
        record.hidden = achievement.Flag("hidden");
        const int64_t points = achievement.Integer("points", false);
        if (points < 0 || points > INT32_MAX) achievement.Fail("points", "a count of points");
        record.maximumPoints = int32_t(points);
        record.image = achievement.Data("image");
        record.percentComplete = achievement.Real("percent");
        if (!(record.percentComplete >= 0 && record.percentComplete <= 100))
            achievement.Fail("percent", "a percentage");
        record.lastReportedDate = achievement.Date("reported");
        achievements.push_back(std::move(record));
    }
    if (!problem.empty())
    {
        *error = problem;
        return false;
    }
    service.SetLocalPlayer(std::move(local));
    service.SetUnderage(underage);
    for (OtherPlayer& player : players)
        service.AddPlayer(std::move(player.record), player.isFriend);
    for (LeaderboardRecord& board : boards)
        service.AddLeaderboard(std::move(board));
    for (AchievementRecord& achievement : achievements)
        service.AddAchievement(std::move(achievement));
    return true;
}

std::string WriteLocalPlayer(const GameCenterService& service)
{
    const PlayerRecord local = service.LocalPlayer();
    uikit::NSDictionary::Entries root = {{"name", Text(local.alias)},
                                         {"identifier", Text(local.playerID)},
                                         {"underage", uikit::NSNumber::WithBool(service.IsUnderage())}};
    if (!local.photo.empty()) root["photo"] = std::make_shared<uikit::NSData>(local.photo);
    const std::vector<std::string> friends = service.FriendIDs();
    std::vector<id> players;
    for (const PlayerRecord& player : service.Players())
    {
        uikit::NSDictionary::Entries entry = {
            {"identifier", Text(player.playerID)},
            {"name", Text(player.alias)},
            {"friend", uikit::NSNumber::WithBool(std::find(friends.begin(), friends.end(), player.playerID) !=
                                                 friends.end())}};
        if (!player.photo.empty()) entry["photo"] = std::make_shared<uikit::NSData>(player.photo);
        players.push_back(Dict(std::move(entry)));
    }
    root["players"] = Array(std::move(players));
    std::vector<id> boards;
    for (const LeaderboardRecord& board : service.Leaderboards())
    {
        std::vector<id> scores;
        for (const ScoreRecord& score : board.scores)
            scores.push_back(Dict({{"player", Text(score.playerID)},
                                   {"value", uikit::NSNumber::WithLongLong(score.value)},
                                   {"date", Date(score.date)}}));
        boards.push_back(Dict({{"identifier", Text(board.identifier)},
                               {"title", Text(board.title)},
                               {"scores", Array(std::move(scores))}}));
    }
    root["leaderboards"] = Array(std::move(boards));
    std::vector<id> achievements;
    for (const AchievementRecord& achievement : service.Achievements())
    {
        uikit::NSDictionary::Entries entry = {
            {"identifier", Text(achievement.identifier)},
            {"title", Text(achievement.title)},
            {"achieved", Text(achievement.achievedDescription)},
            {"unachieved", Text(achievement.unachievedDescription)},
            {"hidden", uikit::NSNumber::WithBool(achievement.hidden)},
            {"points", uikit::NSNumber::WithLongLong(achievement.maximumPoints)},
            {"percent", uikit::NSNumber::WithDouble(achievement.percentComplete)}};
        if (!achievement.image.empty()) entry["image"] = std::make_shared<uikit::NSData>(achievement.image);
        if (achievement.lastReportedDate != 0) entry["reported"] = Date(achievement.lastReportedDate);
        achievements.push_back(Dict(std::move(entry)));
    }
    root["achievements"] = Array(std::move(achievements));
    return uikit::WritePropertyList(Dict(std::move(root)));
}

std::shared_ptr<GameCenterService> MakeLocalPlayerService(const std::string& path)
{
    GameCenterService::Options options;
    options.sheetsCloseThemselves = true;
    auto service = std::make_shared<GameCenterService>(options);
    bool exists = false;
    const std::string text = ReadFile(path, &exists);
    std::string error;
    if (!exists || !ReadLocalPlayer(text, *service, &error))
    {
        if (exists)
        {
            // Set aside, never overwritten: the next save starts a new file beside it.
            const std::string aside = path + ".damaged";
            const bool moved = std::rename(path.c_str(), aside.c_str()) == 0;
            uikit::NSLog("the local player %s is damaged (%s); %s, starting anew", path.c_str(),
                         error.c_str(), moved ? ("kept as " + aside).c_str() : "left in place");
        }
        service->SetLocalPlayer({"G:1", "Player", {}});
    }
    std::weak_ptr<GameCenterService> weak = service;
    service->SetChangeListener(
        [weak, path]
        {
            const std::shared_ptr<GameCenterService> owner = weak.lock();
            if (owner != nullptr && !uikit::WriteFileReplacing(path, WriteLocalPlayer(*owner)))
                uikit::NSLog("the local player could not be saved to %s", path.c_str());
        });
    return service;
}
} // namespace gamekit
