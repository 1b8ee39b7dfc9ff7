// The uniform values a node draws its program with, by uniform name. Several
// nodes may share one ProgramState; quads batch only when they share it.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/base/Types.h"
#include "engine/render/Program.h"
#include "engine/render/Texture2D.h"

namespace engine {
struct UniformValue {
  enum class Type { INT, FLOAT, VEC2, VEC3, VEC4, MAT4, TEXTURE };
  Type type = Type::FLOAT;
  float f[16] = {};
  int i = 0;                  // INT value, or TEXTURE unit
  RefPtr<Texture2D> texture;  // TEXTURE
};

class ProgramState : public Ref {
 public:
  static RefPtr<ProgramState> create(Program* program);

  Program* getProgram() const { return _program.get(); }
  void setUniformInt(std::string_view name, int v);
  void setUniformFloat(std::string_view name, float v);
  void setUniformVec2(std::string_view name, const Vec2& v);
  void setUniformVec3(std::string_view name, const Vec3& v);
  void setUniformVec4(std::string_view name, float x, float y, float z, float w);
  void setUniformVec4(std::string_view name, const Color4F& c) { setUniformVec4(name, c.r, c.g, c.b, c.a); }
  void setUniformMat4(std::string_view name, const Mat4& m);
  // Binds `texture` to texture unit `unit` (0 is the quad's own texture).
  void setUniformTexture(std::string_view name, Texture2D* texture, int unit = 1);

  const UniformValue* getUniform(std::string_view name) const;
  const std::map<std::string, UniformValue, std::less<>>& getUniforms() const { return _uniforms; }

 private:
  // The value of `name`, made (once) when it is new.
  UniformValue& slot(std::string_view name);

  RefPtr<Program> _program;
  // Set every frame by name: lookups take the name as it is, without
  // building a string.
  std::map<std::string, UniformValue, std::less<>> _uniforms;
};
}  // namespace engine
