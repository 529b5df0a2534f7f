/*
 * Checks TarStream both ways: opened with true it packs a folder into archive bytes that are read
 * from it, opened with false it unpacks the bytes written to it. The fixture's Archive and Unpack
 * drive these two directions in small pieces, so block boundaries fall inside calls. Header,
 * Padded and EndBlocks build archives by hand, for entries and damage that packing a folder would
 * not give, and HeadersOf parses finished archives back into blocks. All paths lie under home_,
 * which is built anew for each test. The last two tests exchange archives with the system's tar
 * command and are skipped where there is none.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "GameLib/talk/base/fileutils.h"
#include "GameLib/talk/base/tarstream.h"
#include "tests/support/TestHome.h"

namespace talk_base {
namespace {

// Tar works in 512-byte blocks: a header fills one, and file data is padded to a multiple of it.
const size_t kBlock = 512;

// Deriving from has_slots drops the signal connection when the log is destroyed. The tests declare
// it after the TarStream, so it goes first.
struct EntryLog : public sigslot::has_slots<> {
  void OnEntry(const std::string& name, size_t size) { entries.emplace_back(name, size); }
  std::vector<std::pair<std::string, size_t>> entries;
};

// Header bytes of one archive block, for building and checking archives.
struct Header {
  // Starts zeroed, so each field not set reads as NULs and the text fields need no terminator of
  // their own.
  char b[kBlock] = {};
  // Nothing is clipped: the caller keeps the text within its field, or it runs into the next one.
  void Text(size_t offset, const std::string& s) { memcpy(b + offset, s.data(), s.size()); }
  void Checksum() {
    // The checksum counts its own eight bytes as spaces, so they are filled in before summing.
    memset(b + 148, ' ', 8);
    unsigned sum = 0;
    for (unsigned char c : b) sum += c;
    // Clears the spaces again, because snprintf writes only six digits and a NUL and would leave
    // the eighth byte a space. Six octal digits are enough: 512 * 255 = 130560 is 377000 in octal.
    memset(b + 148, 0, 8);
    snprintf(b + 148, 8, "%06o", sum);
  }
  // The name must not be empty, since its last character decides the type: a trailing "/" makes a
  // folder ("5"), anything else a file ("0").
  static Header File(const std::string& name, size_t size) {
    Header h;
    h.Text(0, name);
    h.Text(100, "666");
    char digits[12];
    // Eleven octal digits with leading zeros and a NUL fill the 12-byte field exactly; size 10
    // becomes "00000000012".
    snprintf(digits, sizeof(digits), "%.*o", 11, static_cast<unsigned>(size));
    h.Text(124, std::string(digits, 12));
    h.Text(156, name.back() == '/' ? "5" : "0");
    // Has to come last, as any byte changed afterwards is not in the sum.
    h.Checksum();
    return h;
  }
  std::string str() const { return std::string(b, kBlock); }
};

std::string Padded(const std::string& data) {
  std::string out = data;
  // Rounds up to whole blocks: 10 bytes become 512, 513 become 1024, and empty data stays empty.
  out.resize((data.size() + kBlock - 1) / kBlock * kBlock, '\0');
  return out;
}

// Two zero blocks mark the end of an archive.
std::string EndBlocks() { return std::string(2 * kBlock, '\0'); }

class TarStreamTest : public testing::Test {
 protected:
  // Plain concatenation, so a trailing "/" reaches TarStream as written; the tests open folders
  // both with and without one.
  std::string Dir(const std::string& relative) { return home_.path() + relative; }
  void MakeFolder(const std::string& relative) {
    // Missing parents are created too, as with "src/b/" in a fresh home. A failed ASSERT here
    // leaves only this helper, and the calling test runs on.
    ASSERT_TRUE(Filesystem::EnsureDefaultFilesystem()->CreateFolder(Pathname(Dir(relative))));
  }
  void MakeFile(const std::string& relative, const std::string& contents) {
    testsupport::writeWholeFile(Dir(relative), contents);
  }
  bool Exists(const std::string& relative) {
    struct stat st;
    // lstat does not follow links, so a symlink counts as present even when its target is missing.
    return lstat(Dir(relative).c_str(), &st) == 0;
  }

  // The whole archive of a folder, read in odd-sized pieces.
  StreamResult Archive(TarStream& tar, std::string* out, size_t chunk = 333) {
    std::vector<char> buf(chunk);
    size_t count = 0;
    StreamResult result;
    // Reads until the status is no longer success and returns that last status: STREAM_EOS for a
    // complete archive, STREAM_ERROR for a failed one. Bytes read before a failure stay in `out`.
    while ((result = tar.Read(buf.data(), buf.size(), &count, nullptr)) == STREAM_SUCCESS) {
      out->append(buf.data(), count);
    }
    return result;
  }

  // Unpacks an archive into a folder, written in odd-sized pieces.
  StreamResult Unpack(TarStream& tar, const std::string& archive, int* error = nullptr,
                      size_t chunk = 100) {
    size_t pos = 0;
    while (pos < archive.size()) {
      size_t count = 0;
      StreamResult result = tar.Write(archive.data() + pos,
                                      std::min(chunk, archive.size() - pos), &count, error);
      if (result != STREAM_SUCCESS) return result;
      // A write may take fewer bytes than offered, so the position moves by the count reported.
      pos += count;
    }
    // Success means that every byte was accepted. Data left over after the archive's end shows up
    // as STREAM_EOS from the loop instead.
    return STREAM_SUCCESS;
  }

  // Blocks of an archive keyed by entry name.
  std::map<std::string, std::string> HeadersOf(const std::string& archive) {
    std::map<std::string, std::string> headers;
    size_t pos = 0;
    while (pos + kBlock <= archive.size()) {
      std::string block = archive.substr(pos, kBlock);
      pos += kBlock;
      // The zero end blocks carry no name or size and are passed over.
      if (block == std::string(kBlock, '\0')) continue;
      std::string name(block.c_str());
      // The prefix field counts only when the magic is there. The "/" between prefix and name is
      // stored in neither field, so it is put back here.
      if (block.compare(257, 5, "ustar") == 0 && block[345]) {
        name = std::string(block.c_str() + 345) + "/" + name;
      }
      headers[name] = block;
      // The size is octal text. Skipping the data rounded up to whole blocks lands on the next
      // header: size 10 skips 512 bytes.
      size_t size = strtoul(block.substr(124, 12).c_str(), nullptr, 8);
      pos += (size + kBlock - 1) / kBlock * kBlock;
    }
    return headers;
  }

  testsupport::TestHome home_;
};

TEST_F(TarStreamTest, OneFileArchiveLayout) {
  MakeFolder("src/");
  MakeFile("src/a.txt", "0123456789");
  TarStream tar;
  EntryLog log;
  tar.SignalTarEntry.connect(&log, &EntryLog::OnEntry);
  ASSERT_TRUE(tar.Open(Dir("src"), true));
  EXPECT_EQ(tar.GetState(), STREAM_OPEN);
  std::string archive;
  EXPECT_EQ(Archive(tar, &archive), STREAM_EOS);
  // One header, one data block and two end blocks: 4 * 512.
  ASSERT_EQ(archive.size(), 2048u);
  const std::string header = archive.substr(0, kBlock);
  EXPECT_EQ(std::string(header.c_str()), "a.txt");
  EXPECT_EQ(header.substr(100, 8), std::string("666\0\0\0\0\0", 8));
  EXPECT_EQ(header.substr(108, 2), std::string("5\0", 2));
  // Ten bytes, written in octal as 12.
  EXPECT_EQ(header.substr(124, 12), std::string("00000000012\0", 12));
  EXPECT_EQ(header[156], '0');
  EXPECT_EQ(header.substr(257, 6), std::string(6, '\0'));  // short path: no magic
  EXPECT_EQ(archive.substr(kBlock, kBlock), Padded("0123456789"));
  EXPECT_EQ(archive.substr(2 * kBlock), EndBlocks());
  EXPECT_EQ(log.entries, (std::vector<std::pair<std::string, size_t>>{{"a.txt", 10}}));

  // The checksum is the byte sum with the field taken as spaces.
  std::string spaced = header;
  spaced.replace(148, 8, 8, ' ');
  unsigned sum = 0;
  for (unsigned char c : spaced) sum += c;
  char expected[8] = {};
  // The digits and NUL take seven bytes; the eighth is compared as the zero it was initialized to.
  snprintf(expected, sizeof(expected), "%06o", sum);
  EXPECT_EQ(header.substr(148, 8), std::string(expected, 8));
}

TEST_F(TarStreamTest, DataBlocksArePaddedToWholeBlocks) {
  // Sizes on both sides of a block boundary. Each archive has three blocks besides the data, so
  // 512 bytes give four in all and 513 give five.
  struct Case {
    size_t size;
    size_t archive_size;
  } cases[] = {{0, 3 * kBlock}, {1, 4 * kBlock}, {512, 4 * kBlock}, {513, 5 * kBlock},
               {1500, 6 * kBlock}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string folder = "s" + std::to_string(c.size) + "/";
    MakeFolder(folder);
    const std::string data(c.size, 'd');
    MakeFile(folder + "f", data);
    TarStream tar;
    ASSERT_TRUE(tar.Open(Dir(folder), true));
    std::string archive;
    EXPECT_EQ(Archive(tar, &archive, 512), STREAM_EOS);
    ASSERT_EQ(archive.size(), c.archive_size);
    EXPECT_EQ(archive.substr(kBlock, archive.size() - 3 * kBlock), Padded(data));
  }
}

TEST_F(TarStreamTest, FolderHeaderComesBeforeItsContents) {
  MakeFolder("src/b/");
  MakeFile("src/b/c.txt", "c");
  TarStream tar;
  EntryLog log;
  tar.SignalTarEntry.connect(&log, &EntryLog::OnEntry);
  ASSERT_TRUE(tar.Open(Dir("src/"), true));
  std::string archive;
  EXPECT_EQ(Archive(tar, &archive), STREAM_EOS);
  // Folder header, file header, one data block and two end blocks; a folder has no data block.
  ASSERT_EQ(archive.size(), 5 * kBlock);
  const std::string folder = archive.substr(0, kBlock);
  EXPECT_EQ(std::string(folder.c_str()), "b/");
  EXPECT_EQ(folder[156], '5');
  EXPECT_EQ(std::string(folder.c_str() + 100), "777");
  EXPECT_EQ(folder.substr(124, 12), std::string("00000000000\0", 12));
  EXPECT_EQ(std::string(archive.c_str() + kBlock), "b/c.txt");
  // The signal carries only what follows the last "/" of the path, which is empty for the folder
  // "b/".
  EXPECT_EQ(log.entries, (std::vector<std::pair<std::string, size_t>>{{"", 0}, {"c.txt", 1}}));
}

TEST_F(TarStreamTest, LongPathsUseThePrefixAndComeBack) {
  // 150 characters: four 29-character folders and a 30-character file name.
  const std::string seg(28, 'p');
  const std::string rel = seg + "1/" + seg + "2/" + seg + "3/" + seg + "4/" + std::string(30, 'f');
  ASSERT_EQ(rel.size(), 150u);
  // Keeps the "/" at the end, so that only the folder part of the path is created.
  MakeFolder("src/" + rel.substr(0, rel.rfind('/') + 1));
  MakeFile("src/" + rel, "long");
  TarStream tar;
  ASSERT_TRUE(tar.Open(Dir("src/"), true));
  std::string archive;
  EXPECT_EQ(Archive(tar, &archive), STREAM_EOS);
  auto headers = HeadersOf(archive);
  ASSERT_TRUE(headers.count(rel));
  const std::string& h = headers[rel];
  EXPECT_EQ(h.substr(257, 6), std::string("ustar\0", 6));
  // Split at a "/": the name part fits in 100, the prefix holds the rest.
  const std::string name(h.c_str());
  const std::string prefix(h.c_str() + 345);
  // Of the four slashes the first will not do as the split, as it would leave a name of 120
  // characters; the other three leave 90, 60 or 30.
  EXPECT_LE(name.size(), 100u);
  EXPECT_EQ(prefix + "/" + name, rel);

  TarStream out;
  ASSERT_TRUE(out.Open(Dir("dst/"), false));
  EXPECT_EQ(Unpack(out, archive), STREAM_SUCCESS);
  EXPECT_EQ(testsupport::readWholeFile(Dir("dst/" + rel)), "long");
}

TEST_F(TarStreamTest, PathsThatDoNotFitEndReading) {
  // 256 characters in all.
  const std::string seg(99, 'q');
  // 100 + 100 + 56 characters, one more than the 255 that can be stored.
  const std::string rel = seg + "/" + seg + "/" + std::string(56, 'n');
  ASSERT_EQ(rel.size(), 256u);
  MakeFolder("long/" + seg + "/" + seg + "/");
  MakeFile("long/" + rel, "x");
  TarStream tar;
  ASSERT_TRUE(tar.Open(Dir("long/"), true));
  std::string archive;
  EXPECT_EQ(Archive(tar, &archive), STREAM_ERROR);

  // Within 255 but with a last component longer than the name field.
  MakeFolder("wide/");
  // With no "/" in it, there is nowhere to split off a prefix.
  MakeFile("wide/" + std::string(101, 'w'), "x");
  TarStream wide;
  ASSERT_TRUE(wide.Open(Dir("wide/"), true));
  archive.clear();
  EXPECT_EQ(Archive(wide, &archive), STREAM_ERROR);
}

TEST_F(TarStreamTest, FiltersSelectFoldersOrSingleEntries) {
  MakeFolder("src/sub/deep/");
  MakeFolder("src/other/");
  MakeFile("src/sub/x.txt", "x");
  MakeFile("src/sub/deep/y.txt", "y");
  MakeFile("src/other/z.txt", "z");
  MakeFile("src/top.txt", "t");
  struct Case {
    std::vector<std::string> filters;
    std::vector<std::string> names;
  } cases[] = {
      {{"sub/"}, {"sub/", "sub/deep/", "sub/deep/y.txt", "sub/x.txt"}},
      {{"SUB/"}, {"sub/", "sub/deep/", "sub/deep/y.txt", "sub/x.txt"}},
      {{"sub/x.txt"}, {}},  // the folder itself is refused, so never walked
      {{"top.txt"}, {"top.txt"}},
      {{"top"}, {}},
      {{"other/", "top.txt"}, {"other/", "other/z.txt", "top.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filters[0]);
    TarStream tar;
    // A filter ending in "/" takes in the whole folder below it, and case is ignored while names
    // keep their spelling on disk. Other filters must equal the full entry name, so "top" does not
    // select "top.txt".
    for (const std::string& f : c.filters) EXPECT_TRUE(tar.AddFilter(f));
    EXPECT_FALSE(tar.AddFilter(""));
    ASSERT_TRUE(tar.Open(Dir("src/"), true));
    std::string archive;
    EXPECT_EQ(Archive(tar, &archive), STREAM_EOS);
    std::vector<std::string> names;
    // HeadersOf returns a sorted map, so the expected names are listed in byte order, not in
    // archive order.
    for (const auto& h : HeadersOf(archive)) names.push_back(h.first);
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(TarStreamTest, UnpackingFiltersEntries) {
  std::string archive = Header::File("keep/", 0).str() + Header::File("keep/a", 1).str() +
                        Padded("a") + Header::File("drop/", 0).str() +
                        Header::File("drop/b", 1).str() + Padded("b") + EndBlocks();
  TarStream tar;
  // The data block of "drop/b" must still be consumed although it is not written, or its contents
  // would be taken for the next header.
  tar.AddFilter("keep/");
  ASSERT_TRUE(tar.Open(Dir("dst/"), false));
  EXPECT_EQ(Unpack(tar, archive), STREAM_SUCCESS);
  EXPECT_EQ(testsupport::readWholeFile(Dir("dst/keep/a")), "a");
  EXPECT_FALSE(Exists("dst/drop"));
}

TEST_F(TarStreamTest, UnsafeEntriesAreSkipped) {
  MakeFolder("outside/");
  MakeFolder("dst/");
  // Both links lead out of dst/. The target of "filelink" does not exist, so a write through the
  // link would show up as a new file there.
  ASSERT_EQ(symlink(Dir("outside/").c_str(), Dir("dst/link").c_str()), 0);
  ASSERT_EQ(symlink(Dir("outside/target").c_str(), Dir("dst/filelink").c_str()), 0);
  // Covers steps to the parent (even "ok/../g", which would end up inside dst/), paths through
  // links, absolute paths, a colon as in a drive name, and empty path components.
  const char* unsafe[] = {"../x",  "a/../../x", "..",   "link/x", "filelink", "./../x",
                          "link/sub/", "../up/", "ok/../g", "/abs", "c:x", "a//b",
                          "//abs2/", "sub/c:/d"};
  std::string archive;
  for (const std::string name : unsafe) {
    if (name.back() == '/') {
      archive += Header::File(name, 0).str();  // folders carry no data
    } else {
      archive += Header::File(name, 4).str() + Padded("evil");
    }
  }
  // Safe entries after them still arrive, including ones that only look odd.
  archive += Header::File("ok/", 0).str() + Header::File("ok/f", 2).str() + Padded("ok");
  // A leading "./" is accepted, and dots at the end of a longer name do not make it a parent step.
  archive += Header::File("./ok/h..", 1).str() + Padded("h");
  archive += EndBlocks();

  TarStream tar;
  EntryLog log;
  tar.SignalTarEntry.connect(&log, &EntryLog::OnEntry);
  ASSERT_TRUE(tar.Open(Dir("dst/"), false));
  // A refused entry is skipped without failing the stream, and its data is consumed so the next
  // header is found.
  EXPECT_EQ(Unpack(tar, archive), STREAM_SUCCESS);
  EXPECT_FALSE(Exists("x"));
  EXPECT_FALSE(Exists("up"));
  EXPECT_FALSE(Exists("outside/x"));
  EXPECT_FALSE(Exists("outside/sub"));
  EXPECT_FALSE(Exists("outside/target"));
  EXPECT_EQ(testsupport::readWholeFile(Dir("dst/ok/f")), "ok");
  EXPECT_EQ(testsupport::readWholeFile(Dir("dst/ok/h..")), "h");
  // Places where a refused entry would land if its name were tidied up instead, such as "dst/abs"
  // for "/abs" or "dst/a/b" for "a//b". "dst/sub" shows that no parent folder is made for a
  // refused path.
  for (const char* skipped : {"dst/g", "dst/ok/g", "dst/abs", "abs", "dst/c:x", "dst/a/b",
                              "dst/ab", "dst/a", "dst/abs2", "dst/sub"}) {
    EXPECT_FALSE(Exists(skipped)) << skipped;
  }
  std::vector<std::string> names;
  for (const auto& e : log.entries) names.push_back(e.first);
  // Only the entries unpacked are announced.
  EXPECT_EQ(names, (std::vector<std::string>{"", "f", "h.."}));
}

TEST_F(TarStreamTest, NonZeroBytesWhereZerosBelongFail) {
  struct Case {
    const char* what;
    std::string archive;
  };
  Header reserved = Header::File("f", 0);
  reserved.b[505] = 'x';
  Header no_magic = Header::File("g", 0);
  no_magic.b[300] = 'x';  // owner name area without the magic
  std::string bad_padding = Padded("abc");
  // Only the first three bytes are data, so byte 100 lies in the padding.
  bad_padding[100] = 'x';
  std::string bad_end = EndBlocks();
  bad_end[kBlock + 7] = 'x';
  Case cases[] = {
      {"reserved tail", reserved.str() + EndBlocks() + std::string(kBlock, '\0')},
      {"fields without magic", no_magic.str() + EndBlocks() + std::string(kBlock, '\0')},
      {"data padding", Header::File("h", 3).str() + bad_padding + EndBlocks()},
      {"second end block", bad_end + std::string(kBlock, '\0')},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TarStream tar;
    // Each case unpacks into its own folder, so nothing carries over from the one before.
    ASSERT_TRUE(tar.Open(Dir("dst" + std::to_string(index++) + "/"), false));
    // Starts at a value other than 0, so the check below proves that the failing write set it.
    int error = -5;
    EXPECT_EQ(Unpack(tar, c.archive, &error), STREAM_ERROR);
    EXPECT_EQ(error, 0);
  }
}

TEST_F(TarStreamTest, EmptyFilesAreKeptWhenUnpacking) {
  // Blocks after the archive's end are refused.
  std::string archive = Header::File("empty", 0).str() + EndBlocks() + std::string(2 * kBlock, '\0');
  TarStream tar;
  ASSERT_TRUE(tar.Open(Dir("dst/"), false));
  // The blocks left over are answered with STREAM_EOS, not an error, and the entries unpacked
  // before them remain.
  EXPECT_EQ(Unpack(tar, archive), STREAM_EOS);
  // An entry of size 0 brings no data block, so the file has to be created from its header alone.
  EXPECT_TRUE(Exists("dst/empty"));
  EXPECT_EQ(testsupport::readWholeFile(Dir("dst/empty")), "");
}

TEST_F(TarStreamTest, DirectionAndClose) {
  MakeFolder("src/");
  TarStream tar;
  char buf[16];
  size_t count = 0;
  EXPECT_EQ(tar.GetState(), STREAM_CLOSED);
  EXPECT_EQ(tar.Read(buf, sizeof(buf), &count, nullptr), STREAM_EOS);
  // "dst/" has not been created yet: unpacking can open it all the same, while packing a missing
  // folder fails, as the last line shows.
  ASSERT_TRUE(tar.Open(Dir("dst/"), false));
  EXPECT_EQ(tar.Read(buf, sizeof(buf), &count, nullptr), STREAM_EOS);
  // Opening again without Close switches the direction. A call against the current direction gives
  // STREAM_EOS, not an error.
  ASSERT_TRUE(tar.Open(Dir("src/"), true));
  EXPECT_EQ(tar.Write(buf, sizeof(buf), &count, nullptr), STREAM_EOS);
  size_t size;
  EXPECT_FALSE(tar.GetSize(&size));
  EXPECT_TRUE(tar.ReserveSize(10));
  EXPECT_FALSE(tar.Rewind());
  tar.Close();
  EXPECT_EQ(tar.GetState(), STREAM_CLOSED);
  EXPECT_EQ(tar.Read(buf, sizeof(buf), &count, nullptr), STREAM_EOS);
  EXPECT_FALSE(tar.Open(Dir("missing/"), true));
}

// What GNU tar lists and extracts from our archive, and what we make of one
// it wrote.
class GnuTarTest : public TarStreamTest {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running.
    if (system("tar --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tar command";
  }
  // Returns the shell's status, 0 on success. The commands put paths in single quotes, so the home
  // path must not contain one.
  int Run(const std::string& command) { return system(command.c_str()); }
};

TEST_F(GnuTarTest, GnuTarReadsOurArchiveBackTheSame) {
  const std::string seg(40, 's');
  // Three folders of 41 characters with their slashes make 123, more than the name field holds, so
  // the deep entries need the prefix.
  const std::string deep = seg + "/" + seg + "/" + seg + "/";
  MakeFolder("src/" + deep);
  MakeFolder("src/empty/");
  MakeFile("src/" + deep + "file.bin", std::string(1234, '\x7f'));
  MakeFile("src/small.txt", "small");
  MakeFile("src/zero", "");
  TarStream tar;
  ASSERT_TRUE(tar.Open(Dir("src/"), true));
  std::string archive;
  EXPECT_EQ(Archive(tar, &archive), STREAM_EOS);
  testsupport::writeWholeFile(Dir("ours.tar"), archive);

  // The listing holds every entry under its full name.
  ASSERT_EQ(Run("tar -tf '" + Dir("ours.tar") + "' | LC_ALL=C sort > '" + Dir("list") + "'"), 0);
  // The order is that of LC_ALL=C, by byte value. The pipeline's status comes from sort, so a
  // failure of tar itself shows only in this comparison.
  EXPECT_EQ(testsupport::readWholeFile(Dir("list")),
            "empty/\nsmall.txt\n" + seg + "/\n" + seg + "/" + seg + "/\n" + deep + "\n" +
                deep + "file.bin\nzero\n");

  MakeFolder("gnu/");
  ASSERT_EQ(Run("tar -xf '" + Dir("ours.tar") + "' -C '" + Dir("gnu/") + "' 2>'" +
                Dir("tar.err") + "'"), 0)
      << testsupport::readWholeFile(Dir("tar.err"));
  // tar can print a warning and still exit with 0, so its error output has to be empty too.
  EXPECT_EQ(testsupport::readWholeFile(Dir("tar.err")), "");
  EXPECT_EQ(testsupport::readWholeFile(Dir("gnu/" + deep + "file.bin")), std::string(1234, '\x7f'));
  EXPECT_EQ(testsupport::readWholeFile(Dir("gnu/small.txt")), "small");
  EXPECT_TRUE(Exists("gnu/zero"));
  EXPECT_TRUE(Exists("gnu/empty"));
}

TEST_F(GnuTarTest, WeUnpackWhatGnuTarWrote) {
  const std::string seg(40, 'g');
  const std::string deep = seg + "/" + seg + "/" + seg + "/";
  MakeFolder("src/" + deep);
  MakeFile("src/" + deep + "f.txt", std::string(700, 'z'));
  MakeFile("src/top", "top");
  // The ustar format stores long paths in the prefix field and adds no extension headers. With -C
  // the entry names start below src/.
  ASSERT_EQ(Run("tar --format=ustar -cf '" + Dir("gnu.tar") + "' -C '" + Dir("src") +
                "' top " + seg), 0);
  TarStream tar;
  ASSERT_TRUE(tar.Open(Dir("dst/"), false));
  // GNU tar fills its output with zero blocks up to a full record, so data remains after the end
  // mark and the result is STREAM_EOS rather than success.
  EXPECT_EQ(Unpack(tar, testsupport::readWholeFile(Dir("gnu.tar"))), STREAM_EOS);
  EXPECT_EQ(testsupport::readWholeFile(Dir("dst/" + deep + "f.txt")), std::string(700, 'z'));
  EXPECT_EQ(testsupport::readWholeFile(Dir("dst/top")), "top");
}

}  // namespace
}  // namespace talk_base
