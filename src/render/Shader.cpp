#include "render/Shader.h"

namespace {

// Fragment stages use high precision where the device has it.
#define GR_HIGH_PRECISION               \
  "#ifdef GL_FRAGMENT_PRECISION_HIGH\n" \
  "precision highp float;\n"            \
  "#else\n"                             \
  "precision mediump float;\n"          \
  "#endif\n"

const char* kPosTexVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying vec2 vTexCoord;
void main() {
  gl_Position = u_MVPMatrix * a_position;
  vTexCoord = a_texCoord;
}
)";

// The grids of every simulating jelly lie side by side in one texture, one
// slot each, and both grid passes run over all of them in one draw: a cell
// knows its slot ("vSlot": origin and size in the texture), and reads past the
// slot's border return the border cell, as a grid of its own clamped at its
// edges would. "inverseViewportWidth" and "inverseViewportHeight" are one
// cell of the shared texture.
const char* kJellyGridVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_slot;
attribute vec4 a_force;
uniform mat4 u_MVPMatrix;
varying vec2 vTexCoord;
varying vec4 vSlot;
varying vec4 vForce;
void main() {
  gl_Position = u_MVPMatrix * a_position;
  vTexCoord = a_texCoord;
  vSlot = a_slot;
  vForce = a_force;
}
)";

// The slot's own cell nearest to p (the shared bounds of both grid passes).
#define GR_IN_SLOT                                                        \
  "vec2 inSlot(vec2 p) {\n"                                               \
  "  vec2 h = 0.5 * vec2(inverseViewportWidth, inverseViewportHeight);\n" \
  "  return clamp(p, vSlot.xy + h, vSlot.xy + vSlot.zw - h);\n"           \
  "}\n"

// "vForce" holds the applied force (x, y, kind) and the integration step.
const char* kJellyNextBumpFrag = GR_HIGH_PRECISION R"(
varying vec2 vTexCoord;
varying vec4 vSlot;
varying vec4 vForce;
uniform sampler2D bumpMap;
uniform sampler2D weightMap;
uniform float inverseViewportWidth;
uniform float inverseViewportHeight;

const float WEIGHT_FACTOR = 100.0;
const float NEIGHBOR_FACTOR = 100.0;
const float P = 10.0;
const float P2 = 1.0;
const float R = 0.2;
const float APPLIED_FORCE_FACTOR = 10.0;

vec4 decode(vec4 c) { return (c * 255.0 - 128.0) / 127.5; }
vec4 encode(vec4 v) { return (v * 127.5 + 128.0) / 255.0; }
)" GR_IN_SLOT R"(
void main() {
  vec3 force = vForce.xyz;
  float deltaTime = vForce.w;
  vec4 cell = decode(texture2D(bumpMap, vTexCoord));
  vec2 d = cell.xy;
  vec2 vel = cell.zw;
  vec2 ox = vec2(inverseViewportWidth, 0.0);
  vec2 oy = vec2(0.0, inverseViewportHeight);
  vec2 dL = decode(texture2D(bumpMap, inSlot(vTexCoord - ox))).xy;
  vec2 dR = decode(texture2D(bumpMap, inSlot(vTexCoord + ox))).xy;
  vec2 dT = decode(texture2D(bumpMap, inSlot(vTexCoord - oy))).xy;
  vec2 dB = decode(texture2D(bumpMap, inSlot(vTexCoord + oy))).xy;

  // The weight map covers one grid.
  float k = texture2D(weightMap, (vTexCoord - vSlot.xy) / vSlot.zw).r * WEIGHT_FACTOR;
  vec2 F = -k * d;
  if (abs(force.z - 1.0) < 0.5) {
    F += (force.xy - vec2(0.5, 0.5)) * APPLIED_FORCE_FACTOR;
  } else if (abs(force.z - 2.0) < 0.5) {
    F += force.xy * APPLIED_FORCE_FACTOR;
  }
  // The one-cell offsets of the four neighbours sum to zero and are left out.
  F += (dL + dR + dT + dB - 4.0 * d) * NEIGHBOR_FACTOR;
  float speed = length(vel);
  if (speed > 0.1) {
    F -= (vel / speed) * R;
  }
  vel = vel + F * deltaTime * P;
  d = d + vel * deltaTime * P2;
  gl_FragColor = clamp(encode(vec4(d, vel)), 0.0, 1.0);
}
)";

const char* kJellySwapFrag = R"(
precision mediump float;
varying vec2 vTexCoord;
varying vec4 vSlot;
uniform sampler2D tmpMap;
uniform float inverseViewportWidth;
uniform float inverseViewportHeight;
)" GR_IN_SLOT R"(
void main() {
  vec2 ox = vec2(inverseViewportWidth, 0.0);
  vec2 oy = vec2(0.0, inverseViewportHeight);
  vec4 sum = texture2D(tmpMap, vTexCoord)
           + texture2D(tmpMap, inSlot(vTexCoord - ox))
           + texture2D(tmpMap, inSlot(vTexCoord + ox))
           + texture2D(tmpMap, inSlot(vTexCoord - oy))
           + texture2D(tmpMap, inSlot(vTexCoord + oy));
  gl_FragColor = sum * 0.2;
}
)";

const char* kJellyVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec2 a_bumpTexCoord;
uniform mat4 u_MVPMatrix;
varying vec2 vTexCoord;
varying vec2 vBumpTexCoord;
void main() {
  gl_Position = u_MVPMatrix * a_position;
  vTexCoord = a_texCoord;
  vBumpTexCoord = a_bumpTexCoord;
}
)";

// "u_color" carries the node's displayed colour and opacity, premultiplied,
// the same way sprites are tinted. "bumpSlot" is where the node's grid lies in
// the shared grid texture (origin and size); the weight and cover maps cover
// the node's grid coordinate itself.
const char* kJellyFrag = GR_HIGH_PRECISION R"(
varying vec2 vTexCoord;
varying vec2 vBumpTexCoord;
uniform sampler2D rawMap;
uniform sampler2D bumpMap;
uniform sampler2D weightMap;
uniform sampler2D coverMap;
uniform vec4 bumpSlot;
uniform float texWidthScale;
uniform float texHeightScale;
uniform vec4 frameBounds;
uniform float monochrome;
uniform float cover;
uniform float stencil;
uniform vec4 u_color;

void main() {
  vec4 weight = texture2D(weightMap, vBumpTexCoord);
  if (stencil > 0.5 && weight.g <= 0.5) {
    discard;
  }
  // Its own cells only, also at the node's very edges.
  vec2 cell = clamp(vBumpTexCoord, vec2(0.5 / 32.0), vec2(31.5 / 32.0));
  vec2 d = (texture2D(bumpMap, bumpSlot.xy + cell * bumpSlot.zw).rg * 255.0 - 128.0) / 127.5;
  vec2 shift = d * (1.0 - weight.r) * vec2(texWidthScale, texHeightScale);
  vec4 color = texture2D(rawMap, clamp(vTexCoord + shift, frameBounds.xy, frameBounds.zw));
  if (cover > 0.5) {
    vec4 c = texture2D(coverMap, vBumpTexCoord);
    color.rgb = c.a * c.rgb + (1.0 - c.a) * color.rgb;
  }
  if (monochrome > 0.5) {
    color.rgb = vec3((color.r + color.g + color.b) / 3.0);
  }
  gl_FragColor = color * u_color;
}
)";

// The sphere's vertex stage only carries the position and texture coordinate.
const char* const kSphereVert = kPosTexVert;

const char* kSphereFrag = GR_HIGH_PRECISION R"(
varying vec2 vTexCoord;
uniform sampler2D colorMap;
uniform float centerX;
uniform float centerY;
uniform float offsetU;
uniform float offsetV;
uniform float radius;
uniform float aspectRatio;
uniform float refractiveIndex;
uniform float isSky;

void main() {
  vec2 p = vec2(vTexCoord.x, vTexCoord.y * aspectRatio + 0.5 - 0.5 * aspectRatio);
  vec2 c = vec2(centerX, centerY);
  float dist = length(p - c);
  float inside = dist <= radius ? 1.0 : 0.0;
  float d = dist / radius;
  // Outside the ball the depth would be imaginary; clamp so that nothing
  // below turns into NaN (which multiplying by 0 would not remove).
  float depth = radius * sqrt(max(1.0 - d * d, 0.0));
  vec3 n = normalize(vec3(p - c, depth));
  vec3 q = 2.0 * refract(vec3(0.0, 0.0, -1.0), n, refractiveIndex);
  q.xy = -q.xy;
  if (isSky > 0.5) {
    q.xy += vec2(offsetU, -offsetV);
  } else {
    q.xy += vec2(offsetU, offsetV);
  }
  q.x = 1.5 * q.x;
  vec2 lookup = (q.xy + 1.0) * 0.5;
  lookup.y = fract(lookup.y);
  vec4 color = vec4(texture2D(colorMap, lookup).rgb, 1.0);
  if (isSky < 0.5) {
    color.rgb += 2.5 * (1.0 - pow(clamp(dot(n, vec3(0.0, 0.0, 1.0)), 0.0, 1.0), 0.25));
    if (d > 0.98) {
      color.a = 1.0 - (d - 0.98) / 0.02;
    }
  }
  gl_FragColor = color * inside;
}
)";

}  // namespace

#define GR_SHADER_GETTER(name, text)  \
  const std::string& Shader::name() { \
    static const std::string s(text); \
    return s;                         \
  }

GR_SHADER_GETTER(getPosTexVertShader, kPosTexVert)
GR_SHADER_GETTER(getJellyGridVertShader, kJellyGridVert)
GR_SHADER_GETTER(getJellyNextBumpFragShader, kJellyNextBumpFrag)
GR_SHADER_GETTER(getJellySwapFragShader, kJellySwapFrag)
GR_SHADER_GETTER(getJellyVertShader, kJellyVert)
GR_SHADER_GETTER(getJellyFragShader, kJellyFrag)
GR_SHADER_GETTER(getSphericMapVertShader, kSphereVert)
GR_SHADER_GETTER(getSphericMapFragShader, kSphereFrag)
