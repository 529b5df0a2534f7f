// The file system seen through one abstract interface: folder walking,
// recursive copy and delete, and a POSIX implementation whose temporary and
// application folders lie under one storage root inside the app's private
// writable folder.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "GameLib/talk/base/pathutils.h"

namespace talk_base {

class FileStream;

enum FileTimeType {
  FILE_TIME_CREATED = 0,  // answered with the last status change
  FILE_TIME_MODIFIED = 1,
  FILE_TIME_ACCESSED = 2
};

// Walks one folder; entries "." and ".." come out like any other.
class DirectoryIterator {
 public:
  DirectoryIterator();
  virtual ~DirectoryIterator();

  // `dir` names a folder (its path text ends with a delimiter).
  virtual bool Iterate(const Pathname& dir);
  // False at the end, and at the first entry whose status cannot be read.
  virtual bool Next();
  virtual bool IsDirectory() const;
  virtual std::string Name() const;
  virtual size_t FileSize() const;
  virtual time_t FileModifyTime() const;

 private:
  bool ReadEntry();

  std::string directory_;
  DIR* dir_;
  struct dirent* dirent_;
  struct stat stat_;
  bool is_link_;
};

class FilesystemInterface {
 public:
  virtual ~FilesystemInterface() = default;

  // The caller owns the iterator.
  virtual DirectoryIterator* IterateDirectory();
  // The caller owns the stream; null when the file cannot be opened.
  virtual FileStream* OpenFile(const Pathname& filename,
                               const std::string& mode) = 0;
  virtual bool CreatePrivateFile(const Pathname& filename) = 0;
  virtual bool DeleteFile(const Pathname& filename) = 0;
  virtual bool DeleteEmptyFolder(const Pathname& folder) = 0;
  virtual bool DeleteFolderContents(const Pathname& folder);
  virtual bool DeleteFolderAndContents(const Pathname& folder);
  // Creates missing parents too; the path text must end with "/".
  virtual bool CreateFolder(const Pathname& pathname) = 0;
  virtual bool MoveFolder(const Pathname& old_path,
                          const Pathname& new_path) = 0;
  virtual bool MoveFile(const Pathname& old_path,
                        const Pathname& new_path) = 0;
  virtual bool CopyFile(const Pathname& old_path,
                        const Pathname& new_path) = 0;
  virtual bool IsFolder(const Pathname& pathname) = 0;
  virtual bool IsFile(const Pathname& pathname) = 0;
  virtual bool IsAbsent(const Pathname& pathname) = 0;
  virtual bool IsTemporaryPath(const Pathname& pathname) = 0;
  virtual bool GetTemporaryFolder(Pathname& path, bool create,
                                  const std::string* append) = 0;
  virtual std::string TempFilename(const Pathname& dir,
                                   const std::string& prefix) = 0;
  virtual bool GetFileSize(const Pathname& path, size_t* size) = 0;
  virtual bool GetFileTime(const Pathname& path, FileTimeType which,
                           time_t* time) = 0;
  virtual bool GetAppPathname(Pathname* path) = 0;
  virtual bool GetAppDataFolder(Pathname* path, bool per_user) = 0;
  virtual bool GetAppTempFolder(Pathname* path) = 0;
  virtual bool GetDiskFreeSpace(const Pathname& path, int64_t* free_bytes) = 0;
  virtual Pathname GetCurrentDirectory() = 0;

  bool CopyFolder(const Pathname& old_path, const Pathname& new_path);
  bool CopyFileOrFolder(const Pathname& old_path, const Pathname& new_path);
  // Empties the application temporary folder; the folder itself stays.
  bool CleanAppTempFolder();

  void SetOrganizationName(const std::string& organization) {
    organization_name_ = organization;
  }
  const std::string& organization_name() const { return organization_name_; }
  void SetApplicationName(const std::string& application) {
    application_name_ = application;
  }
  const std::string& application_name() const { return application_name_; }

 protected:
  std::string organization_name_;
  std::string application_name_;
};

class UnixFilesystem : public FilesystemInterface {
 public:
  // The storage root under which the temporary, application and
  // application-temporary folders lie: "storage/" in the app's writable
  // folder. Ends with "/".
  static std::string StorageRoot();

  FileStream* OpenFile(const Pathname& filename,
                       const std::string& mode) override;
  bool CreatePrivateFile(const Pathname& filename) override;
  bool DeleteFile(const Pathname& filename) override;
  bool DeleteEmptyFolder(const Pathname& folder) override;
  bool CreateFolder(const Pathname& pathname) override;
  bool MoveFolder(const Pathname& old_path, const Pathname& new_path) override;
  bool MoveFile(const Pathname& old_path, const Pathname& new_path) override;
  bool CopyFile(const Pathname& old_path, const Pathname& new_path) override;
  bool IsFolder(const Pathname& pathname) override;
  bool IsFile(const Pathname& pathname) override;
  bool IsAbsent(const Pathname& pathname) override;
  // True for the storage root itself and everything below it, compared by
  // whole path components.
  bool IsTemporaryPath(const Pathname& pathname) override;
  bool GetTemporaryFolder(Pathname& path, bool create,
                          const std::string* append) override;
  std::string TempFilename(const Pathname& dir,
                           const std::string& prefix) override;
  bool GetFileSize(const Pathname& path, size_t* size) override;
  bool GetFileTime(const Pathname& path, FileTimeType which,
                   time_t* time) override;
  bool GetAppPathname(Pathname* path) override;
  bool GetAppDataFolder(Pathname* path, bool per_user) override;
  bool GetAppTempFolder(Pathname* path) override;
  bool GetDiskFreeSpace(const Pathname& path, int64_t* free_bytes) override;
  Pathname GetCurrentDirectory() override;

 private:
  // Creates the folder and its missing parents with the given mode.
  bool CreateFolderWithMode(const std::string& path, mode_t mode);

  static std::string app_temp_path_;
};

// Static access to the process-wide default file system.
class Filesystem {
 public:
  static FilesystemInterface* EnsureDefaultFilesystem();

  static Pathname GetCurrentDirectory();
  static bool GetTemporaryFolder(Pathname& path, bool create,
                                 const std::string* append);
  static std::string TempFilename(const Pathname& dir,
                                  const std::string& prefix);
  static bool DeleteFile(const Pathname& filename);
  static bool IsFile(const Pathname& pathname);
  static FileStream* OpenFile(const Pathname& filename,
                              const std::string& mode);

 private:
  static std::unique_ptr<FilesystemInterface> default_filesystem_;
};

// Completes `path` into the name of a file that did not exist: a temporary
// folder when it has none, a generated name when it has no file name, else
// name-1.ext, name-2.ext, ... With `create_empty` the file is created.
bool CreateUniqueFile(Pathname& path, bool create_empty);

}  // namespace talk_base
