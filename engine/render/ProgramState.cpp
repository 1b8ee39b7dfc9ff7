/*
 * Stores uniform values by name for a back end to read. Each setter fetches the entry through
 * slot, which makes it if needed, then writes the type tag and the fields that type uses. Setting
 * a name again overwrites it in place, even with another type.
 */
#include "engine/render/ProgramState.h"

#include <cstring>

namespace engine {
RefPtr<ProgramState> ProgramState::create(Program* program) {
  auto s = makeRef<ProgramState>();
  s->_program.reset(program);
  return s;
}

void ProgramState::setUniformInt(std::string_view name, int v) {
  UniformValue& u = slot(name);
  u.type = UniformValue::Type::INT;
  u.i = v;
}

void ProgramState::setUniformFloat(std::string_view name, float v) {
  UniformValue& u = slot(name);
  u.type = UniformValue::Type::FLOAT;
  // Only the first float is written; the others keep what an earlier, wider value left, so readers
  // must go by type.
  u.f[0] = v;
}

void ProgramState::setUniformVec2(std::string_view name, const Vec2& v) {
  UniformValue& u = slot(name);
  u.type = UniformValue::Type::VEC2;
  u.f[0] = v.x;
  u.f[1] = v.y;
}

void ProgramState::setUniformVec3(std::string_view name, const Vec3& v) {
  UniformValue& u = slot(name);
  u.type = UniformValue::Type::VEC3;
  u.f[0] = v.x;
  u.f[1] = v.y;
  u.f[2] = v.z;
}

void ProgramState::setUniformVec4(std::string_view name, float x, float y, float z, float w) {
  UniformValue& u = slot(name);
  u.type = UniformValue::Type::VEC4;
  u.f[0] = x;
  u.f[1] = y;
  u.f[2] = z;
  u.f[3] = w;
}

void ProgramState::setUniformMat4(std::string_view name, const Mat4& m) {
  UniformValue& u = slot(name);
  u.type = UniformValue::Type::MAT4;
  // The size comes from the destination, so m.m must provide all 16 floats.
  std::memcpy(u.f, m.m, sizeof u.f);
}

void ProgramState::setUniformTexture(std::string_view name, Texture2D* texture, int unit) {
  UniformValue& u = slot(name);
  u.type = UniformValue::Type::TEXTURE;
  u.texture.reset(texture);
  u.i = unit;
}

UniformValue& ProgramState::slot(std::string_view name) {
  auto it = _uniforms.find(name);
  // The std::string key is built only for a new name; a repeated set allocates no key.
  if (it == _uniforms.end()) it = _uniforms.emplace(std::string(name), UniformValue()).first;
  return it->second;
}

const UniformValue* ProgramState::getUniform(std::string_view name) const {
  auto it = _uniforms.find(name);
  return it == _uniforms.end() ? nullptr : &it->second;
}
}  // namespace engine
