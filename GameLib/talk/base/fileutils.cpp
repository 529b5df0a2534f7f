/*
 * Implements folder walking, recursive copy and delete, and the POSIX calls behind them, plus
 * static helpers that reach one default instance created on first use. The recursive operations
 * live in the interface class and are built from virtual single steps, so each level goes back
 * through the concrete class to create, copy or delete. Temporary and application folders are
 * derived from StorageRoot, and the application's temporary folder is remembered in a static
 * string for the rest of the process. In several places errno picks the next step, such as copying
 * instead of renaming across devices.
 */
#include "GameLib/talk/base/fileutils.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>

#include "GameLib/talk/base/filestream.h"
#include "GameLib/talk/base/stringutils.h"
#include "platform/FileUtils.h"

namespace talk_base {

namespace {

// Callers skip these two while recursing: "." would make the walk enter the same folder again
// without end, and ".." would leave it.
bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

// A path text with its trailing delimiter taken off (but "/" stays "/").
std::string WithoutTrailingDelimiter(const std::string& path) {
  if (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) {
    return path.substr(0, path.size() - 1);
  }
  return path;
}

}  // namespace

// DirectoryIterator

DirectoryIterator::DirectoryIterator()
    : dir_(nullptr), dirent_(nullptr), stat_(), is_link_(false) {}

DirectoryIterator::~DirectoryIterator() {
  if (dir_) closedir(dir_);
}

bool DirectoryIterator::Iterate(const Pathname& dir) {
  directory_ = dir.pathname();
  if (dir_) closedir(dir_);
  dir_ = opendir(directory_.c_str());
  if (!dir_) return false;
  // Success means the first entry is already loaded, which is why the walks use do-while and call
  // Next only afterwards.
  return ReadEntry();
}

bool DirectoryIterator::Next() {
  if (!dir_) return false;
  return ReadEntry();
}

bool DirectoryIterator::ReadEntry() {
  dirent_ = readdir(dir_);
  if (!dirent_) return false;
  // No separator is inserted, so directory_ has to end with one.
  const std::string path = directory_ + dirent_->d_name;
  struct stat link_stat;
  is_link_ = lstat(path.c_str(), &link_stat) == 0 && S_ISLNK(link_stat.st_mode);
  // stat follows links while lstat above does not, so stat_ describes the target and is_link_
  // remembers that the entry itself is a link.
  return stat(path.c_str(), &stat_) == 0;
}

bool DirectoryIterator::IsDirectory() const {
  // A link to a folder is not walked into, so that recursive deletes and
  // copies stay inside the tree they were given.
  return dirent_ && S_ISDIR(stat_.st_mode) && !is_link_;
}

std::string DirectoryIterator::Name() const {
  return dirent_ ? std::string(dirent_->d_name) : std::string();
}

size_t DirectoryIterator::FileSize() const {
  return static_cast<uint32_t>(stat_.st_size);
}

time_t DirectoryIterator::FileModifyTime() const { return stat_.st_mtime; }

// FilesystemInterface

DirectoryIterator* FilesystemInterface::IterateDirectory() {
  return new DirectoryIterator();
}

bool FilesystemInterface::CopyFolder(const Pathname& old_path,
                                     const Pathname& new_path) {
  IsFolder(old_path);
  Pathname new_dir;
  new_dir.SetFolder(new_path.pathname());
  Pathname old_dir;
  old_dir.SetFolder(old_path.pathname());
  if (!CreateFolder(new_dir)) return false;
  std::unique_ptr<DirectoryIterator> di(IterateDirectory());
  if (!di) return false;
  bool success = true;
  if (di->Iterate(old_dir)) {
    do {
      // In a do-while, continue jumps to the condition, so Next still runs and the walk moves on.
      if (IsDotEntry(di->Name())) continue;
      Pathname source;
      source.SetFolder(old_dir.pathname());
      source.SetFilename(di->Name());
      Pathname dest;
      dest.SetFolder(new_dir.pathname());
      dest.SetFilename(di->Name());
      if (!CopyFileOrFolder(source, dest)) success = false;
    } while (di->Next());
  }
  return success;
}

bool FilesystemInterface::CopyFileOrFolder(const Pathname& old_path,
                                           const Pathname& new_path) {
  if (IsFile(old_path)) return CopyFile(old_path, new_path);
  return CopyFolder(old_path, new_path);
}

bool FilesystemInterface::DeleteFolderContents(const Pathname& folder) {
  IsFolder(folder);
  std::unique_ptr<DirectoryIterator> di(IterateDirectory());
  if (!di) return false;
  bool success = true;
  if (di->Iterate(folder)) {
    do {
      if (IsDotEntry(di->Name())) continue;
      Pathname subdir;
      subdir.SetFolder(folder.pathname());
      // IsDirectory is false for a link to a folder, so such a link goes to DeleteFile, which
      // removes the link and leaves its target alone.
      if (di->IsDirectory()) {
        subdir.AppendFolder(di->Name());
        if (!DeleteFolderAndContents(subdir)) success = false;
      } else {
        subdir.SetFilename(di->Name());
        if (!DeleteFile(subdir)) success = false;
      }
    } while (di->Next());
  }
  return success;
}

bool FilesystemInterface::DeleteFolderAndContents(const Pathname& folder) {
  // rmdir accepts only an empty folder, so the contents go first, and a failure there keeps the
  // folder.
  return DeleteFolderContents(folder) && DeleteEmptyFolder(folder);
}

bool FilesystemInterface::CleanAppTempFolder() {
  Pathname path;
  if (!GetAppTempFolder(&path)) return false;
  // An absent folder has nothing to clean and counts as success. The check against the storage
  // root comes before the recursive delete, so that a path outside it is refused.
  if (IsAbsent(path)) return true;
  if (!IsTemporaryPath(path)) return false;
  return DeleteFolderContents(path);
}

// UnixFilesystem

std::string UnixFilesystem::app_temp_path_;

std::string UnixFilesystem::StorageRoot() {
  // Joined without a separator, so the writable path has to bring its own trailing slash.
  return plat::FileUtils::getInstance()->getWritablePath() + "storage/";
}

FileStream* UnixFilesystem::OpenFile(const Pathname& filename,
                                     const std::string& mode) {
  std::unique_ptr<FileStream> fs(new FileStream());
  if (!fs->Open(filename.pathname(), mode.c_str())) return nullptr;
  return fs.release();
}

bool UnixFilesystem::CreatePrivateFile(const Pathname& filename) {
  // O_EXCL makes the call fail when the name already exists, so true means this call created the
  // file. Its mode lets only the owner read and write it.
  int fd = open(filename.pathname().c_str(),
                O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool UnixFilesystem::DeleteFile(const Pathname& filename) {
  const std::string path = filename.pathname();
  struct stat st;
  // A symbolic link is removed itself, whatever it points at.
  const bool is_link = lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  if (!is_link && !IsFile(filename)) return false;
  return unlink(path.c_str()) == 0;
}

bool UnixFilesystem::DeleteEmptyFolder(const Pathname& folder) {
  if (!IsFolder(folder)) return false;
  return rmdir(WithoutTrailingDelimiter(folder.pathname()).c_str()) == 0;
}

bool UnixFilesystem::CreateFolder(const Pathname& pathname) {
  return CreateFolderWithMode(pathname.pathname(), 0755);
}

bool UnixFilesystem::CreateFolderWithMode(const std::string& path,
                                          mode_t mode) {
  // The parent search below relies on the trailing slash: for "/a/b/" it starts at index 3, finds
  // the slash at index 2 and yields "/a/". The recursion stops at the first ancestor that exists.
  if (path.empty() || path.back() != '/') return false;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (errno != ENOENT) return false;
  // Parents first: everything up to the delimiter before the final one.
  size_t pos = path.size() > 1 ? path.rfind('/', path.size() - 2)
                               : std::string::npos;
  std::string parent =
      pos == std::string::npos ? path.substr(0, 1) : path.substr(0, pos + 1);
  if (parent != path && !CreateFolderWithMode(parent, mode)) return false;
  // EEXIST covers a folder that something else created between the stat above and this call.
  return mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

bool UnixFilesystem::MoveFolder(const Pathname& old_path,
                                const Pathname& new_path) {
  if (!IsFolder(old_path)) return false;
  if (rename(WithoutTrailingDelimiter(old_path.pathname()).c_str(),
             WithoutTrailingDelimiter(new_path.pathname()).c_str()) == 0) {
    return true;
  }
  // rename cannot cross file systems, so the tree is copied instead, and the source is deleted
  // only after the copy reported success.
  if (errno != EXDEV) return false;
  return CopyFolder(old_path, new_path) && DeleteFolderAndContents(old_path);
}

bool UnixFilesystem::MoveFile(const Pathname& old_path,
                              const Pathname& new_path) {
  if (!IsFile(old_path)) return false;
  if (rename(old_path.pathname().c_str(), new_path.pathname().c_str()) == 0) {
    return true;
  }
  if (errno != EXDEV) return false;
  return CopyFile(old_path, new_path) && DeleteFile(old_path);
}

bool UnixFilesystem::CopyFile(const Pathname& old_path,
                              const Pathname& new_path) {
  std::unique_ptr<FileStream> source(OpenFile(old_path, "rb"));
  if (!source) return false;
  std::unique_ptr<FileStream> dest(OpenFile(new_path, "wb"));
  if (!dest) return false;
  char buf[256];
  size_t len = 0;
  bool writes_ok = true;
  StreamResult result;
  // Reads pieces of up to 256 bytes until Read reports something other than success: a 600-byte
  // file gives 256, 256 and 88, then end of stream.
  while ((result = source->Read(buf, sizeof(buf), &len, nullptr)) ==
         STREAM_SUCCESS) {
    if (dest->WriteAll(buf, len, nullptr, nullptr) != STREAM_SUCCESS) {
      writes_ok = false;
      break;
    }
  }
  // Only a copy read to the end and fully written counts, so a move across
  // devices never deletes a source that was not copied whole.
  return result == STREAM_EOS && writes_ok && dest->Flush();
}

bool UnixFilesystem::IsFolder(const Pathname& path) {
  struct stat st;
  if (stat(path.pathname().c_str(), &st) < 0) return false;
  return S_ISDIR(st.st_mode);
}

bool UnixFilesystem::IsFile(const Pathname& path) {
  struct stat st;
  if (stat(path.pathname().c_str(), &st) < 0) return false;
  // Whatever exists and is not a folder counts, devices and pipes included, and a link is judged
  // by its target.
  return !S_ISDIR(st.st_mode);
}

bool UnixFilesystem::IsAbsent(const Pathname& path) {
  struct stat st;
  if (stat(path.pathname().c_str(), &st) == 0) return false;
  // Only a missing name or path component counts as absent. After other errors, such as denied
  // access, IsFile, IsFolder and this method can all return false.
  return errno == ENOENT;
}

bool UnixFilesystem::IsTemporaryPath(const Pathname& pathname) {
  const std::string root = StorageRoot();
  const std::string path = pathname.pathname();
  // Whole components only: "storage2/" is a sibling, not a part of the root.
  if (path != WithoutTrailingDelimiter(root) &&
      path.compare(0, root.size(), root) != 0) {
    return false;
  }
  // A ".." component could lead back out of the root.
  size_t start = root.size();
  // With the 11-character root "/w/storage/", the path "/w/storage/a/../b" yields the components
  // "a" and ".." and is refused. The root without its slash is shorter than start, so the loop
  // does not run.
  while (start < path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool UnixFilesystem::GetTemporaryFolder(Pathname& pathname, bool create,
                                        const std::string* append) {
  pathname.SetPathname(StorageRoot(), "");
  if (append) pathname.AppendFolder(*append);
  return !create || CreateFolderWithMode(pathname.pathname(), 0700);
}

std::string UnixFilesystem::TempFilename(const Pathname& dir,
                                         const std::string& prefix) {
  std::string name = dir.pathname() + "/" + prefix + "XXXXXX";
  std::string buf = name;
  // mkstemp overwrites the six X characters in place and creates the file, which reserves the
  // name; the descriptor is not needed after that.
  int fd = mkstemp(&buf[0]);
  if (fd < 0) return name;
  close(fd);
  return buf;
}

bool UnixFilesystem::GetFileSize(const Pathname& pathname, size_t* size) {
  struct stat st;
  if (stat(pathname.pathname().c_str(), &st) != 0) return false;
  *size = static_cast<uint32_t>(st.st_size);
  return true;
}

bool UnixFilesystem::GetFileTime(const Pathname& path, FileTimeType which,
                                 time_t* time) {
  struct stat st;
  if (stat(path.pathname().c_str(), &st) != 0) return false;
  switch (which) {
    case FILE_TIME_CREATED:
      *time = st.st_ctime;
      return true;
    case FILE_TIME_MODIFIED:
      *time = st.st_mtime;
      return true;
    case FILE_TIME_ACCESSED:
      *time = st.st_atime;
      return true;
  }
  return false;
}

bool UnixFilesystem::GetAppPathname(Pathname* path) {
  char buffer[256];
  // readlink writes no terminator, so one byte is held back: len is at most 255 and buffer[len]
  // stays inside the array.
  ssize_t len = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (len <= 0) return false;
  buffer[len] = '\0';
  path->SetPathname(buffer);
  return true;
}

bool UnixFilesystem::GetAppDataFolder(Pathname* path, bool per_user) {
  path->SetPathname(StorageRoot(), "");
  path->AppendFolder(organization_name_);
  path->AppendFolder(application_name_);
  return CreateFolderWithMode(path->pathname(), 0700);
}

bool UnixFilesystem::GetAppTempFolder(Pathname* path) {
  // The path is static, so the first successful call creates the folder and later calls, from
  // other instances too, get the same one.
  if (!app_temp_path_.empty()) {
    path->SetPathname(app_temp_path_);
    return true;
  }
  Pathname root;
  if (!GetTemporaryFolder(root, true, nullptr)) return false;
  char suffix[128];
  sprintfn(suffix, sizeof(suffix), "-%d-%d-XXXXXX", static_cast<int>(getpid()),
           static_cast<int>(time(nullptr)));
  // A fresh private folder every time, never one that was already there.
  std::string name = root.pathname() + application_name_ + suffix;
  // mkdtemp needs the six X characters at the very end of the text, so the closing slash is added
  // only afterwards. With process 42 and time 1000 the name ends in "-42-1000-" and six generated
  // characters.
  if (!mkdtemp(&name[0])) return false;
  name += '/';
  path->SetPathname(name);
  app_temp_path_ = name;
  return true;
}

bool UnixFilesystem::GetDiskFreeSpace(const Pathname& path,
                                      int64_t* free_bytes) {
  Pathname existing_path;
  existing_path.SetFolder(path.folder());
  // The space query needs an existing path, so missing folders are climbed until one exists or the
  // folder text is empty.
  while (!existing_path.folder().empty() && IsAbsent(existing_path)) {
    existing_path.SetFolder(existing_path.parent_folder());
  }
  struct statvfs vfs;
  // f_bavail counts the blocks open to unprivileged processes, in units of f_frsize: 1000 blocks
  // of 4096 bytes give 4096000.
  if (statvfs(existing_path.pathname().c_str(), &vfs) != 0) return false;
  *free_bytes = static_cast<int64_t>(vfs.f_frsize) *
                static_cast<int64_t>(vfs.f_bavail);
  return true;
}

Pathname UnixFilesystem::GetCurrentDirectory() {
  Pathname cwd;
  char buffer[4096];
  if (!getcwd(buffer, sizeof(buffer))) return cwd;
  cwd.SetFolder(buffer);
  return cwd;
}

// Filesystem

std::unique_ptr<FilesystemInterface> Filesystem::default_filesystem_;

FilesystemInterface* Filesystem::EnsureDefaultFilesystem() {
  if (!default_filesystem_) default_filesystem_.reset(new UnixFilesystem());
  return default_filesystem_.get();
}

Pathname Filesystem::GetCurrentDirectory() {
  return EnsureDefaultFilesystem()->GetCurrentDirectory();
}

bool Filesystem::GetTemporaryFolder(Pathname& path, bool create,
                                    const std::string* append) {
  return EnsureDefaultFilesystem()->GetTemporaryFolder(path, create, append);
}

std::string Filesystem::TempFilename(const Pathname& dir,
                                     const std::string& prefix) {
  return EnsureDefaultFilesystem()->TempFilename(dir, prefix);
}

bool Filesystem::DeleteFile(const Pathname& filename) {
  return EnsureDefaultFilesystem()->DeleteFile(filename);
}

bool Filesystem::IsFile(const Pathname& pathname) {
  return EnsureDefaultFilesystem()->IsFile(pathname);
}

FileStream* Filesystem::OpenFile(const Pathname& filename,
                                 const std::string& mode) {
  return EnsureDefaultFilesystem()->OpenFile(filename, mode);
}

// CreateUniqueFile

bool CreateUniqueFile(Pathname& path, bool create_empty) {
  if (path.folder().empty()) {
    Pathname temporary_path;
    if (!Filesystem::GetTemporaryFolder(temporary_path, true, nullptr)) {
      printf("Get temp failed\n");
      return false;
    }
    path.SetFolder(temporary_path.pathname());
  }
  if (path.filename().empty()) {
    std::string filename = Filesystem::TempFilename(path, "gt");
    path.SetPathname(filename);
    // TempFilename creates the file along with the name, so a caller who wants only the name gets
    // the file removed again.
    if (!create_empty) Filesystem::DeleteFile(path);
    return true;
  }
  // Saved before the loop because SetBasename replaces it; otherwise suffixes would pile up as
  // name-1-2. The unchanged name is tried first, at version 0, then name-1 at version 1, and so on
  // up to name-99.
  const std::string basename = path.basename();
  for (unsigned int version = 0;; ++version) {
    // Every name up to name-99 is taken: there is no unique name to give.
    if (version == 100) return false;
    if (!Filesystem::IsFile(path)) {
      if (create_empty) {
        std::unique_ptr<FileStream> fs(Filesystem::OpenFile(path, "w"));
      }
      return true;
    }
    char name[260];
    sprintfn(name, sizeof(name), "%s-%u", basename.c_str(), version + 1);
    path.SetBasename(name);
  }
}

}  // namespace talk_base
