// Source text of the game's own GL ES 2 programs (GLSL ES 1.00): the three
// passes of the jelly simulation and the sphere map.
//
// Shared conventions: vertex positions go through "u_MVPMatrix"; the jelly
// grid stores each of its four numbers v in -1..1 in an 8-bit channel as
// (v * 127.5 + 128) / 255, so that the neutral state is exactly the byte 128
// and a grid at rest decodes to a displacement of exactly zero.
#pragma once
#include <string>

class Shader {
 public:
  // "a_position" through "u_MVPMatrix", "a_texCoord" → "vTexCoord" (the sphere).
  static const std::string& getPosTexVertShader();
  // Passes 0 and 1, over the grids of every simulating jelly at once (each
  // in its slot of one texture): "a_position", "a_texCoord" → "vTexCoord",
  // "a_slot" → "vSlot" (the slot's origin and size in the texture),
  // "a_force" → "vForce" (the applied force x, y and kind, and the step).
  static const std::string& getJellyGridVertShader();
  // Pass 0: one integration step of the spring grid.
  static const std::string& getJellyNextBumpFragShader();
  // Pass 1: five-cell average of the integrated grid.
  static const std::string& getJellySwapFragShader();
  // Pass 2: "a_position", "a_texCoord" → "vTexCoord", "a_bumpTexCoord" → "vBumpTexCoord".
  static const std::string& getJellyVertShader();
  // Pass 2: the picture looked up through the grid's displacement.
  static const std::string& getJellyFragShader();
  static const std::string& getSphericMapVertShader();
  static const std::string& getSphericMapFragShader();
};
