// The configuration file reader as a table of small files, and the
// letter-shift cipher of the keys file.
#include "GameLib/services/analytics/IniReader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/FileUtils.h"
#include "platform/SystemLog.h"
#include "tests/GameLib/services/analytics/AnalyticsTestSupport.h"
#include "tests/support/TestHome.h"

namespace {

using zorva::IniReader;
using Table = IniReader::Table;

class IniReaderTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& contents) {
    testsupport::writeWholeFile(home.file(name), contents);
    return home.file(name);
  }
  // Error lines under the reader's tag.
  std::vector<std::string> notCaptured() const {
    std::vector<std::string> texts;
    for (const auto& line : log.lines())
      if (line.tag == " Line not captured ") texts.push_back(analyticstest::withoutLineEnd(line.text));
    return texts;
  }

  testsupport::TestHome home;
  plat::RecordingSystemLog log;
};

TEST_F(IniReaderTest, LinesBecomeSectionKeyEntriesByTheFileFormatsRules) {
  struct Case {
    const char* name;
    std::string contents;
    Table table;                       // the reader's own table afterwards
    Table returned;                    // what the read handed back
    std::vector<std::string> dropped;  // lines logged as not captured
  };
  const std::vector<Case> cases = {
      {"header and a key, both folded to lower case", "[Tracker]\nFlurryKey1 = Device\n",
       {{"tracker_flurrykey1", "Device"}}, {{"tracker_flurrykey1", "Device"}}, {}},
      {"a value may hold the separator", "a=b=c", {{"_a", "b=c"}}, {{"_a", "b=c"}}, {}},
      {"a repeated key: the reader keeps the last, the returned table the first",
       "[S]\nk=first\nK=second\n", {{"s_k", "second"}}, {{"s_k", "first"}}, {}},
      {"spaces trimmed, tabs kept", "  key  =  two words  \n\tt\t=\tv\t\n",
       {{"_key", "two words"}, {"_\tt\t", "\tv\t"}}, {{"_key", "two words"}, {"_\tt\t", "\tv\t"}}, {}},
      {"no comment syntax", ";just a note\n#a=b\n", {{"_#a", "b"}}, {{"_#a", "b"}}, {";just a note"}},
      {"CR LF and no final line end read like LF", "[One]\r\nx=1\r\n\r\ny = 2",
       {{"one_x", "1"}, {"one_y", "2"}}, {{"one_x", "1"}, {"one_y", "2"}}, {}},
      {"lone CR line ends", "[One]\rx=1\ry=2\r", {{"one_x", "1"}, {"one_y", "2"}},
       {{"one_x", "1"}, {"one_y", "2"}}, {}},
      {"a header without ] takes the rest; text after ] is ignored", "[Open\nk=v\n[Shut] junk\nk=w",
       {{"open_k", "v"}, {"shut_k", "w"}}, {{"open_k", "v"}, {"shut_k", "w"}}, {}},
      {"empty key and empty value are stored", "[S]\n=v\nk=\n  =  \n",
       {{"s_", ""}, {"s_k", ""}}, {{"s_", "v"}, {"s_k", ""}}, {}},
      {"the section name is not trimmed", "[ A ]\nk=v", {{" a _k", "v"}}, {{" a _k", "v"}}, {}},
      {"empty file", "", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    IniReader reader(write("case.ini", c.contents));
    std::unique_ptr<Table> returned = reader.read_ini_file("=");
    ASSERT_TRUE(returned);
    EXPECT_EQ(reader.table(), c.table);
    EXPECT_EQ(*returned, c.returned);
    EXPECT_EQ(notCaptured(), c.dropped);
  }
}

TEST_F(IniReaderTest, LookupsFoldCaseAndMissingEntriesGiveTheFallback) {
  IniReader reader(write("events.ini", "[Tracker]\nFlurryKey1 = Device\n"));
  reader.read_ini_file("=");
  EXPECT_EQ(reader.get_value("Tracker", "flurrykey1", "none"), "Device");
  EXPECT_EQ(reader.get_value("TRACKER", "FLURRYKEY1", "none"), "Device");
  EXPECT_EQ(reader.get_value("Tracker", "flurrykey2", "none"), "none");
  // Lookups are not trimmed.
  EXPECT_EQ(reader.get_value("Tracker ", "flurrykey1", "none"), "none");
}

TEST_F(IniReaderTest, BareNamesAreFoundThroughTheSearchPathsAndMissingFilesReadEmpty) {
  write("found.ini", "[S]\nk=v\n");
  plat::FileUtils::getInstance()->addSearchPath(home.path());
  IniReader found("found.ini");
  found.read_ini_file("=");
  EXPECT_EQ(found.get_value("S", "k", ""), "v");

  IniReader missing("missing.ini");
  EXPECT_TRUE(missing.read_ini_file("=")->empty());
  EXPECT_EQ(missing.get_value("S", "k", "fallback"), "fallback");
  EXPECT_TRUE(notCaptured().empty());
}

TEST(IniCipherTest, LettersShiftByTheKeyWordAndNothingElseMoves) {
  // The classic letter-shift vector, case kept, punctuation left in place.
  EXPECT_EQ(IniReader::encrypt_data("Hello, World", "KEY"), "Rijvs, Uyvjn");
  EXPECT_EQ(IniReader::decrypyt_data("Rijvs, Uyvjn", "key"), "Hello, World");
  EXPECT_EQ(IniReader::decrypyt_data("anything 12.x", ""), "anything 12.x");
  EXPECT_EQ(IniReader::encrypt_data("anything", ""), "anything");

  // Digits, underscores, dots, spaces and high bytes spend no key letter.
  const std::string plain = IniReader::decrypyt_data("ab", "TVK");
  const std::string dotted = IniReader::decrypyt_data("a._ 9\xc3\xa9" "b", "TVK");
  EXPECT_EQ(dotted, plain.substr(0, 1) + "._ 9\xc3\xa9" + plain.substr(1));

  // Each call starts at the key word's first letter.
  EXPECT_EQ(IniReader::decrypyt_data("abc", "TVK"),
            IniReader::decrypyt_data("a", "TVK") + IniReader::decrypyt_data("b", "VKT") +
                IniReader::decrypyt_data("c", "KTV"));

  for (const std::string text : {"flurry_key", "AppsFlyer App Id 42", "MiXeD-Case.value", ""}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(IniReader::decrypyt_data(IniReader::encrypt_data(text, "tvk"), "TVK"), text);
  }
}

TEST_F(IniReaderTest, TheKeysFileIsDecipheredFieldByFieldAndItsLostLinesNameOnlyTheLine) {
  const std::string word = "QRS";
  auto field = [&](const std::string& text) { return IniReader::encrypt_data(text, word); };
  const std::string path =
      write("keys.ini", "[" + field("android") + "]\r\n" + field("flurry_key") + " = " +
                            field("FlurryAppKey7") + "\r\n" + field("appsflyer key secret") + "\r\n" +
                            field("appsflyer_app_id") + "=" + field("com.tivoka.App") + "\r\n");
  IniReader reader(path);
  reader.read_encrypted_file(word, "=");
  EXPECT_EQ(reader.get_value("android", "flurry_key", ""), "FlurryAppKey7");
  EXPECT_EQ(reader.get_value("android", "appsflyer_app_id", ""), "com.tivoka.App");
  // The key position restarts in every field: a file enciphered as one
  // stream would not read back.
  EXPECT_NE(IniReader::encrypt_data("appsflyer_app_id=com.tivoka.App", word),
            field("appsflyer_app_id") + "=" + field("com.tivoka.App"));

  ASSERT_EQ(notCaptured(), std::vector<std::string>{path + " line 3"});
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(field("appsflyer key secret")), std::string::npos) << line.text;
  }
}

}  // namespace
