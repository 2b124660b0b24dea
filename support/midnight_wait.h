#pragma once
// A wait measured on the seconds-since-midnight clock, which starts again at 0 every night.
namespace corvalis::support {

// Seconds since local midnight, with fractions (the clock the program's waits read).
double SecondsSinceMidnight();

class MidnightWait {
 public:
  // The wait starts at the clock rounded to a whole second and lasts `seconds` from there.
  MidnightWait(double clockNow, int seconds);
  // True once the clock has reached the end; each reading of the clock must be passed in order, so
  // that a reading below the previous one counts as the clock starting a new day.
  bool over(double clockNow);

 private:
  double end_;
  double previous_;
  double days_ = 0;
};

}  // namespace corvalis::support
