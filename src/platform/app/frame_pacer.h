#pragma once
// How many logic frames each picture runs, with a window. Logic frames are
// exactly 1/60 s of game time whatever the display does: on a 120 Hz screen
// every other picture runs one frame, on 144 Hz five pictures in twelve run
// none; with vsync off the loop presents as often as it likes and frames
// still come 60 to the second.
//
// A picture whose interval is a hair short of a whole frame (a 60 Hz display
// is never exactly 60 Hz, and the clock jitters) still runs that frame: the
// pacer may run up to kEarly ahead of the clock and pays it back later, so a
// 60 Hz display shows one frame per picture instead of an odd 0-then-2.
// After a stall (a debugger, a suspended phone, a slow machine) at most
// kMaxCatchUp frames run before the next picture and the rest of the
// backlog is dropped: the game slows down instead of freezing to catch up.
namespace kestrin {

class FramePacer {
 public:
  static constexpr int kMaxCatchUp = 5;
  static constexpr double kEarly = 0.125;  // of a frame

  FramePacer(double frame_seconds, double now) : step_(frame_seconds), previous_(now) {}

  // Logic frames due at clock time `now` (seconds, non-decreasing).
  int FramesDue(double now);

 private:
  double step_;
  double previous_;
  double owed_ = 0.0;  // game time the clock is ahead of the frames run
};

}  // namespace kestrin
