// Pictures of test scenes.
//
// writeSnapshot draws the running scene (or one node where it sits) at the
// visible size and writes <folder>/<name>.png, the folder being
// $TIVOKA_SNAPSHOT_DIR (created when missing), else
// $TMPDIR/tivoka-snapshots. Open the files and look at them.
//
// matchesSnapshot does the same and compares the picture with the stored
// reference tests/snapshots/<name>.png: it matches when at most
// `tolerance.fraction` of the pixels differ by more than `tolerance.channel`
// in any channel (font rendering differs a little between machines). On a
// mismatch, or with no reference yet, <name>.diff.png marks the differing
// pixels in red beside the written picture. With TIVOKA_SNAPSHOT_UPDATE=1 the
// picture replaces the reference instead: a person looks at it before it is
// committed.
//
// Both also run the engine's layout check on what they draw (for a stored
// picture: the findings the program wrote beside it, <name>.layout.txt) and
// fail on a finding that tests/snapshots/<name>.layout does not allow, one
// "finding -- reason" a line, or on an allowed line no longer found. The
// findings are written beside the picture too.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plat {
class Node;
}

namespace testsupport {

// A box of the picture, in pixels from its top left.
struct SnapshotBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool holds(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

struct SnapshotTolerance {
  int channel = 24;
  double fraction = 0.002;
  // Left out of the comparison (marked blue in the differences): what a
  // real-time run draws against the wall clock, such as a turn timer.
  std::vector<SnapshotBox> ignored;
};

std::string snapshotFolder();
// The written path; empty when the picture could not be written.
std::string writeSnapshot(const std::string& name, plat::Node* node = nullptr);
::testing::AssertionResult matchesSnapshot(const std::string& name, plat::Node* node = nullptr,
                                           SnapshotTolerance tolerance = SnapshotTolerance());
// The same for a picture a program wrote (a copy goes to the snapshot folder).
::testing::AssertionResult matchesStoredPicture(const std::string& pictureFile, const std::string& name,
                                                SnapshotTolerance tolerance = SnapshotTolerance());

}  // namespace testsupport
