/*
 * Takes a path apart into folder, base name and extension and puts it together again by plain
 * concatenation. That works because a non-empty folder is stored with its trailing delimiter and a
 * non-empty extension with its leading dot, which the setters see to. The setters for base name
 * and extension refuse text containing a delimiter. No method touches the file system, so ".." and
 * doubled delimiters stay as they are.
 */
#include "GameLib/talk/base/pathutils.h"

#include "GameLib/talk/base/urlencode.h"

namespace talk_base {

namespace {

// For searching in strings; unlike IsFolderDelimiter, it leaves out NUL.
const char kDelimiters[] = "/\\";

}  // namespace

bool Pathname::IsFolderDelimiter(char ch) {
  return ch == '/' || ch == '\\' || ch == '\0';
}

char Pathname::DefaultFolderDelimiter() { return '/'; }

Pathname::Pathname() : folder_delimiter_(DefaultFolderDelimiter()) {}

Pathname::Pathname(const std::string& pathname)
    : folder_delimiter_(DefaultFolderDelimiter()) {
  SetPathname(pathname);
}

Pathname::Pathname(const std::string& folder, const std::string& filename)
    : folder_delimiter_(DefaultFolderDelimiter()) {
  SetPathname(folder, filename);
}

// Affects folders completed from now on; the stored folder keeps its delimiters until Normalize.
void Pathname::SetFolderDelimiter(char delimiter) {
  folder_delimiter_ = delimiter;
}

void Pathname::Normalize() {
  for (char& c : folder_) {
    if (IsFolderDelimiter(c)) c = folder_delimiter_;
  }
}

void Pathname::clear() {
  folder_.clear();
  basename_.clear();
  extension_.clear();
}

bool Pathname::empty() const {
  return folder_.empty() && basename_.empty() && extension_.empty();
}

std::string Pathname::url() const {
  std::string text("file:///");
  for (char c : folder_) text += IsFolderDelimiter(c) ? '/' : c;
  text += basename_;
  text += extension_;
  return UrlEncodeStringForOnlyUnsafeChars(text);
}

std::string Pathname::pathname() const {
  std::string path = folder_ + basename_ + extension_;
  if (path.empty()) {
    path += '.';
    path += folder_delimiter_;
  }
  return path;
}

// Splits behind the last delimiter: "a/b/c.txt" gives folder "a/b/" and file "c.txt", while "a/b/"
// leaves the file name empty.
void Pathname::SetPathname(const std::string& pathname) {
  size_t pos = pathname.find_last_of(kDelimiters);
  if (pos != std::string::npos) {
    SetFolder(pathname.substr(0, pos + 1));
    SetFilename(pathname.substr(pos + 1));
  } else {
    SetFolder(std::string());
    SetFilename(pathname);
  }
}

void Pathname::SetPathname(const std::string& folder,
                           const std::string& filename) {
  SetFolder(folder);
  SetFilename(filename);
}

// Joins and splits anew, so folders in the appended text move into the folder: "a/" with "b/c.txt"
// gives folder "a/b/".
void Pathname::AppendPathname(const std::string& pathname) {
  SetPathname(folder_ + pathname);
}

// The search starts before the trailing delimiter: in "a/b/" it begins at offset 2 and finds 1.
// The size check keeps size() - 2 from wrapping around.
size_t Pathname::LastInnerDelimiter() const {
  if (folder_.size() <= 1) return std::string::npos;
  return folder_.find_last_of(kDelimiters, folder_.size() - 2);
}

std::string Pathname::folder_name() const {
  size_t pos = LastInnerDelimiter();
  if (pos == std::string::npos) return folder_;
  return folder_.substr(pos + 1);
}

// "a/b/" gives "a/"; a single component such as "a/" has no parent and gives an empty string.
std::string Pathname::parent_folder() const {
  size_t pos = LastInnerDelimiter();
  if (pos == std::string::npos) return std::string();
  return folder_.substr(0, pos + 1);
}

void Pathname::SetFolder(const std::string& folder) {
  folder_ = folder;
  // An empty folder gets no delimiter, as that would turn a relative path into one from the root.
  if (!folder_.empty() && !IsFolderDelimiter(folder_.back())) {
    folder_ += folder_delimiter_;
  }
}

void Pathname::AppendFolder(const std::string& folder) {
  folder_ += folder;
  if (!folder_.empty() && !IsFolderDelimiter(folder_.back())) {
    folder_ += folder_delimiter_;
  }
}

bool Pathname::SetBasename(const std::string& basename) {
  if (basename.find_first_of(kDelimiters) != std::string::npos) return false;
  basename_ = basename;
  return true;
}

// The dot search starts at offset 1, so "txt" and ".txt" both store ".txt", while "tar.gz" is
// refused and the old extension stays.
bool Pathname::SetExtension(const std::string& extension) {
  if (extension.find_first_of(kDelimiters) != std::string::npos ||
      extension.find('.', 1) != std::string::npos) {
    return false;
  }
  extension_ = extension;
  if (!extension_.empty() && extension_[0] != '.') extension_.insert(0, 1, '.');
  return true;
}

std::string Pathname::filename() const { return basename_ + extension_; }

// The last dot decides: "a.tar.gz" gives "a.tar" and ".gz". A dot at offset 0 belongs to the name,
// so ".profile" has no extension.
bool Pathname::SetFilename(const std::string& filename) {
  size_t pos = filename.rfind('.');
  if (pos == std::string::npos || pos == 0) {
    return SetExtension(std::string()) && SetBasename(filename);
  }
  return SetExtension(filename.substr(pos)) &&
         SetBasename(filename.substr(0, pos));
}

}  // namespace talk_base
