/*
 * Holds a program's sources and what the back end reports about it: handle, locations and compile
 * result. The destructor gives the handle back to its owner.
 */
#include "engine/render/Program.h"

#include "engine/base/Log.h"
#include "engine/render/RenderBackend.h"

namespace engine {
RefPtr<Program> Program::createWithSource(const std::string& vs, const std::string& fs, const std::string& label) {
  RefPtr<Program> p(new Program());
  p->_vertexSource = vs;
  p->_fragmentSource = fs;
  p->_label = label.empty() ? "program" : label;
  return p;
}

Program::~Program() {
  // A program may outlive its back end, so the owner is looked up before it is called.
  if (_handle && RenderBackend::isAlive(_owner)) _owner->deleteProgram(_handle);
}

int Program::getUniformLocation(const std::string& name) const {
  auto it = _uniforms.find(name);
  return it == _uniforms.end() ? -1 : it->second;
}

int Program::getAttribLocation(const std::string& name) const {
  auto it = _attributes.find(name);
  return it == _attributes.end() ? -1 : it->second;
}

void Program::setHandle(unsigned handle, RenderBackend* owner) {
  _handle = handle;
  _owner = owner;
}

void Program::setCompileResult(bool ok, const std::string& log) {
  _compiled = ok;
  // Renderer::compileProgram reads both flags and does not hand a failed program to the back end
  // again.
  _failed = !ok;
  _errorLog = log;
  if (!ok) GR_LOGE("Program '%s' failed to compile or link: %s", _label.c_str(), log.c_str());
}
}  // namespace engine
