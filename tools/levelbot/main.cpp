// gummyrace_levelbot: plays every level of a level file many times on the
// real match engine and reports, per level, the win rate, the mean stars and
// the mean number of chains used.
//
//   gummyrace_levelbot [--levels res/levels.json] [--plays 20] [--seed 1]
//                      [--only N] [--csv out.csv] [--markdown out.md]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "tools/levelbot/LevelBot.h"

namespace {

bool readLevels(const std::string& path, std::vector<std::string>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(ss.str().c_str());
    if (!doc.IsObject() || !doc.HasMember("levels") || !doc["levels"].IsArray()) return false;
    for (const auto& v : doc["levels"].GetArray()) out.push_back(v.IsString() ? v.GetString() : "");
    return true;
}

void progress(int done, int total) {
    const int width = 40;
    const int filled = total ? done * width / total : width;
    std::fprintf(stderr, "\r[%.*s%*s] %d/%d", filled, "########################################",
                 width - filled, "", done, total);
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

const char* kindName(int t) {
    switch (t) {
        case 0: return "blocks";
        case 1: return "mud";
        case 2: return "avatars";
        case 3: return "colour";
        case 4: return "score";
        default: return "?";
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string levelsPath = std::string(GUMMYRACE_SOURCE_RES_DIR) + "/levels.json";
    std::string csvPath, mdPath;
    int plays = 20, only = -1;
    unsigned seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--levels") levelsPath = next();
        else if (a == "--plays") plays = std::atoi(next().c_str());
        else if (a == "--seed") seed = unsigned(std::strtoul(next().c_str(), nullptr, 10));
        else if (a == "--only") only = std::atoi(next().c_str()) - 1;
        else if (a == "--csv") csvPath = next();
        else if (a == "--markdown") mdPath = next();
        else {
            std::fprintf(stderr, "usage: %s [--levels file] [--plays n] [--seed n] [--only level] "
                                 "[--csv file] [--markdown file]\n", argv[0]);
            return 2;
        }
    }
    std::vector<std::string> levels;
    if (!readLevels(levelsPath, levels)) {
        std::fprintf(stderr, "cannot read levels from %s\n", levelsPath.c_str());
        return 2;
    }
    levelbot::initMatch(GUMMYRACE_SOURCE_RES_DIR);
    levelbot::Bot bot(seed);
    std::vector<levelbot::LevelReport> reports(levels.size());
    std::vector<Level> parsed(levels.size());
    int total = 0, done = 0;
    for (size_t i = 0; i < levels.size(); ++i)
        if (only < 0 || int(i) == only) ++total;
    progress(0, total);
    int unwinnable = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        parsed[i].initWithString(levels[i]);
        if (only >= 0 && int(i) != only) continue;
        reports[i] = bot.run(levels[i], int(i), plays, seed * 1000003u + unsigned(i));
        if (reports[i].wins == 0) ++unwinnable;
        progress(++done, total);
    }
    std::ostringstream csv, md;
    csv << "level,kind,limit,timed,plays,win_rate,mean_stars,mean_moves\n";
    md << "| Level | Goal | Limit | Win rate | Mean stars | Mean chains |\n|---|---|---|---|---|---|\n";
    for (size_t i = 0; i < levels.size(); ++i) {
        if (only >= 0 && int(i) != only) continue;
        const auto& r = reports[i];
        const auto& lv = parsed[i];
        char line[256];
        std::snprintf(line, sizeof line, "%zu,%s,%d,%d,%d,%.3f,%.2f,%.1f\n", i + 1, kindName(lv.targetType), lv.limit,
                      lv.isTimeMode ? 1 : 0, r.plays, r.winRate(), r.meanStars, r.meanMoves);
        csv << line;
        std::snprintf(line, sizeof line, "| %zu | %s | %d%s | %.0f %% | %.2f | %.1f |\n", i + 1,
                      kindName(lv.targetType), lv.limit, lv.isTimeMode ? " s" : " moves", 100 * r.winRate(),
                      r.meanStars, r.meanMoves);
        md << line;
    }
    std::fputs(csv.str().c_str(), stdout);
    if (!csvPath.empty()) std::ofstream(csvPath) << csv.str();
    if (!mdPath.empty()) std::ofstream(mdPath) << md.str();
    if (unwinnable) std::fprintf(stderr, "%d level(s) never won\n", unwinnable);
    GameLevel::getInstance()->finish();
    return unwinnable ? 1 : 0;
}
