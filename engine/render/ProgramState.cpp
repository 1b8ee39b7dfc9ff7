#include "engine/render/ProgramState.h"

#include <cstring>

namespace engine {
RefPtr<ProgramState> ProgramState::create(Program* program) {
  auto s = makeRef<ProgramState>();
  s->_program.reset(program);
  return s;
}

void ProgramState::setUniformInt(const std::string& name, int v) {
  UniformValue& u = _uniforms[name];
  u.type = UniformValue::Type::INT;
  u.i = v;
}

void ProgramState::setUniformFloat(const std::string& name, float v) {
  UniformValue& u = _uniforms[name];
  u.type = UniformValue::Type::FLOAT;
  u.f[0] = v;
}

void ProgramState::setUniformVec2(const std::string& name, const Vec2& v) {
  UniformValue& u = _uniforms[name];
  u.type = UniformValue::Type::VEC2;
  u.f[0] = v.x;
  u.f[1] = v.y;
}

void ProgramState::setUniformVec3(const std::string& name, const Vec3& v) {
  UniformValue& u = _uniforms[name];
  u.type = UniformValue::Type::VEC3;
  u.f[0] = v.x;
  u.f[1] = v.y;
  u.f[2] = v.z;
}

void ProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
  UniformValue& u = _uniforms[name];
  u.type = UniformValue::Type::VEC4;
  u.f[0] = x;
  u.f[1] = y;
  u.f[2] = z;
  u.f[3] = w;
}

void ProgramState::setUniformMat4(const std::string& name, const Mat4& m) {
  UniformValue& u = _uniforms[name];
  u.type = UniformValue::Type::MAT4;
  std::memcpy(u.f, m.m, sizeof u.f);
}

void ProgramState::setUniformTexture(const std::string& name, Texture2D* texture, int unit) {
  UniformValue& u = _uniforms[name];
  u.type = UniformValue::Type::TEXTURE;
  u.texture.reset(texture);
  u.i = unit;
}

const UniformValue* ProgramState::getUniform(const std::string& name) const {
  auto it = _uniforms.find(name);
  return it == _uniforms.end() ? nullptr : &it->second;
}
}  // namespace engine
