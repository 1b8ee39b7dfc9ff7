/*
 * Compiles and links small shader programs on a real GL context, checking name lookup on success
 * and the error log on failure.
 */
#include "GLTestContext.h"
#include "engine/render/gl/GLProgram.h"

using engine::gl::GLProgram;

namespace {

const char* kVert = "attribute vec4 a_position; void main() { gl_Position = a_position; }";
// GLSL ES gives fragment shaders no default float precision, so it is declared here.
const char* kFrag = "precision mediump float; uniform vec4 u_tint; void main() { gl_FragColor = u_tint; }";

class GLProgramTest : public GLTestContext {};

TEST_F(GLProgramTest, LinksAndFindsNamesOnlyWhenActive) {
  std::string log;
  auto program = GLProgram::create(kVert, kFrag, &log, "tint");
  // Stops here on failure, because the lines below dereference the program.
  ASSERT_TRUE(program) << log;
  EXPECT_GE(program->uniformLocation("u_tint"), 0);
  EXPECT_GE(program->attributeLocation("a_position"), 0);
  // GL's own answer for a name that is not active is -1, and valid locations start at 0.
  EXPECT_EQ(program->uniformLocation("u_missing"), -1);
  EXPECT_EQ(program->attributeLocation("a_missing"), -1);
}

TEST_F(GLProgramTest, ErrorsNameTheFailingStage) {
  struct Case {
    const char* vert;
    const char* frag;
    const char* prefix;
  };
  const Case cases[] = {
      {"void main() { gl_Position = undefinedThing; }", kFrag, "vertex shader: "},
      {kVert, "precision mediump float; void main() { gl_FragColor = 1; }", "fragment shader: "},
      // Compiles, but the varying the fragment stage reads is never written.
      {kVert, "precision mediump float; varying vec3 vMissing; void main() { gl_FragColor = vec4(vMissing, 1.0); }",
       "link: "},
  };
  for (const Case& c : cases) {
    std::string log;
    EXPECT_FALSE(GLProgram::create(c.vert, c.frag, &log, "broken"));
    // rfind from position 0 returns 0 only when the log starts with the prefix.
    EXPECT_EQ(log.rfind(c.prefix, 0), 0u) << log;
    EXPECT_GT(log.size(), std::string(c.prefix).size()) << "the driver's message is kept";
  }
}

}  // namespace
