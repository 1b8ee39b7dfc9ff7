// The screen as drawing and layout see it: the design resolution, the frame
// (the window's drawable size in pixels) and the content scale. One instance
// for the run; the frame loop (Director) sets it and its reset() brings back
// the defaults. Textures, sprites and layers read it here rather than from the
// frame loop above them.
//
// Two ways to fit the design resolution into the frame:
// - fill and crop: the design fills the frame and the overflow is cropped
//   (scale = max(frameW / designW, frameH / designH)); the visible rectangle is
//   the centred part of the design area that fits the frame;
// - show all: the whole design area is drawn, as large as fits (scale = min),
//   centred in the viewport with bars beside or above and below it.
// A frame whose shape (width / height) lies within the crop range fills and
// crops; any other shows all. The default range takes every shape. World
// coordinates are design points, y up.
#pragma once
#include "engine/base/Types.h"

namespace engine {

class ScreenMetrics {
 public:
  static ScreenMetrics& get();
  // The defaults: a 614 x 1024 design and frame, content scale 1.
  void reset() { *this = ScreenMetrics(); }

  // False (and nothing changes) for a size that is not positive.
  bool setDesignSize(float width, float height);
  Size getDesignSize() const { return _designSize; }
  // A frame that is not positive (a minimised window reports 0) is ignored.
  void setFrameSize(float width, float height);
  Size getFrameSize() const { return _frameSize; }
  // Pixels of texture per point (2 for the "2x" pictures); must be positive.
  void setContentScaleFactor(float f);
  float getContentScaleFactor() const { return _contentScaleFactor; }
  // Frames from minAspect to maxAspect (width / height, both included) fill
  // and crop; others show all. False (and nothing changes) unless
  // 0 <= minAspect <= maxAspect.
  bool setCropRange(float minAspect, float maxAspect);
  float getCropMinAspect() const { return _cropMin; }
  float getCropMaxAspect() const { return _cropMax; }
  // Whether the frame shows all of the design, with bars.
  bool showsAll() const;

  // Pixels per design point on screen.
  float getScreenScale() const;
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  Rect getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }
  // The part of the frame the visible rectangle is drawn into, in pixels from
  // the frame's bottom-left corner, rounded to whole pixels: the whole frame
  // when cropping, the frame less its bars when showing all.
  Rect getViewport() const;
  // Window pixel (origin top-left, y down) to design point and back.
  Vec2 convertToGL(const Vec2& windowPixel) const;
  Vec2 convertToUI(const Vec2& designPoint) const;

 private:
  Size _designSize = Size(614, 1024);
  Size _frameSize = Size(614, 1024);
  float _contentScaleFactor = 1;
  float _cropMin = 0;
  float _cropMax = 1e30f;
};
}  // namespace engine
