// A linked GL ES program built from vertex and fragment source text, with its
// uniform and attribute locations looked up by name (and remembered).
#pragma once
#include <GLES2/gl2.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
namespace gl {

class GLProgram {
 public:
  // Compiles and links; on failure returns null, logs the stage's info log and
  // puts it into *log ("vertex shader: ...", "fragment shader: ...", "link: ...").
  static std::unique_ptr<GLProgram> create(const std::string& vertexSource, const std::string& fragmentSource,
                                           std::string* log = nullptr, const std::string& label = "");
  ~GLProgram();
  GLProgram(const GLProgram&) = delete;
  GLProgram& operator=(const GLProgram&) = delete;

  GLuint id() const { return _id; }
  // -1 when the program has no active uniform / attribute of that name.
  // A name asked before is found without building a string.
  GLint uniformLocation(std::string_view name) const;
  GLint attributeLocation(std::string_view name) const;

 private:
  GLProgram() = default;
  GLuint _id = 0;
  mutable std::map<std::string, GLint, std::less<>> _uniforms;
  mutable std::map<std::string, GLint, std::less<>> _attributes;
};

}  // namespace gl
}  // namespace engine
