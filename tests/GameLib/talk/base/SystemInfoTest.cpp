#include "GameLib/talk/base/systeminfo.h"

#include <gtest/gtest.h>

#include <string>

#include "GameLib/talk/base/memorystream.h"

namespace talk_base {
namespace {

ConfigParser::MapVector parse(const std::string& text, bool* ok) {
  ConfigParser parser;
  parser.Attach(new MemoryStream(text.data(), text.size()));
  ConfigParser::MapVector sections;
  *ok = parser.Parse(&sections);
  return sections;
}

TEST(ConfigParserTest, BlocksKeysAndValues) {
  bool ok;
  auto sections = parse(
      "processor\t: 0\ncpu family\t: 6\nflags  :  fpu vme  \n\nprocessor : 1\nprocessor : 2\n",
      &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(2u, sections.size());
  EXPECT_EQ("0", sections[0]["processor"]);
  EXPECT_EQ("6", sections[0]["cpu family"]);  // inner spaces of the key stay
  EXPECT_EQ("fpu vme  ", sections[0]["flags"]);  // trailing spaces of the value stay
  EXPECT_EQ("2", sections[1]["processor"]);     // a later line replaces the value

  // A line with two colons ends the section; two blank lines end the parse.
  sections = parse("a: 1\nb: 2:3\nc: 4\n\n\nd: 5\n", &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(2u, sections.size());
  EXPECT_EQ(1u, sections[0].size());
  EXPECT_EQ("4", sections[1]["c"]);

  parse("\na: 1\n", &ok);
  EXPECT_FALSE(ok);
  parse("", &ok);
  EXPECT_FALSE(ok);
  ConfigParser unopened;
  EXPECT_FALSE(unopened.Open("/nonexistent/cpuinfo"));
  ConfigParser::MapVector none;
  EXPECT_FALSE(unopened.Parse(&none));
}

TEST(ProcCpuInfoTest, ReadsFactsFromSections) {
  ConfigParser parser;
  parser.Attach(new MemoryStream(
      "processor : 0\ncpu family : 23\nmodel name : Test CPU\n\nprocessor : 1\n\n"));
  ProcCpuInfo info;
  ASSERT_TRUE(info.LoadFrom(&parser));
  size_t count = 0;
  EXPECT_TRUE(info.GetSectionCount(&count));
  EXPECT_EQ(2u, count);
  int n = 0;
  EXPECT_TRUE(info.GetNumCpus(&n));
  EXPECT_EQ(2, n);
  EXPECT_TRUE(info.GetNumPhysicalCpus(&n));
  EXPECT_EQ(2, n);
  EXPECT_TRUE(info.GetCpuFamily(&n));
  EXPECT_EQ(23, n);
  std::string name;
  EXPECT_TRUE(info.GetSectionStringValue(0, "model name", &name));
  EXPECT_EQ("Test CPU", name);
  EXPECT_FALSE(info.GetSectionStringValue(2, "processor", &name));
  EXPECT_FALSE(info.GetSectionIntValue(0, "model name", &n));
  EXPECT_FALSE(info.GetSectionIntValue(0, "missing", &n));

  ConfigParser no_processor;
  no_processor.Attach(new MemoryStream("vendor : x\n"));
  ProcCpuInfo single;
  ASSERT_TRUE(single.LoadFrom(&no_processor));
  EXPECT_TRUE(single.GetNumCpus(&n));
  EXPECT_EQ(1, n);
  EXPECT_TRUE(single.GetCpuFamily(&n));
  EXPECT_EQ(0, n);

  ProcCpuInfo empty;
  EXPECT_FALSE(empty.GetNumCpus(&n));
  EXPECT_FALSE(empty.GetSectionCount(&count));
}

// The machine's own facts may be missing in a container: read them and
// accept their absence, but check their form when they are there.
TEST(SystemFactsTest, ReadsWhatTheMachineHas) {
  ProcCpuInfo info;
  if (info.LoadFromSystem()) {
    int n = 0;
    EXPECT_TRUE(info.GetNumCpus(&n));
    EXPECT_GE(n, 1);
  }
  std::string uname = ReadLinuxUname();
  EXPECT_EQ(0u, uname.find("Linux "));
  int freq = ReadCpuMaxFreq();
  EXPECT_TRUE(freq == -1 || freq > 0);
  std::string lsb = ReadLinuxLsbRelease();
  if (!lsb.empty()) {
    EXPECT_EQ(0u, lsb.find("DISTRIB_ID="));
    EXPECT_NE(std::string::npos, lsb.find(" DISTRIB_CODENAME="));
    EXPECT_EQ(lsb, ReadLinuxLsbRelease());  // cached
  }
}

}  // namespace
}  // namespace talk_base
