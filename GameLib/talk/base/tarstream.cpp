/*
 * Streams a folder tree as a tar archive, or unpacks a tar archive written to it into a folder.
 * Read and Write both go through ProcessBuffer, which copies between the caller's buffer and one
 * block; each time that block is used up or full, ProcessNextBlock acts on next_block_: header,
 * file data, or the closing zero blocks. When reading, find_ holds a stack of folder iterators and
 * subfolder_ the archive path of the innermost one. When writing, headers are parsed and their
 * data goes to current_file_, or is dropped if the entry was skipped. Filters and listeners for
 * SignalTarEntry should be set before Open, because opening for reading already handles the first
 * entry.
 */
#include "GameLib/talk/base/tarstream.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GameLib/talk/base/filestream.h"
#include "GameLib/talk/base/fileutils.h"
#include "GameLib/talk/base/pathutils.h"

namespace talk_base {

namespace {

// Paths an archive may not name, as written (before normalising, which would
// turn "x/../y" into "y").
bool IsUnsafeEntryPath(const std::string& path) {
  // Looking at path[0] relies on a non-empty path; WriteNextFile returns before this for an empty
  // name.
  return path[0] == '/' || path.find("../") != std::string::npos ||
         path.find(':') != std::string::npos || path.find("//") != std::string::npos;
}

// Header layout.
const size_t kNameOffset = 0, kNameWidth = 100;
const size_t kModeOffset = 100, kModeWidth = 8;
const size_t kUidOffset = 108, kUidWidth = 8;
const size_t kGidOffset = 116, kGidWidth = 8;
const size_t kSizeOffset = 124, kSizeWidth = 12;
const size_t kMtimeOffset = 136, kMtimeWidth = 12;
// The checksum is computed with this field filled with spaces, and only then stored in it.
const size_t kChecksumOffset = 148, kChecksumWidth = 8;
const size_t kTypeOffset = 156, kTypeWidth = 1;
// 157: link name (100), not used.
const size_t kMagicOffset = 257, kMagicWidth = 6;
// 263: version (2), not used.
const size_t kUnameOffset = 265;
// 265: user name (32), 297: group name (32), 329 and 337: device numbers
// (8 each), not used.
const size_t kPrefixOffset = 345, kPrefixWidth = 155;
// The prefix ends here (345 + 155 = 500); WriteNextFile wants zeros from here to the end of the
// block.
const size_t kReservedOffset = 500;

// The sum of the prefix and name widths, 155 + 100.
const size_t kMaxPathLength = 255;

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

}  // namespace

TarStream::TarStream()
    : mode_(M_NONE),
      next_block_(NB_NONE),
      block_(),
      block_pos_(0),
      current_bytes_(0) {}

TarStream::~TarStream() { Close(); }

bool TarStream::AddFilter(const std::string& pathname) {
  // CheckFilter calls back() on each filter, which needs a non-empty string.
  if (pathname.empty()) return false;
  Pathname archive_path(pathname);
  archive_path.SetFolderDelimiter('/');
  archive_path.Normalize();
  // Close leaves the filters in place, so they also apply to later Opens.
  filters_.push_back(archive_path.pathname());
  return true;
}

bool TarStream::Open(const std::string& folder, bool read) {
  Close();
  Pathname root;
  root.SetFolder(folder);
  root.Normalize();
  root_folder_ = root.pathname();

  if (read) {
    std::unique_ptr<DirectoryIterator> it(new DirectoryIterator());
    if (!it->Iterate(Pathname(root_folder_))) return false;
    mode_ = M_READ;
    next_block_ = NB_FILE_HEADER;
    // Marks the block as used up. If the first entry gives no header, for example ".", the next
    // Read goes on to look for one.
    block_pos_ = BLOCK_SIZE;
    DirectoryIterator* first = it.get();
    // The iterator must be on the stack before its entry is processed, because a folder entry
    // pushes its own slot above it. The raw pointer stays valid, since only the owning unique_ptr
    // moves.
    find_.push_back(std::move(it));
    int error;
    return ProcessNextEntry(first, &error) == STREAM_SUCCESS;
  }
  if (!Filesystem::EnsureDefaultFilesystem()->CreateFolder(root)) {
    return false;
  }
  mode_ = M_WRITE;
  next_block_ = NB_FILE_HEADER;
  // Writing starts with an empty block, which has to fill up before it can be parsed.
  block_pos_ = 0;
  return true;
}

StreamState TarStream::GetState() const {
  return mode_ == M_NONE ? STREAM_CLOSED : STREAM_OPEN;
}

StreamResult TarStream::Read(void* buffer, size_t buffer_len, size_t* read,
                             int* error) {
  if (mode_ != M_READ) return STREAM_EOS;
  return ProcessBuffer(buffer, buffer_len, read, error);
}

StreamResult TarStream::Write(const void* data, size_t data_len,
                              size_t* written, int* error) {
  if (mode_ != M_WRITE) return STREAM_EOS;
  // The buffer is only read from in this direction.
  return ProcessBuffer(const_cast<void*>(data), data_len, written, error);
}

// Drops an entry in progress and returns to the closed state; Open calls this first, so a stream
// can be opened again.
void TarStream::Close() {
  root_folder_.clear();
  next_block_ = NB_NONE;
  block_pos_ = 0;
  current_file_.reset();
  current_bytes_ = 0;
  find_.clear();
  subfolder_.clear();
  mode_ = M_NONE;
}

// The archive can be neither measured nor rewound; a size reservation is accepted without effect.
bool TarStream::GetSize(size_t* size) const { return false; }
bool TarStream::ReserveSize(size_t size) { return true; }
bool TarStream::Rewind() { return false; }

StreamResult TarStream::ProcessBuffer(void* buffer, size_t buffer_len,
                                      size_t* consumed, int* error) {
  size_t local_consumed;
  if (!consumed) consumed = &local_consumed;
  int local_error;
  if (!error) error = &local_error;

  *consumed = 0;
  while (buffer_len > 0) {
    // In write mode a block filled by the last bytes of a call is handled only when a later call
    // brings more data.
    if (block_pos_ == BLOCK_SIZE) {
      StreamResult result = ProcessNextBlock(error);
      if (result != STREAM_SUCCESS) {
        // Bytes already delivered are reported as success; the next call then returns the end of
        // the stream.
        return (result == STREAM_EOS && *consumed > 0) ? STREAM_SUCCESS
                                                       : result;
      }
    }
    // Bounded by both sides: with 100 bytes left in the block, a request for 300 copies 100,
    // fetches the next block and copies the other 200.
    const size_t copy = std::min(buffer_len, BLOCK_SIZE - block_pos_);
    char* const p = static_cast<char*>(buffer) + *consumed;
    if (mode_ == M_READ) {
      memcpy(p, block_ + block_pos_, copy);
    } else {
      memcpy(block_ + block_pos_, p, copy);
    }
    block_pos_ += copy;
    *consumed += copy;
    buffer_len -= copy;
  }
  return STREAM_SUCCESS;
}

// Tells whether the block is zero from offset to its end; an offset of BLOCK_SIZE leaves nothing
// to check and gives true.
bool TarStream::BlockTailIsZero(size_t offset) const {
  for (size_t i = offset; i < BLOCK_SIZE; ++i) {
    if (block_[i] != 0) return false;
  }
  return true;
}

// Called only when the block is used up (reading) or full (writing). On success it sets block_pos_
// to 0, which ProcessBuffer needs in order to go on copying.
StreamResult TarStream::ProcessNextBlock(int* error) {
  *error = 0;
  if (next_block_ == NB_NONE) return STREAM_EOS;

  if (next_block_ == NB_FILE_HEADER) {
    // Both helpers return STREAM_EOS for "no more entries": reading when the folder stack is
    // empty, writing when the header has no name.
    StreamResult result =
        mode_ == M_READ ? ReadNextFile(error) : WriteNextFile(error);
    if (result == STREAM_SUCCESS) {
      block_pos_ = 0;
      return STREAM_SUCCESS;
    }
    if (result != STREAM_EOS) return result;
    // The walk is over, or this block is the first of the two end blocks.
    next_block_ = NB_TRAILER;
    if (mode_ == M_READ) {
      memset(block_, 0, BLOCK_SIZE);
    } else if (!BlockTailIsZero(0)) {
      *error = 0;
      return STREAM_ERROR;
    }
    block_pos_ = 0;
    return STREAM_SUCCESS;
  }

  if (next_block_ == NB_DATA) {
    // With 512-byte blocks, an entry of 1000 bytes takes a block of 512 and one of 488, whose last
    // 24 bytes must be zero.
    const size_t block_consumed = std::min<size_t>(current_bytes_, BLOCK_SIZE);
    // Reading fills the block from the file; writing empties it into the
    // file, or drops it when the entry was skipped.
    if (mode_ == M_READ || current_file_) {
      StreamResult result = MoveFileData(block_consumed, error);
      if (result != STREAM_SUCCESS) return result;
    }
    current_bytes_ -= block_consumed;
    if (current_bytes_ == 0) {
      if (mode_ == M_READ) {
        memset(block_ + block_consumed, 0, BLOCK_SIZE - block_consumed);
      } else if (!BlockTailIsZero(block_consumed)) {
        *error = 0;
        return STREAM_ERROR;
      }
      // Closes the file. With current_bytes_ at 0 again, the next header starts from a clear
      // count.
      current_file_.reset();
      next_block_ = NB_FILE_HEADER;
    }
    block_pos_ = 0;
    return STREAM_SUCCESS;
  }

  // The second end block.
  if (mode_ == M_READ) {
    memset(block_, 0, BLOCK_SIZE);
  } else if (!BlockTailIsZero(0)) {
    *error = 0;
    return STREAM_ERROR;
  }
  // From here on ProcessNextBlock reports the end of the stream.
  next_block_ = NB_NONE;
  block_pos_ = 0;
  return STREAM_SUCCESS;
}

StreamResult TarStream::MoveFileData(size_t length, int* error) {
  size_t moved = 0;
  // A stream may move fewer bytes than asked, so this repeats until the block's share is complete.
  while (moved < length) {
    size_t count = 0;
    StreamResult result =
        mode_ == M_READ
            ? current_file_->Read(block_ + moved, length - moved, &count, error)
            : current_file_->Write(block_ + moved, length - moved, &count,
                                   error);
    if (result == STREAM_ERROR) return result;
    if (result != STREAM_SUCCESS) {
      // A file that ended early or blocked cannot fill its entry.
      *error = 0;
      return STREAM_ERROR;
    }
    moved += count;
  }
  return STREAM_SUCCESS;
}

StreamResult TarStream::ReadNextFile(int* error) {
  // Go on until an entry produced a header.
  while (block_pos_ == BLOCK_SIZE) {
    // The outermost folder has been left, so the walk is over.
    if (find_.empty()) return STREAM_EOS;
    std::unique_ptr<DirectoryIterator>& top = find_.back();
    StreamResult result = STREAM_SUCCESS;
    // A null slot is a folder whose header went out but which has not been opened yet. Opening it
    // late puts the folder's header ahead of those of its contents.
    if (!top) {
      std::unique_ptr<DirectoryIterator> it(new DirectoryIterator());
      if (it->Iterate(Pathname(root_folder_ + subfolder_))) {
        top = std::move(it);
        // Iterate already stands on the first entry, so that one is handled before any call to
        // Next.
        result = ProcessNextEntry(top.get(), error);
      } else {
        // A folder that cannot be listed stays in the archive as an empty one.
        LeaveFolder();
      }
    } else if (top->Next()) {
      result = ProcessNextEntry(top.get(), error);
    } else {
      LeaveFolder();
    }
    if (result != STREAM_SUCCESS) return result;
  }
  return STREAM_SUCCESS;
}

// Pops the iterator and cuts subfolder_ by one level together, "a/b/" to "a/", because the top of
// the stack must always list root_folder_ + subfolder_.
void TarStream::LeaveFolder() {
  find_.pop_back();
  Pathname subfolder;
  subfolder.SetFolder(subfolder_);
  subfolder_ = subfolder.parent_folder();
}

// Builds the header block for the iterator's current entry. Success with block_pos_ still at
// BLOCK_SIZE means the entry was skipped, and ReadNextFile moves on to the next one.
StreamResult TarStream::ProcessNextEntry(const DirectoryIterator* data,
                                         int* error) {
  const std::string name = data->Name();
  if (IsDotEntry(name)) return STREAM_SUCCESS;

  Pathname archive_path;
  archive_path.SetFolderDelimiter('/');
  archive_path.SetFolder(subfolder_);
  const bool is_folder = data->IsDirectory();
  if (is_folder) {
    archive_path.AppendFolder(name);
  } else {
    archive_path.SetFilename(name);
  }
  archive_path.Normalize();
  const std::string path = archive_path.pathname();

  // A folder rejected here is not pushed either, so nothing below it is visited.
  if (!CheckFilter(path)) return STREAM_SUCCESS;
  if (path.size() > kMaxPathLength) return STREAM_ERROR;

  // A long path goes into prefix and name, split at a "/" so that the name
  // part fits in 100 characters and the prefix in 155.
  std::string header_name = path;
  std::string header_prefix;
  if (path.size() > kNameWidth) {
    // The earliest "/" that leaves at most 100 characters after it: for a path of 150 the search
    // starts at index 49, and a hit there leaves exactly 100. The "/" itself is stored in neither
    // field.
    size_t split = path.find('/', path.size() - kNameWidth - 1);
    // Refuses a path with no "/" in that range, one whose only "/" there is the last character,
    // which would leave an empty name, and one whose prefix would be too long.
    if (split == std::string::npos || split + 1 >= path.size() ||
        split > kPrefixWidth) {
      return STREAM_ERROR;
    }
    header_prefix = path.substr(0, split);
    header_name = path.substr(split + 1);
  }

  if (is_folder) {
    // This can reallocate the vector, so references into find_ are invalid afterwards; data points
    // at the iterator object itself and stays usable.
    find_.push_back(nullptr);
    subfolder_ = path;
    // A folder has no data: its size field becomes 0 and next_block_ stays at the header state.
    current_bytes_ = 0;
  } else {
    const Pathname full_path(root_folder_ + path);
    // Links to folders are not walked, and a folder cannot be read as data.
    if (Filesystem::EnsureDefaultFilesystem()->IsFolder(full_path)) {
      return STREAM_SUCCESS;
    }
    std::unique_ptr<FileStream> file(new FileStream());
    // Opened before the header is built, so an unreadable file leaves no trace in the archive
    // instead of a header without data.
    if (!file->Open(full_path.pathname(), "rb")) return STREAM_SUCCESS;
    current_file_ = std::move(file);
    // The size is fixed here and goes into the header. Bytes added to the file later are not read,
    // and a file that turns out shorter makes MoveFileData fail.
    current_bytes_ = data->FileSize();
  }

  memset(block_, 0, BLOCK_SIZE);
  WriteText(kNameOffset, kNameWidth, header_name);
  WriteText(kModeOffset, kModeWidth, is_folder ? "777" : "666");
  WriteText(kUidOffset, kUidWidth, "5");
  WriteText(kGidOffset, kGidWidth, "5");
  WriteOctal(kSizeOffset, kSizeWidth, current_bytes_);
  WriteOctal(kMtimeOffset, kMtimeWidth,
             static_cast<unsigned long long>(data->FileModifyTime()));
  memset(block_ + kChecksumOffset, ' ', kChecksumWidth);
  WriteText(kTypeOffset, kTypeWidth, is_folder ? "5" : "0");
  if (!header_prefix.empty()) {
    // Length 6 takes in the terminating NUL, which belongs to the magic. Headers without a prefix
    // carry no magic.
    WriteText(kMagicOffset, kMagicWidth, std::string("ustar", 6));
    WriteText(kPrefixOffset, kPrefixWidth, header_prefix);
  }
  // Has to come after all other fields, because it sums the whole block.
  WriteChecksum();
  block_pos_ = 0;
  if (current_bytes_ > 0) next_block_ = NB_DATA;

  SignalTarEntry(archive_path.filename(), current_bytes_);
  return STREAM_SUCCESS;
}

// Parses a full header block and prepares the target. A skipped entry still returns success, with
// current_file_ left empty so that its data blocks are dropped.
StreamResult TarStream::WriteNextFile(int* error) {
  const std::string name = ReadText(kNameOffset, kNameWidth);
  if (name.empty()) return STREAM_EOS;
  const size_t size = ReadOctal(kSizeOffset, kSizeWidth);
  const std::string magic = ReadText(kMagicOffset, kMagicWidth);
  std::string path = name;
  size_t end_of_fields = kUnameOffset;
  // A field ending in NUL reads as "ustar"; one with a space in its sixth byte reads as "ustar ".
  // Without either, the path is the name alone and everything from offset 265 must be zero.
  if (magic == "ustar" || magic == "ustar ") {
    const std::string prefix = ReadText(kPrefixOffset, kPrefixWidth);
    if (!prefix.empty()) path = prefix + "/" + name;
    end_of_fields = kReservedOffset;
  }
  if (!BlockTailIsZero(end_of_fields)) {
    *error = 0;
    return STREAM_ERROR;
  }

  Pathname archive_path(path);
  archive_path.SetFolderDelimiter('/');
  archive_path.Normalize();
  // A path ending in "/" has no file name, which is what marks a folder; the type byte is not
  // read.
  const bool is_folder = archive_path.filename().empty();
  if (!is_folder && size > 0) {
    // The data follows whether or not the entry is unpacked.
    next_block_ = NB_DATA;
    current_bytes_ = size;
  }

  // The first check takes the path as written, the filter takes the normalised one.
  if (IsUnsafeEntryPath(path) || !CheckFilter(archive_path.pathname())) return STREAM_SUCCESS;
  const std::string target = ResolveTarget(archive_path.pathname());
  if (target.empty()) return STREAM_SUCCESS;

  if (is_folder) {
    if (!Filesystem::EnsureDefaultFilesystem()->CreateFolder(
            Pathname(target))) {
      *error = 0;
      return STREAM_ERROR;
    }
  } else {
    std::unique_ptr<FileStream> file(new FileStream());
    if (!file->Open(target, "wb")) {
      *error = 0;
      return STREAM_ERROR;
    }
    // An empty file is complete as it is; a file with data takes the blocks
    // that follow.
    if (size > 0) current_file_ = std::move(file);
  }

  // A folder is reported with an empty name and size 0, an unpacked file with its name and full
  // size before its data arrives.
  SignalTarEntry(archive_path.filename(), current_bytes_);
  return STREAM_SUCCESS;
}

// Maps an archive path to a path below the root, or returns an empty string to refuse it:
// "a/./b/../c" becomes root_folder_ + "a/c".
std::string TarStream::ResolveTarget(const std::string& archive_path) const {
  // Resolve "." and ".." by component; a ".." above the root refuses the
  // entry. Leading "/" and empty components are only separators.
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= archive_path.size()) {
    size_t end = archive_path.find('/', start);
    if (end == std::string::npos) end = archive_path.size();
    const std::string part = archive_path.substr(start, end - start);
    if (part == "..") {
      if (parts.empty()) return std::string();
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  const bool is_folder = !archive_path.empty() && archive_path.back() == '/';
  // Without components a folder path means the root itself, but a file would have no name.
  if (parts.empty() && !is_folder) return std::string();

  // Nothing that already exists on the way may be a symbolic link, so the
  // entry cannot be led out of the root through one.
  std::string target = root_folder_;
  for (size_t i = 0; i < parts.size(); ++i) {
    target += parts[i];
    struct stat st;
    // The check comes before the "/" is added, because lstat follows a link whose path ends in a
    // slash. Components that do not exist yet pass.
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      return std::string();
    }
    if (i + 1 < parts.size() || is_folder) target += '/';
  }
  return target;
}

// Compares without regard to ASCII case. The filter "docs/" accepts "docs/a.txt", while "docs/a"
// accepts neither that nor "docs/a/b".
bool TarStream::CheckFilter(const std::string& pathname) const {
  if (filters_.empty()) return true;
  for (const std::string& filter : filters_) {
    if (pathname.size() < filter.size()) continue;
    if (strncasecmp(pathname.c_str(), filter.c_str(), filter.size()) != 0) {
      continue;
    }
    // A folder filter selects what lies below it; any other only itself.
    if (Pathname::IsFolderDelimiter(filter.back()) ||
        pathname.size() == filter.size()) {
      return true;
    }
  }
  return false;
}

// Adds no terminator: the rest of the field stays zero from the earlier memset, and a value as
// wide as the field fills it completely.
void TarStream::WriteText(size_t offset, size_t width,
                          const std::string& value) {
  memcpy(block_ + offset, value.data(), std::min(width, value.size()));
}

void TarStream::WriteOctal(size_t offset, size_t width,
                           unsigned long long value) {
  char digits[32];
  // Pads with zeros: 1000 in a field of 12 becomes "00000001750".
  snprintf(digits, sizeof(digits), "%.*llo", static_cast<int>(width - 1),
           value);
  // width - 1 digits and the terminating NUL.
  memcpy(block_ + offset, digits, width);
}

// Stops at the first NUL or at the field's width, so a name of exactly 100 characters is read
// whole.
std::string TarStream::ReadText(size_t offset, size_t width) const {
  const char* start = block_ + offset;
  const char* end = static_cast<const char*>(memchr(start, 0, width));
  return std::string(start, end ? end : start + width);
}

size_t TarStream::ReadOctal(size_t offset, size_t width) const {
  const std::string text = ReadText(offset, width);
  unsigned long value = 0;
  // A field without octal digits counts as 0, which for the size means that no data blocks follow.
  if (sscanf(text.c_str(), "%lo", &value) != 1) return 0;
  return value;
}

void TarStream::WriteChecksum() {
  unsigned int sum = 0;
  for (size_t i = 0; i < BLOCK_SIZE; ++i) {
    sum += static_cast<unsigned char>(block_[i]);
  }
  memset(block_ + kChecksumOffset, 0, kChecksumWidth);
  // Six digits are enough: 512 bytes of 255 add up to 130560, octal 377000. The last two bytes of
  // the field stay NUL.
  snprintf(block_ + kChecksumOffset, kChecksumWidth, "%06o", sum);
}

}  // namespace talk_base
