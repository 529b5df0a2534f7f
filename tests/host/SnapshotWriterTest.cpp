// The host's snapshot writer: a picture (or its findings) that could not be
// written keeps the writer failed, whatever is written after it.
#include "host/SnapshotWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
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

// The run's verdict over its snapshots: a picture that could not be written
// fails it at every later report, though the pictures that report takes are
// all written (the run may have taken the lost one in a call that was not
// asked for a verdict).
TEST(SnapshotWriterTest, TheRunsVerdictCountsEverySnapshotSoFarNotOnlyThoseJustFinished) {
  testsupport::TestHome home;
  const std::string printed = home.file("printed.txt");
  std::FILE* out = std::fopen(printed.c_str(), "w");
  ASSERT_NE(out, nullptr);
  host::SnapshotWriter writer("");
  auto add = [&](const std::string& picture) {
    writer.add(std::make_unique<plat::DrawList>(4, 4), picture, home.file("findings.txt"), {});
  };
  add(home.file("a.png"));
  EXPECT_TRUE(writer.report(true, out));
  add(home.file("no-such-folder/b.png"));
  writer.finish();  // taken, with no verdict asked
  add(home.file("c.png"));
  EXPECT_FALSE(writer.report(true, out)) << "c.png was written, b.png before it was not";
  EXPECT_FALSE(writer.report(false, out)) << "nothing new, and still b.png lost";
  std::fclose(out);
  const std::string lines = testsupport::readWholeFile(printed);
  EXPECT_NE(lines.find(home.file("a.png") + " written (0 layout finding(s))"), std::string::npos) << lines;
  EXPECT_NE(lines.find(home.file("c.png") + " written"), std::string::npos) << lines;
}

}  // namespace
