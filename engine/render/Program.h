// A GPU program as source text. The back end compiles and links it on first
// use (or through Renderer::compileProgram) and fills in the locations of the
// uniforms and attributes it finds; a compile or link error is logged with the
// program's label and the driver's message.
#pragma once
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {
class RenderBackend;

class Program : public Ref {
 public:
  static RefPtr<Program> createWithSource(const std::string& vertexSource, const std::string& fragmentSource,
                                          const std::string& label = "");
  ~Program() override;

  const std::string& getVertexSource() const { return _vertexSource; }
  const std::string& getFragmentSource() const { return _fragmentSource; }
  const std::string& getLabel() const { return _label; }

  // -1 when unknown or not compiled yet.
  int getUniformLocation(const std::string& name) const;
  int getAttribLocation(const std::string& name) const;

  bool isCompiled() const { return _compiled; }
  bool hasFailed() const { return _failed; }
  const std::string& getErrorLog() const { return _errorLog; }

  // --- for render back ends ---
  unsigned getHandle() const { return _handle; }
  void setHandle(unsigned handle, RenderBackend* owner);
  void setUniformLocation(const std::string& name, int location) { _uniforms[name] = location; }
  void setAttribLocation(const std::string& name, int location) { _attributes[name] = location; }
  const std::unordered_map<std::string, int>& getUniformLocations() const { return _uniforms; }
  const std::unordered_map<std::string, int>& getAttribLocations() const { return _attributes; }
  // Records the outcome of compiling; a failure is logged here once.
  void setCompileResult(bool ok, const std::string& log);

 private:
  Program() = default;
  std::string _vertexSource, _fragmentSource, _label;
  std::unordered_map<std::string, int> _uniforms, _attributes;
  bool _compiled = false, _failed = false;
  std::string _errorLog;
  unsigned _handle = 0;
  RenderBackend* _owner = nullptr;
};
}  // namespace engine
