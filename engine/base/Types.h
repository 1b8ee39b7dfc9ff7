// Plain math and colour types shared by the whole engine: points, sizes,
// rectangles in points (y up), 8-bit and float colours, a column-major 4x4
// matrix for 2-D transforms, and blend factors.
#pragma once
#include <cmath>
#include <cstdint>

namespace engine {
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  Vec2 operator-() const { return {-x, -y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(const Vec2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(const Vec2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  Vec2& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }
  bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Vec2& o) const { return !(*this == o); }

  float length() const { return std::sqrt(x * x + y * y); }
  // Saves the square root. To compare distances, square the limit as well: (3, 4) gives 25 here
  // and 5 from length().
  float lengthSquared() const { return x * x + y * y; }
  float distance(const Vec2& o) const { return (*this - o).length(); }
  float dot(const Vec2& o) const { return x * o.x + y * o.y; }
  // The z part of the 3-D cross product. With y up it is positive when `o` lies counter-clockwise
  // from this vector: (1, 0) with (0, 1) gives 1, swapped it gives -1.
  float cross(const Vec2& o) const { return x * o.y - y * o.x; }
  // Zero stays zero instead of becoming NaN.
  Vec2 getNormalized() const {
    // A NaN length also fails the `l > 0` test, so a vector with a NaN part comes out as zero too.
    float l = length();
    return l > 0 ? Vec2(x / l, y / l) : Vec2();
  }
  // Measured counter-clockwise from the +x axis, between -pi and pi: (0, 2) gives about 1.571, (0,
  // -2) about -1.571.
  float getAngle() const { return std::atan2(y, x); }  // radians
  // Each axis is tested on its own, so eps bounds a square and not a circle: with eps 1, (0, 0)
  // and (1, 1) match though they are about 1.41 apart.
  bool fuzzyEquals(const Vec2& o, float eps) const { return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps; }

  // Vec2 is still incomplete at this point, so its constants can only be declared here and need a
  // definition outside the class. The same holds for the constants of the other types below.
  static const Vec2 ZERO, ONE, ANCHOR_MIDDLE, ANCHOR_BOTTOM_LEFT, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT,
      ANCHOR_TOP_RIGHT, ANCHOR_MIDDLE_LEFT, ANCHOR_MIDDLE_RIGHT, ANCHOR_MIDDLE_TOP, ANCHOR_MIDDLE_BOTTOM;
};
inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  // Explicit, like the conversion back to Vec2, so a position passed where a size is expected does
  // not compile unless the caller spells it out.
  explicit Size(const Vec2& v) : width(v.x), height(v.y) {}

  Size operator*(float s) const { return {width * s, height * s}; }
  Size operator/(float s) const { return {width / s, height / s}; }
  Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
  // Nothing is clamped, so a side can turn negative: (10, 10) minus (20, 5) gives (-10, 5).
  Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
  bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  bool operator!=(const Size& o) const { return !(*this == o); }
  explicit operator Vec2() const { return {width, height}; }
  bool equals(const Size& o) const { return *this == o; }

  static const Size ZERO;
};

// Only the origin and size are stored; the other edges are computed from them. With a size of zero
// or more the origin is the lower-left corner. A negative width puts getMaxX() below getMinX(),
// and containsPoint() then rejects the points in between.
struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

  float getMinX() const { return origin.x; }
  float getMidX() const { return origin.x + size.width * 0.5f; }
  float getMaxX() const { return origin.x + size.width; }
  float getMinY() const { return origin.y; }
  float getMidY() const { return origin.y + size.height * 0.5f; }
  float getMaxY() const { return origin.y + size.height; }
  // Edges count as inside.
  bool containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  // Looks for a gap on either axis and negates the answer. The comparisons are strict, so
  // rectangles that merely touch count as intersecting: (0, 0, 10, 10) and (10, 0, 5, 5) share the
  // edge x = 10 and give true.
  bool intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() || r.getMaxY() < getMinY());
  }
  Rect unionWithRect(const Rect& r) const;
  bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
  bool operator==(const Rect& r) const { return equals(r); }
  bool operator!=(const Rect& r) const { return !equals(r); }

  static const Rect ZERO;
};

// Declared early because the smaller colour types name the larger ones in their constructors.
struct Color4B;
struct Color4F;

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr Color3B() = default;
  constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
  // Explicit because the alpha has no place in the result. The opposite direction is implicit and
  // fills in an alpha of 255.
  explicit Color3B(const Color4B& c);
  bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Color3B& o) const { return !(*this == o); }

  static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, ORANGE, MAGENTA, GRAY;
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color4B(const Color3B& c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
  explicit Color4B(const Color4F& c);
  bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Color4B& o) const { return !(*this == o); }

  static const Color4B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, ORANGE, MAGENTA, GRAY;
};

struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color4F() = default;
  constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Maps 0..255 onto 0..1, so 255 becomes 1 and 51 becomes 0.2. It is implicit, while the way back
  // to bytes must be asked for, as 8 bits hold fewer steps than a float.
  Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
  // Only the colour channels are divided by 255. The alpha is already on the 0..1 scale, so half
  // transparent is 0.5 and not 128.
  Color4F(const Color3B& c, float a_ = 1) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(a_) {}
  bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Color4F& o) const { return !(*this == o); }

  static const Color4F WHITE, BLACK, RED, GREEN, BLUE, YELLOW, ORANGE, MAGENTA, GRAY;
};

// Column-major like GL: element (row r, column c) is m[c * 4 + r]; a point is
// a column vector multiplied on the right.
struct Mat4 {
  // By this layout the translation, in column 3, sits in m[12], m[13] and m[14]: row 0 of column 3
  // is 3 * 4 + 0 = 12.
  float m[16];
  Mat4();  // identity

  static Mat4 identity() { return Mat4(); }
  static Mat4 translation(float x, float y, float z = 0);
  static Mat4 scale(float sx, float sy, float sz = 1);
  // Counter-clockwise in a y-up system, in radians.
  static Mat4 rotationZ(float radians);
  static Mat4 orthographic(float left, float right, float bottom, float top, float near = -1024, float far = 1024);

  // On a point, `o` acts first and this matrix second. translation(10, 0) * scale(2, 2) takes (1,
  // 0) to (12, 0); the other order takes it to (22, 0).
  Mat4 multiply(const Mat4& o) const;  // this * o
  Mat4 operator*(const Mat4& o) const { return multiply(o); }
  // Appends on the right, so `o` acts before the transform already held. multiply() returns a
  // separate matrix before the assignment, so `m *= m` works.
  Mat4& operator*=(const Mat4& o) { return *this = multiply(o); }
  Vec2 transformPoint(const Vec2& p) const;
  Vec3 transformPoint(const Vec3& p) const;
  Vec2 transformVector(const Vec2& v) const;  // no translation
  // A singular matrix gives the identity.
  Mat4 inverse() const;
  bool isIdentity() const;
  bool operator==(const Mat4& o) const;
  bool operator!=(const Mat4& o) const { return !(*this == o); }

  static const Mat4 IDENTITY;
};

// GL blend factor values, kept here so the scene graph needs no GL header.
namespace blend {
constexpr uint32_t ZERO = 0, ONE = 1, SRC_COLOR = 0x0300, ONE_MINUS_SRC_COLOR = 0x0301, SRC_ALPHA = 0x0302,
                   ONE_MINUS_SRC_ALPHA = 0x0303, DST_ALPHA = 0x0304, ONE_MINUS_DST_ALPHA = 0x0305, DST_COLOR = 0x0306,
                   ONE_MINUS_DST_COLOR = 0x0307;
}

// Pixels are straight (not premultiplied) alpha throughout, so the default is
// SRC_ALPHA / ONE_MINUS_SRC_ALPHA.
struct BlendFunc {
  // With these defaults a source alpha of 0.25 gives 0.25 * source + 0.75 * destination.
  // Premultiplied pixels would have their colour scaled by alpha twice.
  uint32_t src = blend::SRC_ALPHA;
  uint32_t dst = blend::ONE_MINUS_SRC_ALPHA;
  bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
  bool operator!=(const BlendFunc& o) const { return !(*this == o); }

  static const BlendFunc DISABLE, ALPHA_PREMULTIPLIED, ALPHA_NON_PREMULTIPLIED, ADDITIVE;
};

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

constexpr float kPi = 3.14159265358979323846f;
// Changes the unit only and does not wrap: 90 gives about 1.5708 and 450 about 7.854.
inline float degreesToRadians(float d) { return d * kPi / 180.f; }
inline float radiansToDegrees(float r) { return r * 180.f / kPi; }
}  // namespace engine
