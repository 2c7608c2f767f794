// The page zoom: its steps, and the mapping between the widget's pixels
// and the page's own.
//
// A zoomed page is laid out for the view's width divided by the zoom and
// painted through a scaled painter, so the engine measures and breaks
// lines exactly as at 100 % and only the platform edge multiplies. Page
// coordinates below are the layout's; view coordinates are the paint
// panel's pixels.
#pragma once

#include <cstdint>

namespace kniga {

class TZoom {
 public:
  static constexpr int Min = 50;
  static constexpr int Max = 300;
  static constexpr int Normal = 100;

  // The levels the keys and the wheel step through.
  static constexpr int Steps[] = {50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};

  // The next step above or below percent (a level between steps goes to
  // the nearest one in that direction); the ends stay where they are.
  static int StepIn(int percent);
  static int StepOut(int percent);
  // percent brought into [Min, Max].
  static int Clamp(int percent);
  static bool Valid(int percent) { return percent >= Min && percent <= Max; }

  constexpr TZoom() = default;
  explicit constexpr TZoom(int percent) : percent_(percent < Min ? Min : percent > Max ? Max : percent) {}

  int Percent() const { return percent_; }
  bool IsNormal() const { return percent_ == Normal; }
  double Factor() const { return percent_ / 100.0; }

  // A view length or coordinate in page pixels: the page pixel it falls in
  // (rounded down, also for negative coordinates).
  int ToPage(int view) const;
  // A page coordinate on the view, rounded to the nearest pixel.
  int ToView(int page) const;
  // A page length covering at least the view length (rounded up).
  int ToPageCeil(int view) const;

 private:
  int percent_ = Normal;
};

}  // namespace kniga
