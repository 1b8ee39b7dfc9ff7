// gummyrace_levelbot: plays every level of a level file many times on the
// real match engine and reports, per level, the win rate, the mean stars and
// mean number of chains used and the share of the limit spent, with a
// progress bar on the terminal; optionally as CSV, as a Markdown report and as
// a PNG plot across the levels. Exits with 1 when a level is never won.
//
//   gummyrace_levelbot [--levels res/levels.json] [--plays 20] [--seed 1]
//                      [--only N] [--csv out.csv] [--markdown out.md] [--plot out.png]
//                      [--think 1.2]   (seconds per chain on timed levels)
//                      [--stepping events|frames] [--plays-csv out.csv]
//
// Stepping by events (the default) moves the match from one moment its rules
// change something to the next; stepping frames runs every 1/60 s frame, as
// the game does. Both play by the same rules; a fixed seed gives the same
// plays within each, and the two agree up to when within a frame each thing
// happens. The time taken and the plays per second go to standard error.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Json.h"
#include "tools/levelbot/DifficultyPlot.h"
#include "tools/levelbot/LevelBot.h"

namespace {

bool readLevels(const std::string& path, std::vector<std::string>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  rapidjson::Document doc;
  if (!Json::parse(doc, ss.str()) || !doc.IsObject() || !doc.HasMember("levels") || !doc["levels"].IsArray())
    return false;
  for (const auto& v : doc["levels"].GetArray()) out.push_back(v.IsString() ? v.GetString() : "");
  return true;
}

// A bar redrawn in place on a terminal; plain lines every ten levels in a log.
void progress(int done, int total) {
  static const bool terminal = isatty(fileno(stderr)) != 0;
  if (!terminal) {
    if (done > 0 && (done % 10 == 0 || done == total)) std::fprintf(stderr, "%d/%d levels played\n", done, total);
    return;
  }
  const int width = 40;
  const int filled = total ? done * width / total : width;
  std::fprintf(stderr, "\r[%.*s%*s] %d/%d", filled, "########################################", width - filled, "",
               done, total);
  if (done == total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

const char* kindName(int t) {
  switch (t) {
    case 0:
      return "blocks";
    case 1:
      return "mud";
    case 2:
      return "avatars";
    case 3:
      return "colour";
    case 4:
      return "score";
    default:
      return "?";
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string levelsPath = std::string(GUMMYRACE_SOURCE_RES_DIR) + "/levels.json";
  std::string csvPath, mdPath, plotPath, playsPath;
  int plays = 20, only = -1;
  unsigned seed = 1;
  float think = 1.2f;
  MatchDriver::Stepping stepping = MatchDriver::Stepping::Events;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--levels")
      levelsPath = next();
    else if (a == "--plays")
      plays = std::atoi(next().c_str());
    else if (a == "--seed")
      seed = unsigned(std::strtoul(next().c_str(), nullptr, 10));
    else if (a == "--only")
      only = std::atoi(next().c_str()) - 1;
    else if (a == "--csv")
      csvPath = next();
    else if (a == "--markdown")
      mdPath = next();
    else if (a == "--plot")
      plotPath = next();
    else if (a == "--plays-csv")
      playsPath = next();
    else if (a == "--think")
      think = float(std::atof(next().c_str()));
    else if (a == "--stepping") {
      const std::string v = next();
      if (v == "events")
        stepping = MatchDriver::Stepping::Events;
      else if (v == "frames")
        stepping = MatchDriver::Stepping::Frames;
      else {
        std::fprintf(stderr, "--stepping takes events or frames, not '%s'\n", v.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr,
                   "usage: %s [--levels file] [--plays n] [--seed n] [--only level] "
                   "[--csv file] [--markdown file] [--plot file] [--think seconds] "
                   "[--stepping events|frames] [--plays-csv file]\n",
                   argv[0]);
      return 2;
    }
  }
  std::vector<std::string> levels;
  if (!readLevels(levelsPath, levels)) {
    std::fprintf(stderr, "cannot read levels from %s\n", levelsPath.c_str());
    return 2;
  }
  levelbot::initMatch(GUMMYRACE_SOURCE_RES_DIR);
  levelbot::Bot bot(seed, think, stepping);
  std::vector<levelbot::LevelReport> reports(levels.size());
  std::vector<Level> parsed(levels.size());
  int total = 0, done = 0;
  for (size_t i = 0; i < levels.size(); ++i)
    if (only < 0 || int(i) == only) ++total;
  progress(0, total);
  int unwinnable = 0;
  long playsMade = 0, steps = 0;
  // One line per play, for comparing runs play by play.
  std::ostringstream playsCsv;
  playsCsv << "level,play,won,stars,moves,score,limit_used\n";
  std::vector<levelbot::PlayResult> each;
  const std::clock_t cpuStart = std::clock();
  const auto wallStart = std::chrono::steady_clock::now();
  for (size_t i = 0; i < levels.size(); ++i) {
    parsed[i].initWithString(levels[i]);
    if (only >= 0 && int(i) != only) continue;
    each.clear();
    reports[i] = bot.run(levels[i], int(i), plays, seed * 1000003u + unsigned(i), &each);
    for (size_t k = 0; k < each.size(); ++k)
      playsCsv << i + 1 << ',' << k + 1 << ',' << (each[k].won ? 1 : 0) << ',' << each[k].stars << ',' << each[k].moves
               << ',' << each[k].score << ',' << each[k].limitUsed << '\n';
    if (reports[i].wins == 0) ++unwinnable;
    playsMade += reports[i].plays;
    steps += reports[i].steps;
    progress(++done, total);
  }
  const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::fprintf(stderr, "%ld plays in %.2f s of CPU (%.2f s wall): %.0f plays/s, %.0f match steps a play\n", playsMade,
               cpu, wall, cpu > 0 ? double(playsMade) / cpu : 0.0, playsMade ? double(steps) / double(playsMade) : 0.0);
  std::ostringstream csv, md;
  std::vector<levelbot::PlotRow> plot;
  csv << "level,kind,limit,timed,plays,win_rate,mean_stars,mean_moves,limit_used,mean_win_score,min_win_score\n";
  const auto baseName = [](const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
  };
  md << "# Level bot report\n\n"
     << "`gummyrace_levelbot --plays " << plays << " --seed " << seed << " --think " << think
     << "` played every level of\n`" << baseName(levelsPath) << "` " << plays
     << " times headless on the match engine. Its policy is greedy: of the walks through\n"
        "same-coloured neighbours from every cell it draws the one with the highest value for the level's\n"
        "goal (length, a bonus for chains of five or more, and the goal's own need: its colour, mud under\n"
        "the chain, blocks beside it, cells under an avatar). On timed levels it waits "
     << think
     << " s of match\ntime before each chain, about what a person takes.\n\n"
        "*Limit spent* is the share of the moves or seconds used when the goal was first met (a score level\n"
        "plays on after that, up to three stars), losses counting as all of it: the clearest measure of\n"
        "how hard a level is. The bot sees the whole board and always finds long chains, so it wins far\n"
        "more often than a person; read its figures as relative difficulty. Stars follow from the score,\n"
        "to which the moves left at the end add their bonuses.\n\n";
  if (!plotPath.empty()) md << "![difficulty](" << baseName(plotPath) << ")\n\n";
  md << "| Level | Goal | Limit | Win rate | Mean stars | Mean chains | Limit spent |\n"
        "|---|---|---|---|---|---|---|\n";
  for (size_t i = 0; i < levels.size(); ++i) {
    if (only >= 0 && int(i) != only) continue;
    const auto& r = reports[i];
    const auto& lv = parsed[i];
    char line[256];
    std::snprintf(line, sizeof line, "%zu,%s,%d,%d,%d,%.3f,%.2f,%.1f,%.3f,%.0f,%d\n", i + 1, kindName(lv.targetType),
                  lv.limit, lv.isTimeMode ? 1 : 0, r.plays, r.winRate(), r.meanStars, r.meanMoves, r.meanLimitUsed,
                  r.meanWinScore, r.minWinScore);
    csv << line;
    std::snprintf(line, sizeof line, "| %zu | %s | %d%s | %.0f %% | %.2f | %.1f | %.0f %% |\n", i + 1,
                  kindName(lv.targetType), lv.limit, lv.isTimeMode ? " s" : " moves", 100 * r.winRate(), r.meanStars,
                  r.meanMoves, 100 * r.meanLimitUsed);
    md << line;
    plot.push_back({int(i) + 1, kindName(lv.targetType), r.winRate(), r.meanStars, r.meanLimitUsed});
  }
  md << "\n" << total << " levels, " << unwinnable << " never won.\n";
  std::fputs(csv.str().c_str(), stdout);
  if (!csvPath.empty()) std::ofstream(csvPath) << csv.str();
  if (!mdPath.empty()) std::ofstream(mdPath) << md.str();
  if (!playsPath.empty()) std::ofstream(playsPath) << playsCsv.str();
  if (!plotPath.empty() &&
      !levelbot::writeDifficultyPlot(plot, std::string(GUMMYRACE_SOURCE_RES_DIR) + "/fonts/Arial.ttf", plotPath)) {
    std::fprintf(stderr, "cannot write the plot %s\n", plotPath.c_str());
    return 2;
  }
  if (unwinnable) std::fprintf(stderr, "%d level(s) never won\n", unwinnable);
  GameLevel::getInstance()->finish();
  return unwinnable ? 1 : 0;
}
