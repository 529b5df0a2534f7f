/*
 * Draws a scene or node to a picture, keeps a copy in the snapshot folder and judges it twice: its
 * pixels against a stored reference, and its layout findings against an allow-list.
 * matchesSnapshot draws and checks in this process, while matchesStoredPicture takes a picture and
 * a findings file that a program left on disk. Both then go through compareWithReference and
 * checkFindings, and both() joins the two verdicts so that one failure does not hide the other. An
 * environment variable turns the pixel comparison into storing a new reference; the layout check
 * still runs then.
 */
#include "tests/support/Snapshot.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "platform/FileUtils.h"
#include "platform/engine/Director.h"
#include "platform/engine/Image.h"
#include "platform/engine/LayoutCheck.h"
#include "platform/engine/Rasteriser.h"
#include "platform/engine/Scene.h"

#ifndef TIVOKA_SOURCE_DIR
// Without the build's definition, references and allow-lists are looked up from the working
// directory.
#define TIVOKA_SOURCE_DIR "."
#endif

namespace testsupport {

namespace {

plat::RefPtr<plat::Image> render(plat::Node* node) {
  plat::Image* image = node ? plat::renderNode(node) : plat::renderRunningScene();
  // The RefPtr takes hold before the reference that came with the image is released; the other way
  // round the image could be gone before it is held.
  plat::RefPtr<plat::Image> held(image);
  image->release();
  return held;
}

::testing::AssertionResult compareWithReference(const std::string& name, plat::Image* actual,
                                                const std::string& actualPath, SnapshotTolerance tolerance);

std::string referencePath(const std::string& name) {
  return std::string(TIVOKA_SOURCE_DIR) + "/tests/snapshots/" + name + ".png";
}

// A file that cannot be opened gives no lines, so a snapshot without an allow-list simply allows
// no findings.
std::vector<std::string> linesOfFile(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The layout's findings against the allow-list beside the reference
// (<name>.layout: one "finding -- reason" a line): a finding not on it, or
// a line that no longer matches anything, fails.
::testing::AssertionResult checkFindings(const std::string& name, const std::vector<std::string>& findings) {
  // With the one line "A -- known" the map starts as A: false. Findings A and B then set A to true
  // and list B as unexpected; with no findings at all, A stays false and is reported as stale. One
  // entry covers a finding however often it occurs.
  std::map<std::string, bool> allowed;  // finding -> seen
  for (const std::string& line : linesOfFile(std::string(TIVOKA_SOURCE_DIR) + "/tests/snapshots/" + name + ".layout")) {
    if (line.empty() || line[0] == '#') continue;
    // The text before the first " -- " must equal the finding exactly; a line without a reason is
    // taken whole.
    const size_t cut = line.find(" -- ");
    allowed[cut == std::string::npos ? line : line.substr(0, cut)] = false;
  }
  std::string unexpected;
  for (const std::string& finding : findings) {
    auto it = allowed.find(finding);
    if (it == allowed.end()) unexpected += "\n  " + finding;
    else it->second = true;
  }
  std::string stale;
  for (const auto& [finding, seen] : allowed)
    if (!seen) stale += "\n  " + finding;
  if (unexpected.empty() && stale.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure() << name << ": layout check";
  if (!unexpected.empty()) failure << "; findings not on tests/snapshots/" << name << ".layout:" << unexpected;
  if (!stale.empty()) failure << "; allowed but no longer found:" << stale;
  return failure;
}

::testing::AssertionResult both(::testing::AssertionResult picture, ::testing::AssertionResult layout) {
  // Returning the picture's result keeps its message, such as the note that a reference was
  // replaced.
  if (picture && layout) return picture;
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  if (!picture) failure << picture.message();
  if (!picture && !layout) failure << "\n";
  if (!layout) failure << layout.message();
  return failure;
}

// The findings, written beside the picture for a person to read.
void writeFindings(const std::string& path, const std::vector<std::string>& findings) {
  // The file is written even when there are no findings, so a list from an earlier run does not
  // stay beside the new picture.
  std::ofstream out(path, std::ios::trunc);
  for (const std::string& finding : findings) out << finding << '\n';
}

}  // namespace

std::string snapshotFolder() {
  const char* env = std::getenv("TIVOKA_SNAPSHOT_DIR");
  std::string folder;
  if (env && *env) {
    folder = env;
  } else {
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tivoka-snapshots";
  }
  // back() needs a text that is not empty, which both branches above ensure. Callers append the
  // file name directly and rely on the slash.
  if (folder.back() != '/') folder += '/';
  plat::FileUtils::getInstance()->createDirectories(folder, 0755);
  return folder;
}

std::string writeSnapshot(const std::string& name, plat::Node* node) {
  plat::RefPtr<plat::Image> image = render(node);
  std::string path = snapshotFolder() + name + ".png";
  return image->saveToFile(path) ? path : std::string();
}

::testing::AssertionResult matchesSnapshot(const std::string& name, plat::Node* node,
                                           SnapshotTolerance tolerance) {
  plat::RefPtr<plat::Image> actual = render(node);
  const std::string actualPath = snapshotFolder() + name + ".png";
  // Saved before any comparison, so the picture is there to look at whatever the verdict.
  actual->saveToFile(actualPath);
  // The choice between node and running scene must match the one in render(), or the findings
  // would describe something other than the picture.
  const std::vector<std::string> findings =
      node ? plat::checkLayout(node, plat::Director::getInstance()->getVisibleSize()) : plat::checkRunningSceneLayout();
  writeFindings(snapshotFolder() + name + ".layout.txt", findings);
  // Both checks are arguments, so both run even when the first one fails.
  return both(compareWithReference(name, actual.get(), actualPath, tolerance), checkFindings(name, findings));
}

::testing::AssertionResult matchesStoredPicture(const std::string& pictureFile, const std::string& name,
                                                SnapshotTolerance tolerance) {
  plat::RefPtr<plat::Image> actual(new plat::Image());
  actual->release();
  if (!actual->initWithImageFile(pictureFile))
    return ::testing::AssertionFailure() << "no picture " << pictureFile;
  const std::string actualPath = snapshotFolder() + name + ".png";
  actual->saveToFile(actualPath);
  ::testing::AssertionResult picture = compareWithReference(name, actual.get(), actualPath, tolerance);
  // A program that draws its scenes writes their findings beside them.
  const std::string findingsFile = pictureFile.substr(0, pictureFile.rfind(".png")) + ".layout.txt";
  // For "out/a.png" this is "out/a.layout.txt". An empty file means the layout was checked and
  // nothing found; an absent one fails, as it does not show that any check was made.
  std::ifstream present(findingsFile);
  if (!present) return both(picture, ::testing::AssertionFailure() << "no layout findings " << findingsFile);
  const std::vector<std::string> findings = linesOfFile(findingsFile);
  writeFindings(snapshotFolder() + name + ".layout.txt", findings);
  return both(picture, checkFindings(name, findings));
}

namespace {

::testing::AssertionResult compareWithReference(const std::string& name, plat::Image* actual,
                                                const std::string& actualPath, SnapshotTolerance tolerance) {
  const std::string refPath = referencePath(name);
  const char* update = std::getenv("TIVOKA_SNAPSHOT_UPDATE");
  // Only the exact value "1" stores the picture. The old reference is not read at all, so a
  // changed size or a missing file is no obstacle.
  if (update && std::strcmp(update, "1") == 0) {
    if (!actual->saveToFile(refPath)) return ::testing::AssertionFailure() << "cannot write " << refPath;
    return ::testing::AssertionSuccess() << "reference " << refPath << " replaced: look at it";
  }
  plat::RefPtr<plat::Image> expected(new plat::Image());
  expected->release();
  if (!expected->initWithImageFile(refPath))
    return ::testing::AssertionFailure() << "no reference " << refPath << "; the picture is " << actualPath
                                         << " (TIVOKA_SNAPSHOT_UPDATE=1 stores it after a look)";
  // Sizes must agree before the bytes are read: the loops below index both buffers by the actual
  // picture's width and height and would run past a smaller reference.
  if (expected->getWidth() != actual->getWidth() || expected->getHeight() != actual->getHeight())
    return ::testing::AssertionFailure() << name << ": " << actual->getWidth() << "x" << actual->getHeight()
                                         << " against the reference's " << expected->getWidth() << "x"
                                         << expected->getHeight() << "; the picture is " << actualPath;
  // Counted on the bytes; the picture of the differences is made only for a
  // mismatch.
  const uint8_t* a = static_cast<const plat::Image*>(actual)->getData();
  const uint8_t* e = static_cast<const plat::Image*>(expected.get())->getData();
  const long total = static_cast<long>(actual->getWidth()) * actual->getHeight();
  // The difference of a pixel is that of its worst channel, alpha included: (10, 20, 30, 255)
  // against (12, 50, 30, 255) gives 30, which is over the default tolerance of 24.
  auto differenceAt = [&](long i) {
    const uint8_t* p = a + i * 4;
    const uint8_t* q = e + i * 4;
    return std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2]), std::abs(p[3] - q[3])});
  };
  const int width = actual->getWidth();
  // Turns the running index back into a position: at width 100, index 250 is x 50, y 2.
  auto ignoredAt = [&](long i) {
    const int x = static_cast<int>(i % width);
    const int y = static_cast<int>(i / width);
    return std::any_of(tolerance.ignored.begin(), tolerance.ignored.end(),
                       [&](const SnapshotBox& box) { return box.holds(x, y); });
  };
  long differing = 0;
  int worst = 0;
  for (long i = 0; i < total; ++i) {
    // Ignored pixels are not compared but still count in total, so adding a box does not lower the
    // number of pixels that may differ.
    if (!tolerance.ignored.empty() && ignoredAt(i)) continue;
    const int d = differenceAt(i);
    worst = std::max(worst, d);
    if (d > tolerance.channel) ++differing;
  }
  // The limit itself still passes: of 500000 pixels the default fraction 0.002 lets 1000 differ,
  // and 1001 fail.
  if (differing <= tolerance.fraction * total) return ::testing::AssertionSuccess();
  plat::RefPtr<plat::Image> diff(plat::Image::create(actual->getWidth(), actual->getHeight()));
  for (int y = 0; y < actual->getHeight(); ++y) {
    for (int x = 0; x < actual->getWidth(); ++x) {
      const long i = static_cast<long>(y) * actual->getWidth() + x;
      if (!tolerance.ignored.empty() && ignoredAt(i)) {
        diff->setPixel(x, y, plat::Color4B(0, 0, 160, 255));
      } else if (differenceAt(i) > tolerance.channel) {
        diff->setPixel(x, y, plat::Color4B(255, 0, 0, 255));
      } else {
        const uint8_t* p = a + i * 4;
        // Dividing the sum of three channels by 9 gives a third of their average, so white becomes
        // 85 and the red and blue marks stand out from the dimmed picture.
        uint8_t grey = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 9);
        diff->setPixel(x, y, plat::Color4B(grey, grey, grey, 255));
      }
    }
  }
  const std::string diffPath = snapshotFolder() + name + ".diff.png";
  diff->saveToFile(diffPath);
  return ::testing::AssertionFailure() << name << ": " << differing << " of " << total
                                       << " pixels differ (largest channel difference " << worst
                                       << "); the picture is " << actualPath << ", the differences " << diffPath;
}

}  // namespace

}  // namespace testsupport
