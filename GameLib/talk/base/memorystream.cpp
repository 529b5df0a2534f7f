#include "GameLib/talk/base/memorystream.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace talk_base {

namespace {

const size_t kAlignment = 16;

char* AlignUp(char* p) {
  uintptr_t value = reinterpret_cast<uintptr_t>(p);
  return reinterpret_cast<char*>((value + kAlignment - 1) & ~(kAlignment - 1));
}

}  // namespace

// MemoryStreamBase

MemoryStreamBase::MemoryStreamBase()
    : buffer_(nullptr), buffer_length_(0), data_length_(0), seek_position_(0) {}

StreamState MemoryStreamBase::GetState() const { return STREAM_OPEN; }

StreamResult MemoryStreamBase::Read(void* buffer, size_t bytes,
                                    size_t* bytes_read, int* error) {
  if (seek_position_ >= data_length_) return STREAM_EOS;
  size_t available = data_length_ - seek_position_;
  if (bytes > available) bytes = available;
  memcpy(buffer, &buffer_[seek_position_], bytes);
  seek_position_ += bytes;
  if (bytes_read) *bytes_read = bytes;
  return STREAM_SUCCESS;
}

StreamResult MemoryStreamBase::Write(const void* buffer, size_t bytes,
                                     size_t* bytes_written, int* error) {
  size_t available = buffer_length_ - seek_position_;
  if (available == 0) {
    // Grow to the next multiple of 256 above what is asked for, or double.
    size_t new_buffer_length =
        std::max(((seek_position_ + bytes) | 0xFF) + 1, buffer_length_ * 2);
    StreamResult result = DoReserve(new_buffer_length, error);
    if (result != STREAM_SUCCESS) return result;
    available = buffer_length_ - seek_position_;
  }
  if (bytes > available) bytes = available;
  if (bytes > 0) memcpy(&buffer_[seek_position_], buffer, bytes);
  seek_position_ += bytes;
  if (data_length_ < seek_position_) data_length_ = seek_position_;
  if (bytes_written) *bytes_written = bytes;
  return STREAM_SUCCESS;
}

void MemoryStreamBase::Close() {}

bool MemoryStreamBase::SetPosition(size_t position) {
  if (position > data_length_) return false;
  seek_position_ = position;
  return true;
}

bool MemoryStreamBase::GetPosition(size_t* position) const {
  if (position) *position = seek_position_;
  return true;
}

bool MemoryStreamBase::GetSize(size_t* size) const {
  if (size) *size = data_length_;
  return true;
}

bool MemoryStreamBase::GetAvailable(size_t* size) const {
  if (size) *size = data_length_ - seek_position_;
  return true;
}

bool MemoryStreamBase::ReserveSize(size_t size) {
  return DoReserve(size, nullptr) == STREAM_SUCCESS;
}

StreamResult MemoryStreamBase::DoReserve(size_t size, int* error) {
  return buffer_length_ >= size ? STREAM_SUCCESS : STREAM_EOS;
}

// MemoryStream

MemoryStream::MemoryStream() : buffer_alloc_(nullptr) {}

MemoryStream::MemoryStream(const char* data) : buffer_alloc_(nullptr) {
  SetData(data, strlen(data));
}

MemoryStream::MemoryStream(const void* data, size_t length)
    : buffer_alloc_(nullptr) {
  SetData(data, length);
}

MemoryStream::~MemoryStream() { delete[] buffer_alloc_; }

void MemoryStream::SetData(const void* data, size_t length) {
  data_length_ = buffer_length_ = length;
  delete[] buffer_alloc_;
  buffer_alloc_ = new char[length + kAlignment];
  buffer_ = AlignUp(buffer_alloc_);
  if (length > 0) memcpy(buffer_, data, length);
  seek_position_ = 0;
}

StreamResult MemoryStream::DoReserve(size_t size, int* error) {
  if (buffer_length_ >= size) return STREAM_SUCCESS;
  // size + kAlignment must not wrap to a tiny block, and a size the heap
  // cannot give is a failed reservation, not an exception.
  char* new_buffer_alloc = size <= std::numeric_limits<size_t>::max() - kAlignment
                               ? new (std::nothrow) char[size + kAlignment]
                               : nullptr;
  if (!new_buffer_alloc) {
    if (error) *error = ENOMEM;
    return STREAM_ERROR;
  }
  char* new_buffer = AlignUp(new_buffer_alloc);
  if (data_length_ > 0) memcpy(new_buffer, buffer_, data_length_);
  delete[] buffer_alloc_;
  buffer_alloc_ = new_buffer_alloc;
  buffer_ = new_buffer;
  buffer_length_ = size;
  return STREAM_SUCCESS;
}

// ExternalMemoryStream

ExternalMemoryStream::ExternalMemoryStream() = default;

ExternalMemoryStream::ExternalMemoryStream(void* data, size_t length) {
  SetData(data, length);
}

ExternalMemoryStream::~ExternalMemoryStream() = default;

void ExternalMemoryStream::SetData(void* data, size_t length) {
  data_length_ = buffer_length_ = length;
  buffer_ = static_cast<char*>(data);
  seek_position_ = 0;
}

// StringStream

StringStream::StringStream(std::string& str)
    : str_(str), read_pos_(0), read_only_(false) {}

// The string is only ever read through this constructor.
StringStream::StringStream(const std::string& str)
    : str_(const_cast<std::string&>(str)), read_pos_(0), read_only_(true) {}

StreamState StringStream::GetState() const { return STREAM_OPEN; }

StreamResult StringStream::Read(void* buffer, size_t buffer_len,
                                size_t* read, int* error) {
  size_t available = read_pos_ < str_.size() ? str_.size() - read_pos_ : 0;
  available = std::min(available, buffer_len);
  if (available == 0) return STREAM_EOS;
  memcpy(buffer, str_.data() + read_pos_, available);
  read_pos_ += available;
  if (read) *read = available;
  return STREAM_SUCCESS;
}

StreamResult StringStream::Write(const void* data, size_t data_len,
                                 size_t* written, int* error) {
  if (read_only_) {
    if (error) *error = -1;
    return STREAM_ERROR;
  }
  str_.append(static_cast<const char*>(data), data_len);
  if (written) *written = data_len;
  return STREAM_SUCCESS;
}

void StringStream::Close() {}

bool StringStream::SetPosition(size_t position) {
  if (position > str_.size()) return false;
  read_pos_ = position;
  return true;
}

bool StringStream::GetPosition(size_t* position) const {
  if (position) *position = read_pos_;
  return true;
}

bool StringStream::GetSize(size_t* size) const {
  if (size) *size = str_.size();
  return true;
}

bool StringStream::GetAvailable(size_t* size) const {
  if (size) *size = read_pos_ < str_.size() ? str_.size() - read_pos_ : 0;
  return true;
}

bool StringStream::ReserveSize(size_t size) {
  if (read_only_) return false;
  str_.reserve(size);
  return true;
}

}  // namespace talk_base
