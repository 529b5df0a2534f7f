// A path held as folder, base name and extension.
//
// Both "/" and "\\" separate folders wherever a path is taken apart; the
// delimiter written when a folder is completed is "/" unless changed.
#pragma once

#include <string>

namespace talk_base {

class Pathname {
 public:
  // True for "/", "\\" and NUL (the end of a C text counts as a boundary).
  static bool IsFolderDelimiter(char ch);
  static char DefaultFolderDelimiter();

  Pathname();
  explicit Pathname(const std::string& pathname);
  Pathname(const std::string& folder, const std::string& filename);

  void SetFolderDelimiter(char delimiter);
  char folder_delimiter() const { return folder_delimiter_; }

  // Replaces every delimiter in the folder with the current delimiter.
  void Normalize();

  void clear();
  bool empty() const;

  std::string url() const;

  // folder + basename + extension; "." and the delimiter when all are empty.
  std::string pathname() const;
  void SetPathname(const std::string& pathname);
  void SetPathname(const std::string& folder, const std::string& filename);

  // The current folder is kept; the appended path replaces the file name.
  void AppendPathname(const std::string& pathname);

  const std::string& folder() const { return folder_; }
  // The last component of the folder, with its trailing delimiter.
  std::string folder_name() const;
  std::string parent_folder() const;
  void SetFolder(const std::string& folder);
  void AppendFolder(const std::string& folder);

  const std::string& basename() const { return basename_; }
  bool SetBasename(const std::string& basename);

  const std::string& extension() const { return extension_; }
  bool SetExtension(const std::string& extension);

  std::string filename() const;
  bool SetFilename(const std::string& filename);

 private:
  // Offset of the delimiter that ends the folder's parent part, or npos.
  size_t LastInnerDelimiter() const;

  std::string folder_;
  std::string basename_;
  std::string extension_;
  char folder_delimiter_;
};

}  // namespace talk_base
