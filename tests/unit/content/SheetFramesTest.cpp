// Checks both sprite sheets: every frame the game asks for by name is there,
// every frame lies inside its texture, the texture is the size the sheet says,
// and a frame shows at the same size in points from either resolution folder.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <pugixml.hpp>
#include <set>

#include "ContentFiles.h"

using namespace content_test;

namespace {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Sheet {
  std::map<std::string, Rect> frames;
  std::string texture;
  int width = 0, height = 0;
};

// Reads "{{x,y},{w,h}}" or "{w,h}".
bool parseRect(const std::string& s, Rect& r) {
  return std::sscanf(s.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h) == 4;
}

bool parseSize(const std::string& s, int& w, int& h) { return std::sscanf(s.c_str(), "{%d,%d}", &w, &h) == 2; }

pugi::xml_node valueOf(pugi::xml_node dict, const char* key) {
  for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
    if (std::string(k.child_value()) == key) return k.next_sibling();
  return {};
}

bool loadSheet(const std::string& folder, Sheet& sheet) {
  pugi::xml_document doc;
  if (!doc.load_file(resPath(folder + "/res.plist").c_str())) return false;
  pugi::xml_node root = doc.child("plist").child("dict");
  pugi::xml_node frames = valueOf(root, "frames");
  pugi::xml_node meta = valueOf(root, "metadata");
  if (!frames || !meta) return false;
  for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
    pugi::xml_node d = k.next_sibling("dict");
    Rect r;
    if (!parseRect(valueOf(d, "frame").child_value(), r)) return false;
    sheet.frames[k.child_value()] = r;
  }
  sheet.texture = valueOf(meta, "textureFileName").child_value();
  return parseSize(valueOf(meta, "size").child_value(), sheet.width, sheet.height);
}

// Width and height from a PNG header, or false when the file is not a PNG.
bool pngSize(const std::string& path, int& w, int& h) {
  const std::string data = readFile(path);
  if (data.size() < 24 || data.compare(1, 3, "PNG") != 0) return false;
  auto be32 = [&](size_t at) {
    return (int(uint8_t(data[at])) << 24) | (int(uint8_t(data[at + 1])) << 16) | (int(uint8_t(data[at + 2])) << 8) |
           int(uint8_t(data[at + 3]));
  };
  w = be32(16);
  h = be32(20);
  return true;
}

// Frame names the game asks for: the fixed list, the catalogue pictures and
// the picture names each language maps its picture keys to.
std::set<std::string> requiredFrames() {
  std::set<std::string> names;
  for (const auto& n : readNameList(std::string(GR_TEST_SOURCE_DIR) + "/unit/content/required_frames.txt"))
    names.insert(n);
  rapidjson::Document props;
  const std::string text = readFile(resPath("props.json"));
  props.Parse(text.c_str(), text.size());
  if (props.IsObject() && props.HasMember("props") && props["props"].IsArray())
    for (const auto& p : props["props"].GetArray())
      if (p.IsObject() && p.HasMember("icon") && p["icon"].IsString()) names.insert(p["icon"].GetString());
  for (const char* file : {"localization/en.plist", "localization/zh.plist"}) {
    std::map<std::string, PlistValue> table;
    readPlistDict(resPath(file), table);
    for (const char* key : {"game_title.png", "claim.png", "claimed.png"})
      if (table.count(key)) names.insert(table[key].text);
  }
  return names;
}

// Whether `name` fits a printf pattern whose only conversions are %d.
bool fitsPattern(const std::string& pattern, const std::string& name) {
  size_t p = 0, q = 0;
  while (p < pattern.size()) {
    if (pattern.compare(p, 2, "%d") == 0) {
      const size_t start = q;
      while (q < name.size() && std::isdigit(static_cast<unsigned char>(name[q]))) ++q;
      if (q == start) return false;
      p += 2;
    } else {
      if (q >= name.size() || name[q] != pattern[p]) return false;
      ++p;
      ++q;
    }
  }
  return q == name.size();
}

bool isPictureName(const std::string& s) {
  if (s.size() < 5) return false;
  const std::string ext = s.substr(s.size() - 4);
  if (ext != ".png" && ext != ".jpg") return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '%' && c != '/' && c != '.' && c != '-')
      return false;
  return true;
}

bool fileExists(const std::string& path) { return std::filesystem::is_regular_file(path); }

const double kPixelsPerPoint2x = 0.6186523;
const double kPixelsPerPoint1x = 0.25;

}  // namespace

TEST(ContentSheet, EveryFrameTheGameAsksForIsInBothSheets) {
  const auto names = requiredFrames();
  ASSERT_GT(names.size(), 150u);
  for (const char* folder : {"1x", "2x"}) {
    Sheet sheet;
    ASSERT_TRUE(loadSheet(folder, sheet)) << folder << "/res.plist does not parse";
    for (const auto& n : names) EXPECT_TRUE(sheet.frames.count(n)) << folder << "/res.plist lacks " << n;
  }
}

// Reads the game's sources rather than a list, so a picture name added to the
// code without its art fails here. A name is either a sheet frame or a loose
// picture beside the sheet (both folders) or directly in res/; a printf pattern
// must match at least one frame.
TEST(ContentSheet, EveryPictureNamedInTheSourcesExists) {
  Sheet small, large;
  ASSERT_TRUE(loadSheet("1x", small));
  ASSERT_TRUE(loadSheet("2x", large));
  std::set<std::string> seen;
  for (const auto& lit : sourceLiterals()) {
    if (!isPictureName(lit.text) || !seen.insert(lit.text).second) continue;
    const std::string& name = lit.text;
    if (name.find('%') != std::string::npos) {
      for (const Sheet* sheet : {&small, &large}) {
        bool any = false;
        for (const auto& f : sheet->frames) any = any || fitsPattern(name, f.first);
        EXPECT_TRUE(any) << lit.file << ": no frame fits " << name;
      }
      continue;
    }
    const bool framed = small.frames.count(name) && large.frames.count(name);
    const bool loose =
        (fileExists(resPath("1x/" + name)) && fileExists(resPath("2x/" + name))) || fileExists(resPath(name));
    EXPECT_TRUE(framed || loose) << lit.file << " asks for " << name << ", which neither sheet nor res/ holds";
  }
  EXPECT_GT(seen.size(), 60u) << "the source scan found too few picture names";
}

TEST(ContentSheet, FramesLieInsideATextureOfTheStatedSize) {
  for (const char* folder : {"1x", "2x"}) {
    Sheet sheet;
    ASSERT_TRUE(loadSheet(folder, sheet)) << folder;
    EXPECT_EQ(sheet.texture, "res.png");
    int w = 0, h = 0;
    ASSERT_TRUE(pngSize(resPath(std::string(folder) + "/" + sheet.texture), w, h)) << folder;
    EXPECT_EQ(w, sheet.width) << folder;
    EXPECT_EQ(h, sheet.height) << folder;
    EXPECT_LE(w, 2048);
    EXPECT_LE(h, 2048);
    for (const auto& [name, r] : sheet.frames) {
      EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h)
          << folder << " " << name;
    }
    // No two frames overlap (a packing fault would show one frame's pixels in another).
    std::vector<std::pair<std::string, Rect>> all(sheet.frames.begin(), sheet.frames.end());
    for (size_t i = 0; i < all.size(); ++i)
      for (size_t j = i + 1; j < all.size(); ++j) {
        const Rect &a = all[i].second, &b = all[j].second;
        const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
        EXPECT_TRUE(apart) << folder << ": " << all[i].first << " overlaps " << all[j].first;
      }
  }
}

TEST(ContentSheet, FramesShowAtTheSameSizeFromEitherFolder) {
  Sheet small, large;
  ASSERT_TRUE(loadSheet("1x", small));
  ASSERT_TRUE(loadSheet("2x", large));
  EXPECT_EQ(small.frames.size(), large.frames.size());
  for (const auto& [name, r2] : large.frames) {
    auto it = small.frames.find(name);
    if (it == small.frames.end()) {
      ADD_FAILURE() << "1x lacks " << name;
      continue;
    }
    const Rect& r1 = it->second;
    // One pixel of the small sheet is four points: allow that much rounding.
    EXPECT_NEAR(r2.w / kPixelsPerPoint2x, r1.w / kPixelsPerPoint1x, 4.5) << name;
    EXPECT_NEAR(r2.h / kPixelsPerPoint2x, r1.h / kPixelsPerPoint1x, 4.5) << name;
  }
}
