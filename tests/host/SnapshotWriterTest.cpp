// The host's snapshot writer: a picture (or its findings) that could not be
// written keeps the writer failed, whatever is written after it.
#include "host/SnapshotWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Rasteriser.h"
#include "tests/support/TestHome.h"

namespace {

TEST(SnapshotWriterTest, AFailedWriteIsNotClearedByTheWritesAfterIt) {
  testsupport::TestHome home;
  const std::string missing = home.file("no-such-folder/");
  struct Step {
    const char* name;
    std::string picture;
    std::string findings;
    bool written;
    bool failedAfter;
  };
  const Step steps[] = {
      {"a good one", home.file("a.png"), home.file("a.layout.txt"), true, false},
      {"the picture's folder missing", missing + "b.png", home.file("b.layout.txt"), false, true},
      {"a good one after it", home.file("c.png"), home.file("c.layout.txt"), true, true},
      {"the findings' folder missing", home.file("d.png"), missing + "d.layout.txt", false, true},
      {"another good one", home.file("e.png"), home.file("e.layout.txt"), true, true},
  };
  host::SnapshotWriter writer("");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    writer.add(std::make_unique<plat::DrawList>(4, 4), step.picture, step.findings, {"a finding"});
    const std::vector<host::SnapshotWriter::Done> done = writer.finish();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].path, step.picture);
    EXPECT_EQ(done[0].findings, 1u);
    EXPECT_EQ(done[0].written, step.written);
    EXPECT_EQ(writer.anyFailed(), step.failedAfter);
  }
}

}  // namespace
