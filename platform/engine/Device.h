// The engine's device services the app asks of the operating system; here
// each request is only recorded, for tests to read.
#pragma once

namespace plat {

class Device {
 public:
  // Asks that the screen stay on while the app runs.
  static void setKeepScreenOn(bool on);
  static bool isKeepScreenOn();
  static void reset();
};

}  // namespace plat
