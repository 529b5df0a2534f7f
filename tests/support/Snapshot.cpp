#include "tests/support/Snapshot.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "platform/FileUtils.h"
#include "platform/engine/Director.h"
#include "platform/engine/Image.h"
#include "platform/engine/Rasteriser.h"
#include "platform/engine/Scene.h"

#ifndef TIVOKA_SOURCE_DIR
#define TIVOKA_SOURCE_DIR "."
#endif

namespace testsupport {

namespace {

plat::RefPtr<plat::Image> render(plat::Node* node) {
  plat::Image* image = node ? plat::renderNode(node) : plat::renderRunningScene();
  plat::RefPtr<plat::Image> held(image);
  image->release();
  return held;
}

::testing::AssertionResult compareWithReference(const std::string& name, plat::Image* actual,
                                                const std::string& actualPath, SnapshotTolerance tolerance);

std::string referencePath(const std::string& name) {
  return std::string(TIVOKA_SOURCE_DIR) + "/tests/snapshots/" + name + ".png";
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
  actual->saveToFile(actualPath);
  return compareWithReference(name, actual.get(), actualPath, tolerance);
}

::testing::AssertionResult matchesStoredPicture(const std::string& pictureFile, const std::string& name,
                                                SnapshotTolerance tolerance) {
  plat::RefPtr<plat::Image> actual(new plat::Image());
  actual->release();
  if (!actual->initWithImageFile(pictureFile))
    return ::testing::AssertionFailure() << "no picture " << pictureFile;
  const std::string actualPath = snapshotFolder() + name + ".png";
  actual->saveToFile(actualPath);
  return compareWithReference(name, actual.get(), actualPath, tolerance);
}

namespace {

::testing::AssertionResult compareWithReference(const std::string& name, plat::Image* actual,
                                                const std::string& actualPath, SnapshotTolerance tolerance) {
  const std::string refPath = referencePath(name);
  const char* update = std::getenv("TIVOKA_SNAPSHOT_UPDATE");
  if (update && std::strcmp(update, "1") == 0) {
    if (!actual->saveToFile(refPath)) return ::testing::AssertionFailure() << "cannot write " << refPath;
    return ::testing::AssertionSuccess() << "reference " << refPath << " replaced: look at it";
  }
  plat::RefPtr<plat::Image> expected(new plat::Image());
  expected->release();
  if (!expected->initWithImageFile(refPath))
    return ::testing::AssertionFailure() << "no reference " << refPath << "; the picture is " << actualPath
                                         << " (TIVOKA_SNAPSHOT_UPDATE=1 stores it after a look)";
  if (expected->getWidth() != actual->getWidth() || expected->getHeight() != actual->getHeight())
    return ::testing::AssertionFailure() << name << ": " << actual->getWidth() << "x" << actual->getHeight()
                                         << " against the reference's " << expected->getWidth() << "x"
                                         << expected->getHeight() << "; the picture is " << actualPath;
  plat::RefPtr<plat::Image> diff(plat::Image::create(actual->getWidth(), actual->getHeight()));
  long differing = 0;
  int worst = 0;
  for (int y = 0; y < actual->getHeight(); ++y) {
    for (int x = 0; x < actual->getWidth(); ++x) {
      plat::Color4B a = actual->pixelAt(x, y), e = expected->pixelAt(x, y);
      int d = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b), std::abs(a.a - e.a)});
      worst = std::max(worst, d);
      if (d > tolerance.channel) {
        ++differing;
        diff->setPixel(x, y, plat::Color4B(255, 0, 0, 255));
      } else {
        uint8_t grey = static_cast<uint8_t>((a.r + a.g + a.b) / 9);
        diff->setPixel(x, y, plat::Color4B(grey, grey, grey, 255));
      }
    }
  }
  const long total = static_cast<long>(actual->getWidth()) * actual->getHeight();
  if (differing <= tolerance.fraction * total) return ::testing::AssertionSuccess();
  const std::string diffPath = snapshotFolder() + name + ".diff.png";
  diff->saveToFile(diffPath);
  return ::testing::AssertionFailure() << name << ": " << differing << " of " << total
                                       << " pixels differ (largest channel difference " << worst
                                       << "); the picture is " << actualPath << ", the differences " << diffPath;
}

}  // namespace

}  // namespace testsupport
