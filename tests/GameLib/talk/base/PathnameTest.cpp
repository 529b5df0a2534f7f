/*
 * Checks how a path string is split into folder, base name and extension, put back together,
 * edited and turned into a file URL. The table test compares the getters with literal parts, while
 * the later tests drive one object through a run of setters, so there the order of the calls
 * matters.
 */
#include <gtest/gtest.h>

#include "GameLib/talk/base/pathutils.h"

namespace talk_base {
namespace {

TEST(Pathname, SplitsIntoParts) {
  // The folder keeps its trailing delimiter and the extension its dot, so the parts join up again
  // without loss: "/a/b/" + "c" + ".txt" is the path, and "/a/" + "b/" is the folder.
  struct Case {
    const char* path;
    const char* folder;
    const char* basename;
    const char* extension;
    const char* parent_folder;
    const char* folder_name;
  } cases[] = {
      {"/a/b/c.txt", "/a/b/", "c", ".txt", "/a/", "b/"},
      {".hidden", "", ".hidden", "", "", ""},
      {"a.b.c", "", "a.b", ".c", "", ""},
      {"x\\y\\z.log", "x\\y\\", "z", ".log", "x\\", "y\\"},
      {"/top/", "/top/", "", "", "/", "top/"},
      {"/", "/", "", "", "", "/"},
      {"name", "", "name", "", "", ""},
      {"dir/name.", "dir/", "name", ".", "", "dir/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Pathname p(c.path);
    EXPECT_EQ(p.folder(), c.folder);
    EXPECT_EQ(p.basename(), c.basename);
    EXPECT_EQ(p.extension(), c.extension);
    EXPECT_EQ(p.filename(), std::string(c.basename) + c.extension);
    EXPECT_EQ(p.parent_folder(), c.parent_folder);
    EXPECT_EQ(p.folder_name(), c.folder_name);
    EXPECT_EQ(p.pathname(), c.path);
  }
}

TEST(Pathname, EmptyPathReadsAsCurrentFolder) {
  Pathname p;
  EXPECT_TRUE(p.empty());
  EXPECT_EQ(p.pathname(), "./");
  p.SetPathname("/a/b");
  EXPECT_FALSE(p.empty());
  p.clear();
  EXPECT_TRUE(p.empty());
}

TEST(Pathname, FolderDelimiters) {
  Pathname p;
  p.SetFolder("x");
  EXPECT_EQ(p.folder(), "x/");
  p.SetFolder("x\\");
  EXPECT_EQ(p.folder(), "x\\");
  p.AppendFolder("y");
  EXPECT_EQ(p.folder(), "x\\y/");

  p.SetFolder("a/b\\c/");
  p.SetFolderDelimiter('\\');
  EXPECT_EQ(p.folder(), "a/b\\c/");  // existing text is untouched
  p.Normalize();
  EXPECT_EQ(p.folder(), "a\\b\\c\\");
  // The chosen delimiter stays in force for later folders, so "d" gains a backslash where "x"
  // gained a slash.
  p.SetFolder("d");
  EXPECT_EQ(p.folder(), "d\\");
}

TEST(Pathname, RefusesBadNamesAndExtensions) {
  Pathname p("/a/c.txt");
  EXPECT_FALSE(p.SetExtension("tar.gz"));
  EXPECT_FALSE(p.SetExtension("x/y"));
  EXPECT_EQ(p.extension(), ".txt");
  EXPECT_TRUE(p.SetExtension("log"));
  EXPECT_EQ(p.extension(), ".log");
  // An empty extension is accepted and takes the dot away too.
  EXPECT_TRUE(p.SetExtension(""));
  EXPECT_EQ(p.extension(), "");

  EXPECT_FALSE(p.SetBasename("a/b"));
  EXPECT_FALSE(p.SetBasename("a\\b"));
  EXPECT_EQ(p.basename(), "c");
  EXPECT_TRUE(p.SetBasename("d"));
  EXPECT_EQ(p.pathname(), "/a/d");
}

TEST(Pathname, AppendPathnameReplacesTheFileName) {
  Pathname p("/a/b/c.txt");
  p.AppendPathname("d/e.f");
  EXPECT_EQ(p.pathname(), "/a/b/d/e.f");
  EXPECT_EQ(p.folder(), "/a/b/d/");
  EXPECT_EQ(p.filename(), "e.f");
}

TEST(Pathname, UrlEncodesUnsafeCharactersOnly) {
  Pathname p("/my dir\\sub/a&b+c#d.txt");
  // The path's own root slash follows the three of the scheme, which makes four.
  EXPECT_EQ(p.url(), "file:////my%20dir/sub/a%26b+c#d.txt");
  EXPECT_EQ(Pathname("x/y").url(), "file:///x/y");
}

}  // namespace
}  // namespace talk_base
