// Deterministic frames without a window: a fixed dt (--dt, default 1/60 s)
// for N frames, each waiting for the HTTP exchanges on their way, so that
// answers arrive at the same frame whatever the network's and the machine's
// speed. When a screenshot is asked for, drawing happens in an off-screen GL
// ES context.
#pragma once

namespace engine {
class Application;

class HeadlessPlatform {
 public:
  explicit HeadlessPlatform(Application& app) : _app(app) {}
  int run();

 private:
  Application& _app;
};
}  // namespace engine
