// The frame's command list. Visiting the scene fills it; render() hands it to
// the back end and starts a new list. Quads are copied into renderer-owned
// commands and batched; custom commands stay owned by their nodes.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/RenderCommand.h"

namespace engine {
class Renderer {
 public:
  Renderer();
  ~Renderer();

  // Null restores the null back end.
  void setBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend* getBackend() const { return _backend.get(); }
  bool hasGraphics() const { return !_backend->isNull(); }

  // --- filling the list ---
  void addQuads(Texture2D* texture, ProgramState* state, const BlendFunc& blend, const Quad* quads, size_t count);
  // A quad showing the whole of a picture that has a mesh (may be null).
  void addQuad(Texture2D* texture, ProgramState* state, const BlendFunc& blend, const Quad& quad,
               SpriteMesh* mesh = nullptr);
  void addCommand(CustomCommand* command);
  // Runs the command before everything queued so far and after (for work
  // that must come before anything is drawn on the screen, such as passes
  // into small render targets).
  void addCommandFirst(CustomCommand* command);
  // Takes every queued occurrence of the command out of the list.
  void withdraw(CustomCommand* command);
  void beginRenderTarget(RenderTarget* target, const Color4F& clearColor, bool clear = true);
  void endRenderTarget();
  void beginScissor(const Rect& worldRect);
  void endScissor();

  // The list so far (withdrawn commands show as null until render()).
  const std::vector<RenderCommand*>& getCommands() const { return _commands; }
  size_t getQuadCount() const;
  // Drops the list without drawing it.
  void clear();

  // Where what is added now will land: the projection and the size in
  // pixels of the screen, or of the render target begun last.
  struct Viewport {
    Mat4 projection;
    int width = 0, height = 0;
  };
  const Viewport& getViewport() const { return _targets.empty() ? _screen : _targets.back(); }

  // --- drawing ---
  void setFrameInfo(const FrameInfo& f);
  const FrameInfo& getFrameInfo() const { return _frame; }
  void setClearColor(const Color4F& c) { _frame.clearColor = c; }
  // Compiles now instead of on first use; false when there is no GPU or it failed.
  bool compileProgram(Program* program);
  // Draws the list and empties it.
  void render();
  // Saves the next rendered frame as a PNG; done(false) when there is no GPU or
  // the file cannot be written.
  void requestScreenshot(const std::string& pngPath, std::function<void(bool)> done = {});
  bool hasPendingScreenshot() const { return !_screenshots.empty(); }

  // Figures of the last render(): commands executed and quads drawn.
  size_t getLastCommandCount() const { return _lastCommands; }
  size_t getLastQuadCount() const { return _lastQuads; }

  static bool writePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

 private:
  template <class T>
  T* acquire(std::deque<T>& pool, size_t& used);
  void flushScreenshots();

  std::unique_ptr<RenderBackend> _backend;
  std::vector<RenderCommand*> _commands;
  std::deque<QuadCommand> _quadPool;
  std::deque<GroupCommand> _groupPool;
  size_t _quadUsed = 0, _groupUsed = 0;
  Viewport _screen;
  std::vector<Viewport> _targets;  // render targets begun in the list so far
  FrameInfo _frame;
  struct Shot {
    std::string path;
    std::function<void(bool)> done;
  };
  std::vector<Shot> _screenshots;
  size_t _lastCommands = 0, _lastQuads = 0;
};
}  // namespace engine
