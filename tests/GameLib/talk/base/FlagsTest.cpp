/*
 * Tests command-line flag parsing, lookup, duplicate detection and printing with four flags that
 * are file-scope statics. Each Flag is bound to the address of a global, so a test parses an
 * argument list and then reads the global. These globals outlive a single test, so the fixture
 * walks the registered list and restores defaults before each one. The parser reports success as 0
 * and failure as the position of the offending argument, counting the program name as position 0.
 */
#include "GameLib/talk/base/flags.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Flags register for the life of the process, so they are statics here.
int g_count = 1;
bool g_verbose = true;
double g_ratio = 0.5;
const char* g_name = "none";
const char kFile[] = "FlagsTest.cpp";
// The default is written twice, in the variable's initializer and in the FlagValue. Keep the two
// equal, because SetToDefault puts the FlagValue back between tests.
Flag g_count_flag(kFile, "count", "how many", Flag::INT, &g_count, FlagValue::New_INT(1));
Flag g_verbose_flag(kFile, "verbose", "talk more", Flag::BOOL, &g_verbose, FlagValue::New_BOOL(1));
Flag g_ratio_flag(kFile, "ratio", "a share", Flag::FLOAT, &g_ratio, FlagValue::New_FLOAT(0.5));
Flag g_name_flag(kFile, "name", "who", Flag::STRING, &g_name, FlagValue::New_STRING("none"));

class FlagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (Flag* f = FlagList::list(); f; f = f->next()) f->SetToDefault();
  }

  // Runs the parser over `args` (the program name is added in front).
  int run(std::vector<const char*> args, bool strip, std::vector<std::string>* left = nullptr) {
    // args is a copy, so neither this insert nor any reordering by the parser reaches the caller's
    // table.
    args.insert(args.begin(), "prog");
    int argc = static_cast<int>(args.size());
    int result = FlagList::SetFlagsFromCommandLine(&argc, args.data(), strip);
    if (left) {
      left->clear();
      // argc is read after the parse, so with stripping only the arguments still counted are
      // copied. The null check matters because building a std::string from a null pointer is
      // undefined.
      for (int i = 0; i < argc; ++i) left->push_back(args[i] ? args[i] : "(null)");
    }
    return result;
  }
};

TEST_F(FlagsTest, CommandLineTable) {
  const struct {
    const char* name;
    std::vector<const char*> args;
    // Position of the argument that failed: in {"x", "--count=5a"} the program name is 0, x is 1
    // and the bad value is 2.
    int result;
    // Checked on failing rows too: --count=5a is rejected for its letter, yet 5 has already
    // reached the variable.
    int count;
    bool verbose;
  } kCases[] = {
      {"int with =", {"--count=5"}, 0, 5, true},
      {"int with one dash", {"-count=5"}, 0, 5, true},
      {"int in next argument", {"--count", "5"}, 0, 5, true},
      {"int one dash next argument", {"-count", "5"}, 0, 5, true},
      {"bool negated", {"--noverbose"}, 0, 1, false},
      {"bool set", {"--noverbose", "--verbose"}, 0, 1, true},
      {"bool negated with value", {"--noverbose=1"}, 1, 1, false},
      {"bool with value", {"--verbose=true"}, 1, 1, true},
      {"int with trailing letter", {"x", "--count=5a"}, 2, 5, true},
      {"negated int", {"--nocount=3"}, 1, 3, true},
      {"missing value", {"--count"}, 1, 1, true},
      {"unknown flag", {"--colour=red"}, 1, 1, true},
      {"lone dash", {"-"}, 1, 1, true},
      {"lone double dash", {"--"}, 1, 1, true},
      {"non-flag words are skipped", {"word", "--count=7", "other"}, 0, 7, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // gtest runs SetUp once per test, not per row, so without this call a row would inherit the
    // values left by the row before.
    SetUp();
    EXPECT_EQ(c.result, run(c.args, false));
    EXPECT_EQ(c.count, g_count);
    EXPECT_EQ(c.verbose, g_verbose);
  }
}

TEST_F(FlagsTest, FloatAndStringValues) {
  EXPECT_EQ(0, run({"--ratio=0.25", "--name", "alice"}, false));
  EXPECT_DOUBLE_EQ(0.25, g_ratio);
  EXPECT_STREQ("alice", g_name);
  EXPECT_EQ(1, run({"--ratio=x"}, false));
}

TEST_F(FlagsTest, StripsUsedArguments) {
  std::vector<std::string> left;
  // --name takes the following argument as its value, so bob is stripped along with it and only
  // two of the five entries remain.
  EXPECT_EQ(0, run({"word", "--count=3", "--name", "bob"}, true, &left));
  EXPECT_EQ(std::vector<std::string>({"prog", "word"}), left);
  EXPECT_EQ(3, g_count);
  EXPECT_STREQ("bob", g_name);
  // Without stripping everything stays.
  EXPECT_EQ(0, run({"word", "--count=3"}, false, &left));
  EXPECT_EQ(3u, left.size());
}

TEST_F(FlagsTest, SplitArgumentAndLookup) {
  // name may point into this buffer, so the buffer has to live as long as the checks on name.
  char buffer[16];
  const char* name;
  const char* value;
  bool negated;
  FlagList::SplitArgument("plain", buffer, sizeof(buffer), &name, &value, &negated);
  // A null name is how the splitter says that the argument is not a flag at all.
  EXPECT_EQ(nullptr, name);
  FlagList::SplitArgument("--nofoo=bar", buffer, sizeof(buffer), &name, &value, &negated);
  EXPECT_STREQ("foo", name);
  EXPECT_STREQ("bar", value);
  EXPECT_TRUE(negated);
  FlagList::SplitArgument("-x", buffer, sizeof(buffer), &name, &value, &negated);
  EXPECT_STREQ("x", name);
  // No = sign gives a null value, which lets a caller tell that the value may follow in the next
  // argument.
  EXPECT_EQ(nullptr, value);
  EXPECT_EQ(&g_count_flag, FlagList::Lookup("count"));
  // Lookup needs the full name; a prefix of a registered flag does not match.
  EXPECT_EQ(nullptr, FlagList::Lookup("coun"));
}

TEST_F(FlagsTest, DuplicateNameEndsTheProcess) {
  // The statement runs in a child process, so the second "count" never enters the list used by the
  // other tests.
  EXPECT_DEATH(
      {
        int other = 0;
        Flag twice(kFile, "count", "again", Flag::INT, &other, FlagValue::New_INT(0));
      },
      "");
}

TEST_F(FlagsTest, PrintsDefaultsAndCurrentValues) {
  // 9 differs from the default 1, so the output shows which number is the default and which the
  // current value.
  g_count = 9;
  ::testing::internal::CaptureStdout();
  g_count_flag.Print(true);
  FlagList::Print(kFile, false);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos,
            out.find("  --count (how many)  type: int  default: 1  current value: 9\n"));
  EXPECT_NE(std::string::npos, out.find("Flags from FlagsTest.cpp:\n"));
  EXPECT_NE(std::string::npos, out.find("  --ratio (a share)  type: float  default: 0.500000\n"));
  EXPECT_NE(std::string::npos, out.find("  --verbose (talk more)  type: bool  default: true\n"));
  EXPECT_NE(std::string::npos, out.find("  --name (who)  type: string  default: none\n"));
}

}  // namespace
