// Checks the shipped catalogues (levels, props, tasks, texts) against what the
// game reads from them, so a bad edit or a bad generator run fails here rather
// than as a silent empty shop or an unplayable level.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <array>
#include <set>
#include <sstream>

#include "ContentFiles.h"

using namespace content_test;

namespace {

// A file that cannot be read gives empty text, which RapidJSON reports as a parse error with a
// null document. Callers therefore test HasParseError() or IsObject() before they touch a member.
rapidjson::Document parseJson(const std::string& relative) {
  rapidjson::Document doc;
  const std::string text = readFile(resPath(relative));
  doc.Parse(text.c_str(), text.size());
  return doc;
}

// Empty pieces are kept, so a field's index never shifts: "a--b" gives "a", "", "b". Even an empty
// string yields one empty part, which is why p[0] can be read without a size check.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

// Text that does not start with a number becomes 0, so the checks for a value above zero also
// reject words.
int toInt(const std::string& s) { return std::atoi(s.c_str()); }

// One level string broken into the fields the match reads.
struct ParsedLevel {
  // Two characters per cell, first the cell digit and then the jelly digit, so 64 cells take 128
  // characters.
  std::string layout;
  // The target starts at -1, which is none of the known kinds 0 to 4, so a level string that is
  // too short cannot pass for one with a block target.
  int target = -1, amount = 0, colour = 0, star1 = 0, star2 = 0, star3 = 0, limit = 0;
  // One character per column. This default, with the eight columns open, stays in force when the
  // level string omits the part or leaves it empty.
  std::string avatars = "11111111";
  std::string colours = "111111";
  bool timed = false;
  // Cells are stored column by column: x=2, y=4 is cell 20, so its cell digit is at index 40 and
  // its jelly digit at 41. Neither accessor checks bounds, so the layout must be known to hold 128
  // characters first.
  int cell(int x, int y) const { return layout[2 * (x * 8 + y)] - '0'; }
  int jelly(int x, int y) const { return layout[2 * (x * 8 + y) + 1] - '0'; }
  // A type past the end of the string counts as enabled: with "11111", type 6 is on. Types start
  // at 1, because type 0 would index before the string.
  bool colourOn(int type) const {  // JellyType 1..6
    return type - 1 >= int(colours.size()) || colours[type - 1] == '1';
  }
};

// Fields are taken by position. After the layout, "-4-100-0-1-2-3-20" gives target 4, amount 100,
// colour 0, stars 1, 2 and 3, and limit 20. With fewer than eight parts only the layout is set and
// the other fields keep their defaults.
ParsedLevel parseLevel(const std::string& s) {
  const auto p = split(s, '-');
  ParsedLevel lv;
  lv.layout = p[0];
  if (p.size() < 8) return lv;
  lv.target = toInt(p[1]);
  lv.amount = toInt(p[2]);
  lv.colour = toInt(p[3]);
  lv.star1 = toInt(p[4]);
  lv.star2 = toInt(p[5]);
  lv.star3 = toInt(p[6]);
  lv.limit = toInt(p[7]);
  // Parts from the ninth on are optional, and an empty one keeps the default. A string ending in
  // "-20--111011" leaves the columns open and still switches off colour type 4.
  if (p.size() > 8 && !p[8].empty()) lv.avatars = p[8];
  if (p.size() > 9 && !p[9].empty()) lv.colours = p[9];
  if (p.size() > 11) lv.timed = !p[11].empty() && p[11][0] == '1';
  return lv;
}

// Problems of one level that would make it unloadable or unwinnable.
std::vector<std::string> levelProblems(const std::string& s) {
  // Malformed shapes return at once, because the later checks index into the layout and the parts.
  // Past that point problems are collected, so one run shows everything wrong with the level.
  std::vector<std::string> problems;
  const auto parts = split(s, '-');
  if (parts.size() < 8) return {"fewer than eight parts"};
  const ParsedLevel lv = parseLevel(s);
  // This has to come before the loop below, since cell() and jelly() read up to index 127.
  if (lv.layout.size() != 128) return {"layout is not 128 characters"};
  int blocks = 0, mud = 0;
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      const int c = lv.cell(x, y), j = lv.jelly(x, y);
      // The digits come from subtracting '0', so other characters land outside the ranges as well:
      // 'A' becomes 17 and a space becomes -16.
      if (c < 0 || c > 8 || j < 0 || j > 6) problems.push_back("bad layout digit");
      // These two counts are used further down: values 2 and 3 satisfy target 0, values 5 and 6
      // satisfy target 1.
      if (c == 2 || c == 3) ++blocks;
      if (c == 5 || c == 6) ++mud;
    }
  }
  bool anyColour = false;
  // Type 6 is left out because it stands for avatars here, so a level with only that one enabled
  // has nothing to chain.
  for (int t = 1; t <= 5; ++t) anyColour = anyColour || lv.colourOn(t);
  if (!anyColour) problems.push_back("no playable colour");
  if (lv.limit <= 0) problems.push_back("no moves or seconds");
  // The thresholds must rise strictly from above zero: 1, 2, 3 passes, while 0, 2, 3 and 2, 2, 3
  // do not.
  if (!(0 < lv.star1 && lv.star1 < lv.star2 && lv.star2 < lv.star3)) problems.push_back("stars do not rise");
  switch (lv.target) {
    case 0:
      if (blocks == 0) problems.push_back("block target without blocks");
      break;
    case 1:
      if (mud == 0) problems.push_back("mud target without mud");
      break;
    // Three things must hold together: avatars enabled as type 6, a positive amount, and at least
    // one column they can use.
    case 2: {
      if (!lv.colourOn(6)) problems.push_back("push-down without avatars enabled");
      if (lv.amount <= 0) problems.push_back("push-down without an amount");
      bool open = false;
      // Only a '0' closes a column, and columns past the end of the string count as open, so
      // "0000" still leaves columns 4 to 7.
      for (int x = 0; x < 8; ++x) open = open || x >= int(lv.avatars.size()) || lv.avatars[x] != '0';
      if (!open) problems.push_back("no column open to avatars");
      break;
    }
    case 3:
      if (lv.amount <= 0) problems.push_back("colour target without an amount");
      // The level string counts colours from 0 while colourOn() counts types from 1, hence the +
      // 1: colour 0 is type 1. The range test comes first so that a colour outside 0 to 4 is never
      // looked up.
      if (lv.colour < 0 || lv.colour > 4 || !lv.colourOn(lv.colour + 1))
        problems.push_back("colour target of a disabled colour");
      break;
    case 4:
      if (lv.amount <= 0) problems.push_back("score target without an amount");
      break;
    default:
      problems.push_back("unknown target kind");
  }
  return problems;
}

}  // namespace

TEST(ContentLevels, FileHoldsSixtyWellFormedLevels) {
  auto doc = parseJson("levels.json");
  ASSERT_FALSE(doc.HasParseError());
  ASSERT_TRUE(doc.IsObject());
  // HasMember comes first because RapidJSON's operator[] asserts on a member that is not there.
  ASSERT_TRUE(doc.HasMember("version") && doc["version"].IsInt());
  ASSERT_TRUE(doc.HasMember("levels") && doc["levels"].IsArray());
  const auto& levels = doc["levels"];
  // Sixty is the lower bound, so adding levels does not break the test.
  EXPECT_GE(levels.Size(), 60u);
  for (rapidjson::SizeType i = 0; i < levels.Size(); ++i) {
    ASSERT_TRUE(levels[i].IsString()) << "level " << i + 1;
    // ADD_FAILURE does not stop the test, so the problems of all levels appear in one run. Numbers
    // in the messages start at 1, one more than the array index.
    for (const auto& p : levelProblems(levels[i].GetString())) ADD_FAILURE() << "level " << i + 1 << ": " << p;
  }
}

TEST(ContentLevels, CatalogueTeachesEveryKindOfCellTargetAndLimit) {
  auto doc = parseJson("levels.json");
  ASSERT_TRUE(doc.IsObject() && doc["levels"].IsArray());
  // Values are gathered over the whole catalogue and compared as exact sets at the end. A kind
  // that no level uses fails, and so does an unknown one, such as a cell digit 9.
  std::set<int> cells, targets;
  bool timed = false, moves = false, shields = false, closedColumn = false, fewerColours = false;
  for (const auto& v : doc["levels"].GetArray()) {
    const ParsedLevel lv = parseLevel(v.GetString());
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y) cells.insert(lv.cell(x, y));
    targets.insert(lv.target);
    (lv.timed ? timed : moves) = true;
    const auto parts = split(v.GetString(), '-');
    // The eleventh part is not kept by parseLevel, so it is read here from the raw string, as a
    // decimal number. A missing part or a zero does not count as shields.
    shields = shields || (parts.size() > 10 && std::atof(parts[10].c_str()) > 0);
    closedColumn = closedColumn || lv.avatars.find('0') != std::string::npos;
    // Cutting to the first five characters leaves out the avatar switch, so "111110" does not
    // count as a level with fewer colours.
    fewerColours = fewerColours || lv.colours.substr(0, 5).find('0') != std::string::npos;
  }
  EXPECT_EQ(cells, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(targets, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(timed);
  EXPECT_TRUE(moves);
  EXPECT_TRUE(shields);
  EXPECT_TRUE(closedColumn);
  EXPECT_TRUE(fewerColours);
}

// The first level is played with three guided chains. Each chain's cells must
// hold one colour once the earlier guided chains have been cleared and the
// cells above them have fallen, no neighbour may let the chain run longer
// than the length the guide accepts, and no other chain of that colour may
// draw the eye away from the guided one.
TEST(ContentLevels, FirstLevelFitsTheGuidedChains) {
  auto doc = parseJson("levels.json");
  ASSERT_TRUE(doc.IsObject() && doc["levels"].IsArray() && doc["levels"].Size() > 0);
  const ParsedLevel lv = parseLevel(doc["levels"][0].GetString());
  ASSERT_EQ(lv.layout.size(), 128u);

  using Cell = std::pair<int, int>;
  // Cells are (x, y) with y growing downwards, and each chain is written for the board as it
  // stands at that step. In the second chain, (4, 4) and (5, 4) hold the jellies that began at
  // y=3, because the first chain cleared the cells below them.
  const std::vector<std::vector<Cell>> chains = {
      {{2, 4}, {3, 4}, {4, 4}, {5, 4}},
      {{5, 6}, {4, 5}, {4, 4}, {5, 4}, {6, 3}, {6, 2}},
      {{1, 5}, {2, 4}, {1, 3}, {1, 2}, {1, 1}},
  };
  // grid[x][y]: the colour known to be there, 0 when a random new jelly.
  std::array<std::array<int, 8>, 8> grid{};
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      // The fall further down simply closes the gaps in a column, a model that suits a board of
      // plain cells.
      ASSERT_EQ(lv.cell(x, y), 0) << "the guided level has plain cells only";
      grid[x][y] = lv.jelly(x, y);
      ASSERT_GE(grid[x][y], 1) << "every jelly of the guided level is fixed";
      ASSERT_LE(grid[x][y], 5);
    }
  // Each step checks the chain, then its neighbours, then the rest of the board, and only then
  // clears the chain. The next step depends on the grid this one leaves behind.
  for (size_t step = 0; step < chains.size(); ++step) {
    const auto& chain = chains[step];
    const std::set<Cell> inChain(chain.begin(), chain.end());
    const int colour = grid[chain[0].first][chain[0].second];
    for (const auto& c : chain)
      EXPECT_EQ(grid[c.first][c.second], colour) << "step " << step + 1 << " cell " << c.first << "," << c.second;
    for (const auto& c : chain)
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          // The eight surrounding cells count, diagonals included. Cells of the chain itself, the
          // centre among them, are skipped through inChain.
          const int nx = c.first + dx, ny = c.second + dy;
          if (nx < 0 || ny < 0 || nx > 7 || ny > 7 || inChain.count({nx, ny})) continue;
          EXPECT_NE(grid[nx][ny], colour) << "step " << step + 1 << ": " << nx << "," << ny << " extends the chain";
        }
    // No other group of three or more of the guided colour may offer a
    // chain elsewhere on the board.
    std::set<Cell> seen(inChain);
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y) {
        if (grid[x][y] != colour || seen.count({x, y})) continue;
        // A flood fill with its own stack collects the cells of the guided colour connected to
        // this one, diagonals included.
        std::vector<Cell> group, stack{{x, y}};
        seen.insert({x, y});
        while (!stack.empty()) {
          const Cell c = stack.back();
          stack.pop_back();
          group.push_back(c);
          for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
              const Cell n{c.first + dx, c.second + dy};
              if (n.first < 0 || n.second < 0 || n.first > 7 || n.second > 7) continue;
              // A cell is marked as seen when it is pushed, not when it is popped, so it enters
              // the stack once even if several neighbours reach it.
              if (grid[n.first][n.second] == colour && seen.insert(n).second) stack.push_back(n);
            }
        }
        // Two touching cells are allowed; a group becomes a rival from three on.
        EXPECT_LT(group.size(), 3u) << "step " << step + 1 << ": another chain of its colour at " << x << "," << y;
      }
    for (int x = 0; x < 8; ++x) {
      // The column's surviving jellies, from top to bottom, so their order is kept when they fall.
      std::vector<int> kept;
      for (int y = 0; y < 8; ++y)
        if (!inChain.count({x, y})) kept.push_back(grid[x][y]);
      const int fresh = 8 - int(kept.size());
      // Survivors move to the bottom and the freed top rows become 0. In the second step column 5
      // loses y=4 and y=6: six are kept, fresh is 2, rows 0 and 1 become 0, and row 2 takes
      // kept[0].
      for (int y = 0; y < 8; ++y) grid[x][y] = y < fresh ? 0 : kept[y - fresh];
    }
  }
}

TEST(ContentProps, EntriesCarryEveryMemberAndTheNamesTheGameExpects) {
  auto doc = parseJson("props.json");
  ASSERT_FALSE(doc.HasParseError());
  ASSERT_TRUE(doc.IsObject() && doc.HasMember("version") && doc["version"].IsInt());
  ASSERT_TRUE(doc.HasMember("props") && doc["props"].IsArray());
  // This set is used twice: no prop may have a class outside it, and the comparison after the loop
  // requires every class in it to occur. A new class has to be added here together with its first
  // prop.
  const std::set<std::string> classes = {"PropSpareTyre", "PropTimeMachine", "PropShuffle", "PropHammer",
                                         "PropMagnet",    "PropMagicKey",    "PropSwap",    "PropGas",
                                         "PropPassLevel", "PropCar"};
  const char* textMembers[] = {"name",    "class",   "icon",       "title_cn",   "title_en",
                               "desc_cn", "desc_en", "attribute1", "attribute2", "usage"};
  std::set<std::string> names, usedClasses;
  for (const auto& p : doc["props"].GetArray()) {
    ASSERT_TRUE(p.IsObject());
    // ASSERT rather than EXPECT, because the GetString() calls below need these members to exist
    // and be text.
    for (const char* m : textMembers) ASSERT_TRUE(p.HasMember(m) && p[m].IsString()) << m;
    ASSERT_TRUE(p.HasMember("price") && p["price"].IsInt());
    const std::string name = p["name"].GetString(), cls = p["class"].GetString();
    // Names must be unique because task rewards refer to props by name.
    EXPECT_TRUE(names.insert(name).second) << "duplicate " << name;
    EXPECT_TRUE(classes.count(cls)) << name << " has class " << cls;
    usedClasses.insert(cls);
    EXPECT_GT(p["price"].GetInt(), 0) << name;
    if (cls == "PropCar") {
      // The attribute is text even where it holds a number. A word turns into 0 and falls outside
      // 1 to 5.
      const int colour = toInt(p["attribute1"].GetString());
      EXPECT_TRUE(colour >= 1 && colour <= 5) << name << " drives colour " << colour;
    }
    if (cls == "PropGas" || cls == "PropSpareTyre" || cls == "PropTimeMachine") {
      EXPECT_GT(toInt(p["attribute1"].GetString()), 0) << name;
    }
  }
  EXPECT_EQ(usedClasses, classes);
  for (const char* need : {"car_mustang", "car_alfa_romeo", "car_jeep_wrangler", "car_volkswagen_beetle",
                           "car_maserati_gts", "gas_primary", "gas_intermediate", "gas_advance"})
    EXPECT_TRUE(names.count(need)) << need;
}

TEST(ContentTasks, EntriesCarryEveryMemberAndRewardKnownProps) {
  auto props = parseJson("props.json");
  ASSERT_TRUE(props.IsObject() && props["props"].IsArray());
  // Collected first, so that each reward below can be checked against the props that really ship.
  std::set<std::string> propNames;
  for (const auto& p : props["props"].GetArray()) propNames.insert(p["name"].GetString());

  auto doc = parseJson("tasks.json");
  ASSERT_FALSE(doc.HasParseError());
  ASSERT_TRUE(doc.IsObject() && doc.HasMember("version") && doc["version"].IsInt());
  ASSERT_TRUE(doc.HasMember("tasks") && doc["tasks"].IsArray());
  const std::set<std::string> classes = {"TaskPassLevel",    "Task3StarsLevel",    "TaskUseProp",
                                         "TaskCollectColor", "TaskNumClearedOnce", "TaskClearDirt",
                                         "TaskClearCrystal", "TaskShare"};
  std::set<std::string> ids, used, kinds;
  for (const auto& t : doc["tasks"].GetArray()) {
    ASSERT_TRUE(t.IsObject());
    for (const char* m : {"id", "name", "class", "type", "attribute1", "attribute2", "desc_cn", "desc_en"})
      ASSERT_TRUE(t.HasMember(m) && t[m].IsString()) << m;
    for (const char* m : {"rewards_gold", "target"}) ASSERT_TRUE(t.HasMember(m) && t[m].IsInt()) << m;
    ASSERT_TRUE(t.HasMember("rewards_props") && t["rewards_props"].IsArray());
    const std::string id = t["id"].GetString(), cls = t["class"].GetString(), type = t["type"].GetString();
    EXPECT_TRUE(ids.insert(id).second) << "duplicate " << id;
    EXPECT_TRUE(classes.count(cls)) << id;
    EXPECT_TRUE(type == "daily" || type == "main") << id;
    used.insert(cls);
    kinds.insert(type);
    EXPECT_GT(t["target"].GetInt(), 0) << id;
    // Gold above zero or one prop with a positive number is enough: no gold and a single prop with
    // number 1 still pays.
    bool rewarded = t["rewards_gold"].GetInt() > 0;
    for (const auto& r : t["rewards_props"].GetArray()) {
      ASSERT_TRUE(r.IsObject() && r.HasMember("prop") && r["prop"].IsString() && r.HasMember("number") &&
                  r["number"].IsInt());
      EXPECT_TRUE(propNames.count(r["prop"].GetString())) << id << " rewards " << r["prop"].GetString();
      rewarded = rewarded || r["number"].GetInt() > 0;
    }
    EXPECT_TRUE(rewarded) << id << " pays nothing";
    if (cls == "TaskCollectColor") {
      const std::set<std::string> words = {"red", "yellow", "blue", "white", "orange"};
      EXPECT_TRUE(words.count(t["attribute1"].GetString())) << id;
    }
  }
  // Both comparisons work in two directions: each task class and each of the two types must occur
  // at least once in the file.
  EXPECT_EQ(used, classes);
  EXPECT_EQ(kinds, (std::set<std::string>{"daily", "main"}));
}

// The keys the sources look up with a literal (through the localization
// table or one of the small wrappers around it), together with the listed keys
// the code builds at run time (captions from tables, server error words).
std::set<std::string> keysTheGameLooksUp() {
  // These are bare function names. The scan keeps just the identifier in front of the bracket, so
  // a call through an object or a namespace matches as well.
  const std::set<std::string> lookups = {"getLocalizedString", "matchText", "text", "localized"};
  std::set<std::string> keys;
  for (const auto& lit : sourceLiterals())
    if (lookups.count(lit.callee)) keys.insert(lit.text);
  for (const auto& k : readNameList(std::string(GR_TEST_SOURCE_DIR) + "/unit/content/required_keys.txt"))
    keys.insert(k);
  return keys;
}

TEST(ContentLocalization, SourceScanFindsLookupsAndSkipsComments) {
  // Without the C++ escapes the sample holds a line comment, a block comment, a call with a blank
  // after the bracket, a raw string, and a quote as a character literal. That quote must not open
  // a string, or the last literal would be misread.
  const auto lits = literalsOf(
      "a(\"x\"); // text(\"no\")\n/* text(\"no\") */ text( \"Quit\" ), R\"(text(\"no\"))\" "
      "f('\"', \"a \\\"b\\\"\");");
  ASSERT_EQ(lits.size(), 3u);
  EXPECT_EQ(lits[0].callee, "a");
  EXPECT_EQ(lits[1].text, "Quit");
  EXPECT_EQ(lits[1].callee, "text");
  EXPECT_EQ(lits[2].text, "a \"b\"");
  EXPECT_EQ(lits[2].callee, "");  // not the first argument
}

TEST(ContentLocalization, BothLanguagesHoldEveryKeyAsText) {
  const auto keys = keysTheGameLooksUp();
  // Guards against a scan that finds little or nothing, in which case the loop below would pass
  // without having checked much.
  ASSERT_GT(keys.size(), 50u);
  for (const char* file : {"localization/en.plist", "localization/zh.plist"}) {
    std::map<std::string, PlistValue> table;
    ASSERT_TRUE(readPlistDict(resPath(file), table)) << file;
    ASSERT_TRUE(table.count("version")) << file;
    EXPECT_GT(toInt(table["version"].text), 0) << file;
    for (const auto& k : keys) {
      // find() is used because operator[] would add the missing key as an empty entry and hide
      // that it is absent.
      auto it = table.find(k);
      if (it == table.end()) {
        ADD_FAILURE() << file << " lacks \"" << k << "\"";
        continue;
      }
      EXPECT_EQ(it->second.type, "string") << file << " " << k;
      EXPECT_FALSE(it->second.text.empty()) << file << " " << k;
    }
  }
}
