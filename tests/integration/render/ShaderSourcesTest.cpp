/*
 * Builds each vertex and fragment pair that Shader hands out into a GLProgram, then looks up by
 * name the attributes and uniforms its table row lists. A row is all a further program needs to be
 * covered. GL reports a name that is not active as location -1, which is why zero already counts
 * as found.
 */
#include "GLTestContext.h"
#include "engine/render/gl/GLProgram.h"
#include "render/Shader.h"

using engine::gl::GLProgram;

namespace {

class ShaderSourcesTest : public GLTestContext {};

// Every program links, and the names the drawing code binds are active in it
// (a misspelt or optimised-away name would silently draw nothing).
TEST_F(ShaderSourcesTest, ProgramsLinkWithTheNamesTheNodesBind) {
  struct Case {
    const char* label;
    const std::string& vert;
    const std::string& frag;
    std::vector<std::string> attributes;
    std::vector<std::string> uniforms;
  };
  // The first two rows share a vertex shader, yet only the first lists a_force: which names are
  // active is settled for each linked program, not for each source.
  const Case cases[] = {
      {"next bump",
       Shader::getJellyGridVertShader(),
       Shader::getJellyNextBumpFragShader(),
       {"a_position", "a_texCoord", "a_slot", "a_force"},
       {"u_MVPMatrix", "bumpMap", "weightMap", "inverseViewportWidth", "inverseViewportHeight"}},
      {"swap",
       Shader::getJellyGridVertShader(),
       Shader::getJellySwapFragShader(),
       {"a_position", "a_texCoord", "a_slot"},
       {"u_MVPMatrix", "tmpMap", "inverseViewportWidth", "inverseViewportHeight"}},
      {"jelly",
       Shader::getJellyVertShader(),
       Shader::getJellyFragShader(),
       {"a_position", "a_texCoord", "a_bumpTexCoord"},
       {"u_MVPMatrix", "rawMap", "bumpMap", "bumpSlot", "weightMap", "coverMap", "texWidthScale", "texHeightScale",
        "monochrome", "cover", "stencil"}},
      {"sphere",
       Shader::getSphericMapVertShader(),
       Shader::getSphericMapFragShader(),
       {"a_position", "a_texCoord"},
       {"u_MVPMatrix", "colorMap", "centerX", "centerY", "offsetU", "offsetV", "radius", "aspectRatio",
        "refractiveIndex", "isSky"}},
  };
  for (const Case& c : cases) {
    std::string log;
    auto program = GLProgram::create(c.vert, c.frag, &log, c.label);
    // A program that fails to build ends the test here with its log, since the lookups below need
    // one; a missing name only records a failure, so one run reports them all.
    ASSERT_TRUE(program) << c.label << ": " << log;
    for (const auto& a : c.attributes) EXPECT_GE(program->attributeLocation(a), 0) << c.label << " " << a;
    for (const auto& u : c.uniforms) EXPECT_GE(program->uniformLocation(u), 0) << c.label << " " << u;
  }
}

}  // namespace
