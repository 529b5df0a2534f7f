// The random numbers behind the table's card rotations (random piles, cards
// in flight). One generator with a fixed seed, so a run and its snapshots
// repeat; tests seed it to fix the rotations they check.
#pragma once

namespace tablerandom {

// Uniform in [low, high].
int uniformInt(int low, int high);
void seed(unsigned value);

}  // namespace tablerandom
