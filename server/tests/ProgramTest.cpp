// The gummyrace-server program's options: help, and the exit status 2 with a
// message for every bad option or setting.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "ServerClient.h"
#include "ServerProcess.h"

namespace {

// Runs the built server as a child process and judges it by its exit status and its printed text.
// The option tests go through run(), which suits only arguments that make the program end by
// itself, because it reads until the output closes. The last test needs a server that keeps
// running, so it starts a ServerProcess and talks to it over HTTP.
struct ProgramRun {
  int status;
  std::string output;
};

// The shell puts `env` before the binary, so callers pass a whole prefix such as "env NAME=value".
// stderr is merged into the output because the error messages go there.
ProgramRun run(const std::string& args, const std::string& env = "") {
  const std::string cmd = env + " " GR_SERVER_BINARY " " + args + " 2>&1";
  ProgramRun r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  const int st = pclose(p);
  // -1 lies outside the 0 to 255 an exit status can take, so a child ended by a signal cannot pass
  // for an expected status.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(ServerProgram, HelpListsTheOptionsAndExitsZero) {
  ProgramRun r = run("--help");
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--listen", "--db", "--content", "--config"}) {
    EXPECT_NE(r.output.find(option), std::string::npos) << option;
  }
}

TEST(ServerProgram, BadOptionsAndSettingsStopWithStatusTwoAndSayWhy) {
  grtest::ServerProcess scratch;  // only for its folder
  const std::string dir = scratch.dir();
  auto config = [&](const std::string& name, const std::string& json) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the server reads it.
    std::ofstream(dir + name) << json;
    return "--db " + dir + "x.db --config " + dir + name;
  };
  struct Case {
    std::string args, env, says;
  };
  // Status 2 is shared by all these failures, so `says` holds text the message must contain; a
  // case that fails for some other reason is then noticed.
  const Case cases[] = {
      {"--bogus", "", "--bogus"},
      {"--listen", "", "needs a value"},
      {"--listen localhost", "", "localhost"},
      {"--listen 127.0.0.1:99999", "", "99999"},
      {"--content /nonexistent-folder --db " + dir + "x.db", "", "nonexistent-folder"},
      {"--config /nonexistent.json", "", "nonexistent.json"},
      {config("a.json", "{not json"), "", "not a JSON object"},
      {config("b.json", R"({"passwordIteration":5})"), "", "passwordIteration"},
      {config("c.json", R"({"tokenLifetimeSeconds":0})"), "", "tokenLifetimeSeconds"},
      {config("d.json", R"({"ad":{"bannerAdRate":101}})"), "", "bannerAdRate"},
      {config("e.json", R"({"sharedSecret":"too-short"})"), "", "shared secret"},
      {config("f.json", R"({"devIdentityKey":"short"})"), "", "identity key"},
      {"--db " + dir + "x.db", "GUMMYRACE_SHARED_SECRET=nineteen-bytes-long", "shared secret"},
      {"--db " + dir + "x.db", "GUMMYRACE_DEV_IDENTITY_KEY=fifteen-bytes!!", "identity key"},
  };
  for (const Case& c : cases) {
    ProgramRun r = run(c.args, c.env.empty() ? "" : "env " + c.env);
    EXPECT_EQ(r.status, 2) << c.args << " " << c.env << ": " << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
  }
}

// The same body is posted twice, signed first with the secret Client uses by default and then with
// the one set in the environment. Codes 100002 and 000000 show which one the server checks
// against. This secret has 20 bytes, one more than the value refused in the cases above.
TEST(ServerProgram, TheSecretAndKeyComeFromTheEnvironmentWhenTheConfigurationHasNone) {
  grtest::ServerProcess::Settings s;
  s.environment = {{"GUMMYRACE_SHARED_SECRET", "another-secret-20byt"}};
  grtest::ServerProcess server(s);
  ASSERT_TRUE(server.start()) << server.log();
  const std::string body = grtest::Body::common().text();
  EXPECT_EQ(grtest::Client(server.port()).post("/config/ad", body).code(), "100002");
  EXPECT_EQ(grtest::Client(server.port(), "another-secret-20byt").post("/config/ad", body).code(), "000000");
  EXPECT_TRUE(server.stop()) << server.log();
}

}  // namespace
