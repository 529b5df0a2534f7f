// The engine as a whole, for the headless host and for tests: one call that
// brings every part of the stand-in back to its first state.
#pragma once

namespace plat {

// Takes the scenes down, drops the view, stops every action, schedule and
// listener, empties the caches and the frame's pool, forgets recorded sounds,
// web views, opened URLs and message boxes, and sets the engine clock to 0.
void resetEngine();

}  // namespace plat
