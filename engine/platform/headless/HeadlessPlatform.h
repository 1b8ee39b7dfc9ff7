// Deterministic frames without a window: a fixed dt (--dt, default 1/60 s)
// for N frames. When a screenshot is asked for, drawing happens in an
// off-screen GL ES context.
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
