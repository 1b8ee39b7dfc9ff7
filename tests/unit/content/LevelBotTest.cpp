// Every shipped level must be winnable: the level bot plays each one a few
// times on the real match engine (fixed seeds, so the run is repeatable) and
// the test fails for a level it never wins.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "ContentFiles.h"
#include "tools/levelbot/LevelBot.h"

using namespace content_test;

TEST(ContentLevelBot, EveryShippedLevelCanBeWon) {
    rapidjson::Document doc;
    const std::string text = readFile(resPath("levels.json"));
    doc.Parse(text.c_str(), text.size());
    ASSERT_TRUE(doc.IsObject() && doc.HasMember("levels") && doc["levels"].IsArray());
    levelbot::initMatch(GUMMYRACE_SOURCE_RES_DIR);
    levelbot::Bot bot(1);
    const auto& levels = doc["levels"];
    for (rapidjson::SizeType i = 0; i < levels.Size(); ++i) {
        const auto report = bot.run(levels[i].GetString(), int(i), 12, 1000003u + i);
        EXPECT_EQ(report.plays, 12) << "level " << i + 1 << " does not load";
        EXPECT_GT(report.wins, 0) << "level " << i + 1 << " was never won in " << report.plays << " plays";
    }
}
