// The uniform values a node draws its program with, by uniform name. Several
// nodes may share one ProgramState; quads batch only when they share it.
#pragma once
#include <map>
#include <string>

#include "engine/base/Types.h"
#include "engine/render/Program.h"
#include "engine/render/Texture2D.h"

namespace engine {
struct UniformValue {
  enum class Type { INT, FLOAT, VEC2, VEC3, VEC4, MAT4, TEXTURE };
  Type type = Type::FLOAT;
  float f[16] = {};
  int i = 0;                   // INT value, or TEXTURE unit
  RefPtr<Texture2D> texture;  // TEXTURE
};

class ProgramState : public Ref {
 public:
  static RefPtr<ProgramState> create(Program* program);

  Program* getProgram() const { return _program.get(); }
  void setUniformInt(const std::string& name, int v);
  void setUniformFloat(const std::string& name, float v);
  void setUniformVec2(const std::string& name, const Vec2& v);
  void setUniformVec3(const std::string& name, const Vec3& v);
  void setUniformVec4(const std::string& name, float x, float y, float z, float w);
  void setUniformVec4(const std::string& name, const Color4F& c) { setUniformVec4(name, c.r, c.g, c.b, c.a); }
  void setUniformMat4(const std::string& name, const Mat4& m);
  // Binds `texture` to texture unit `unit` (0 is the quad's own texture).
  void setUniformTexture(const std::string& name, Texture2D* texture, int unit = 1);

  const UniformValue* getUniform(const std::string& name) const;
  const std::map<std::string, UniformValue>& getUniforms() const { return _uniforms; }

 private:
  RefPtr<Program> _program;
  std::map<std::string, UniformValue> _uniforms;
};
}  // namespace engine
