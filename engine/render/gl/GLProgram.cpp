/*
 * Compiles a vertex and a fragment shader, links them into a program and answers location queries
 * for it. Creation stops at the first stage that fails, and that stage's info log goes to the
 * error log and, if asked for, to the caller. Locations are asked of GL on first use and then
 * served from one map for uniforms and one for attributes.
 */
#include "engine/render/gl/GLProgram.h"

#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace gl {
namespace {

std::string shaderLog(GLuint shader) {
  GLint len = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
  // The length GL reports counts the closing zero, so 1 or less means no text; one zero byte is
  // kept even then, so that data() is a valid empty string.
  std::vector<char> text(len > 1 ? len : 1, '\0');
  if (len > 1) glGetShaderInfoLog(shader, len, nullptr, text.data());
  return text.data();
}

std::string programLog(GLuint program) {
  GLint len = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
  std::vector<char> text(len > 1 ? len : 1, '\0');
  if (len > 1) glGetProgramInfoLog(program, len, nullptr, text.data());
  return text.data();
}

GLuint compile(GLenum stage, const std::string& source, std::string* log) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    *log = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + shaderLog(shader);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

std::unique_ptr<GLProgram> GLProgram::create(const std::string& vertexSource, const std::string& fragmentSource,
                                             std::string* log, const std::string& label) {
  std::string error;
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, &error);
  // Skipped after a vertex failure, so error keeps that stage's log.
  GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource, &error) : 0;
  GLuint id = 0;
  if (vs && fs) {
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    GLint ok = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      error = "link: " + programLog(id);
      glDeleteProgram(id);
      id = 0;
    }
  }
  // A linked program keeps its attached shaders: GL only marks them here and frees them with the
  // program.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!id) {
    GR_LOGE("GLProgram %s failed: %s", label.empty() ? "(unnamed)" : label.c_str(), error.c_str());
    if (log) *log = error;
    return nullptr;
  }
  std::unique_ptr<GLProgram> program(new GLProgram());
  program->_id = id;
  return program;
}

GLProgram::~GLProgram() {
  if (_id) glDeleteProgram(_id);
}

GLint GLProgram::uniformLocation(std::string_view name) const {
  auto it = _uniforms.find(name);
  if (it != _uniforms.end()) return it->second;
  // GL needs a closing zero, which a string_view does not promise.
  const std::string key(name);
  GLint loc = glGetUniformLocation(_id, key.c_str());
  // A -1 is stored too, so a missing name asks GL just once.
  _uniforms.emplace(key, loc);
  return loc;
}

GLint GLProgram::attributeLocation(std::string_view name) const {
  auto it = _attributes.find(name);
  if (it != _attributes.end()) return it->second;
  const std::string key(name);
  GLint loc = glGetAttribLocation(_id, key.c_str());
  _attributes.emplace(key, loc);
  return loc;
}

}  // namespace gl
}  // namespace engine
