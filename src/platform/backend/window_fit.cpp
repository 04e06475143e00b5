/*
 * Maps between the game's picture and the area it is shown in. FitPicture picks the centred box,
 * and WindowToScreen asks it for that same box on each call, so a pointer lands where the picture
 * is. ElementToScreen needs no box because its element has no bars.
 */
#include "platform/backend/window_fit.h"

#include <algorithm>

namespace kestrin {

PictureBox FitPicture(int picture_w, int picture_h, int out_w, int out_h) {
  // A side of zero or less still yields a box at least 1 x 1, because WindowToScreen divides by
  // its width and height.
  if (picture_w <= 0 || picture_h <= 0 || out_w <= 0 || out_h <= 0) {
    return {0, 0, std::max(1, picture_w), std::max(1, picture_h)};
  }
  int w = 0;
  int h = 0;
  if (const int scale = std::min(out_w / picture_w, out_h / picture_h); scale >= 1) {
    w = picture_w * scale;
    h = picture_h * scale;
  } else {
    // Smaller than the picture: the largest size of its shape that fits.
    w = out_w;
    // Widened because the product can pass the int range. For 450 x 800 in 400 x 600, the width
    // gives 400 x 711, too tall, so the height decides: 337 x 600.
    h = static_cast<int>(static_cast<long long>(out_w) * picture_h / picture_w);
    if (h > out_h) {
      h = out_h;
      w = static_cast<int>(static_cast<long long>(out_h) * picture_w / picture_h);
    }
    w = std::max(1, w);
    h = std::max(1, h);
  }
  return {(out_w - w) / 2, (out_h - h) / 2, w, h};
}

Vec2 WindowToScreen(Vec2 window_point, int window_w, int window_h, int out_w, int out_h, int picture_w,
                    int picture_h) {
  const PictureBox box = FitPicture(picture_w, picture_h, out_w, out_h);
  // Window points to output pixels.
  const float px = window_point.x * static_cast<float>(out_w) / static_cast<float>(std::max(1, window_w));
  const float py = window_point.y * static_cast<float>(out_h) / static_cast<float>(std::max(1, window_h));
  const float x =
      (px - static_cast<float>(box.x)) * static_cast<float>(picture_w) / static_cast<float>(box.w);
  const float y =
      (py - static_cast<float>(box.y)) * static_cast<float>(picture_h) / static_cast<float>(box.h);
  return {x, static_cast<float>(picture_h) - y};
}

Vec2 ElementToScreen(double x, double y, double element_w, double element_h, int picture_w, int picture_h) {
  if (element_w <= 0.0 || element_h <= 0.0) return {0.0f, 0.0f};
  const double sx = x * picture_w / element_w;
  const double sy = static_cast<double>(picture_h) - y * picture_h / element_h;
  return {static_cast<float>(sx), static_cast<float>(sy)};
}

}  // namespace kestrin
