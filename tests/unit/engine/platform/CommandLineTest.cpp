/*
 * Checks how arguments become CommandLineOptions and how script text becomes timed commands.
 * Command lines go through one helper that supplies the program name, and the tests then look at
 * the result code, the filled options or the error text. Refused command lines sit in a table that
 * runs as one test per row. Script tests parse text into an InputScript and then take commands out
 * by time; taking removes them, so the order of those calls matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "engine/app/InputScript.h"

using namespace engine;

namespace {
// The list is taken by value, so putting the program name in front leaves the caller's table row
// unchanged. The count alone marks the end: no null pointer follows the last argument.
CommandLineResult parse(std::vector<const char*> args, CommandLineOptions& o, std::string& error) {
  args.insert(args.begin(), "gummyrace");
  return parseCommandLine(int(args.size()), args.data(), o, error);
}

TEST(CommandLine, ReadsEveryOption) {
  CommandLineOptions o;
  std::string error;
  // Both spellings are covered: a value as the next argument and, for --dt, one joined with an
  // equals sign.
  ASSERT_EQ(
      parse({"--headless", "--frames", "60", "--dt=0.05", "--script", "s.txt", "--screenshot", "o.png", "--seed", "42",
             "--lang", "zh", "--data-dir", "/tmp/d", "--server", "http://127.0.0.1:9", "--window", "900x700"},
            o, error),
      CommandLineResult::OK)
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 60);
  EXPECT_DOUBLE_EQ(o.dt, 0.05);
  // No argument above names this flag, yet it must be set once they are parsed.
  EXPECT_TRUE(o.fixedDt);
  EXPECT_EQ(o.scriptFile, "s.txt");
  EXPECT_EQ(o.screenshotFile, "o.png");
  EXPECT_TRUE(o.hasSeed);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.lang, "zh");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.serverUrl, "http://127.0.0.1:9");
  EXPECT_EQ(o.windowWidth, 900);
  EXPECT_EQ(o.windowHeight, 700);
}

TEST(CommandLine, HelpIsNotAnError) {
  CommandLineOptions o;
  std::string error;
  EXPECT_EQ(parse({"--help"}, o, error), CommandLineResult::HELP);
  std::string help = commandLineHelp("gummyrace");
  // The list is written out by hand, so a new option is checked against the help only after it is
  // added here.
  for (const char* opt : {"--headless", "--frames", "--dt", "--script", "--screenshot", "--seed", "--lang",
                          "--data-dir", "--server", "--window", "--help"})
    EXPECT_NE(help.find(opt), std::string::npos) << opt;
}

// The last field is text that the error must contain: the option at fault in some rows, the
// refused value in others.
struct BadArgs {
  const char* name;
  std::vector<const char*> args;
  const char* mentions;
};
// Failure messages name the case rather than dump its bytes.
void PrintTo(const BadArgs& c, std::ostream* os) { *os << c.name; }

class CommandLineErrors : public ::testing::TestWithParam<BadArgs> {};

TEST_P(CommandLineErrors, AreRefusedWithAMessageNamingTheProblem) {
  CommandLineOptions o;
  std::string error;
  EXPECT_EQ(parse(GetParam().args, o, error), CommandLineResult::ERROR);
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

// The case names become test names, so googletest needs them unique and made of letters, digits
// and underscores. In the window_zero row, 0x700 means width 0 and height 700, not a hexadecimal
// number.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineErrors,
    ::testing::Values(
        BadArgs{"unknown", {"--bogus"}, "--bogus"}, BadArgs{"stray", {"file.txt"}, "file.txt"},
        BadArgs{"frames_missing", {"--frames"}, "--frames"}, BadArgs{"frames_zero", {"--frames", "0"}, "--frames"},
        BadArgs{"frames_text", {"--frames", "ten"}, "ten"}, BadArgs{"frames_trailing", {"--frames", "10x"}, "10x"},
        BadArgs{"dt_negative", {"--dt", "-1"}, "--dt"}, BadArgs{"dt_nan", {"--dt", "nan"}, "--dt"},
        BadArgs{"dt_too_long", {"--dt", "5"}, "--dt"}, BadArgs{"seed_negative", {"--seed", "-3"}, "--seed"},
        BadArgs{"lang", {"--lang", "fr"}, "fr"}, BadArgs{"server_scheme", {"--server", "ftp://x"}, "--server"},
        BadArgs{"server_empty_host", {"--server", "http://"}, "--server"},
        BadArgs{"headless_value", {"--headless=1"}, "--headless"},
        BadArgs{"empty_file", {"--screenshot="}, "--screenshot"},
        BadArgs{"window_no_height", {"--window", "900"}, "900"}, BadArgs{"window_zero", {"--window=0x700"}, "--window"},
        BadArgs{"window_words", {"--window", "wide"}, "wide"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputScript, ReadsCommandsCommentsAndHandsThemOutWhenDue) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(
      s.parse("# a tap\n0.5 down 100 200\n0.5 move 110 200 # same frame\n"
              "\n1 up 110 200\n1.5 key back\n2 tilt 0.5 -0.25\n2 down 1 2 3\n3 screenshot out.png\n"
              "4 game autoplay  on\n",
              error))
      << error;
  // Ten lines give eight commands: the comment line and the blank line yield none, and the remark
  // after the move is dropped.
  ASSERT_EQ(s.getCommands().size(), 8u);
  EXPECT_TRUE(s.hasScreenshots());
  EXPECT_DOUBLE_EQ(s.getEndTime(), 4);
  EXPECT_TRUE(s.takeDue(0.4).empty());
  // A command is due at its exact time, so both commands at 0.5 come out now, in script order.
  auto due = s.takeDue(0.5);
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0].kind, ScriptCommand::Kind::DOWN);
  EXPECT_EQ(due[1].point, Vec2(110, 200));
  // The first two are gone already; the six left start with the release at 1, so the back key is
  // at index 1.
  due = s.takeDue(10);
  ASSERT_EQ(due.size(), 6u);
  EXPECT_EQ(due[1].kind, ScriptCommand::Kind::BACK_KEY);
  EXPECT_EQ(due[2].point, Vec2(0.5f, -0.25f));
  // The optional third number of a touch is its id: "down 1 2 3" is touch 3 at (1, 2).
  EXPECT_EQ(due[3].touchId, 3);
  EXPECT_EQ(due[4].file, "out.png");
  EXPECT_EQ(due[5].kind, ScriptCommand::Kind::GAME);
  EXPECT_EQ(due[5].file, "autoplay on") << "the game gets its words, spaced once";
  EXPECT_TRUE(s.isFinished());
}

TEST(InputScript, KeysAndTypedText) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.parse("1 key enter\n1 key backspace\n2 type  Ann   Lee \n", error)) << error;
  auto due = s.takeDue(2);
  ASSERT_EQ(due.size(), 3u);
  EXPECT_EQ(due[0].kind, ScriptCommand::Kind::KEY);
  EXPECT_EQ(due[0].key, KeyCode::KEY_ENTER);
  EXPECT_EQ(due[1].key, KeyCode::KEY_BACKSPACE);
  EXPECT_EQ(due[2].kind, ScriptCommand::Kind::TEXT);
  // Typed text travels in the same field as file names, with runs of spaces reduced to one and the
  // trailing space dropped.
  EXPECT_EQ(due[2].file, "Ann Lee");
}

TEST(InputScript, BadLinesAreReportedByNumber) {
  // Each pair is a script and a part of the error it must cause. The fourth script fails on its
  // second line because time runs backwards from 2 to 1; the tilt of 2 is refused although 0.5
  // passes in the test above.
  const std::pair<const char*, const char*> cases[] = {
      {"x down 1 2", "line 1"},      {"1 down 1", "line 1"},
      {"1 jump 1 2", "jump"},        {"2 down 1 2\n1 up 1 2", "line 2"},
      {"1 tilt 2 0", "line 1"},      {"1 key home", "line 1"},
      {"1 screenshot", "line 1"},    {"-1 down 0 0", "line 1"},
      {"1 down 0 0 -1", "line 1"},   {"1e300 key back", "a day"},
      {"0 down nan 1", "line 1"},    {"1 tilt inf 0", "line 1"},
      {"1 game", "line 1"},          {"1 type", "line 1"},
      {"1 key enter now", "line 1"},
  };
  for (const auto& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.parse(c.first, error)) << c.first;
    EXPECT_NE(error.find(c.second), std::string::npos) << c.first << " -> " << error;
    // Failure keeps nothing, not even the valid first line of the script whose second line is
    // wrong.
    EXPECT_TRUE(s.getCommands().empty());
  }
  InputScript s;
  std::string error;
  EXPECT_FALSE(s.loadFile("/nonexistent/script.txt", error));
  EXPECT_NE(error.find("/nonexistent/script.txt"), std::string::npos);
}
}  // namespace
