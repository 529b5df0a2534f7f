// A secret text (password or token) kept behind an interface, so that it
// leaves the holder only through explicit copies. Every copy is deep, and the
// plain implementation wipes its bytes when it is destroyed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace talk_base {

class CryptStringImpl {
 public:
  virtual ~CryptStringImpl() = default;
  virtual size_t GetLength() const = 0;
  // With add_nul, `out` must hold GetLength() + 1 bytes.
  virtual void CopyTo(char* out, bool add_nul) const = 0;
  // Percent-encoded form, for placing the secret in a URL or form body.
  virtual std::string UrlEncode() const = 0;
  virtual CryptStringImpl* Copy() const = 0;
  virtual void CopyRawTo(std::vector<unsigned char>* out) const = 0;
};

class EmptyCryptStringImpl : public CryptStringImpl {
 public:
  size_t GetLength() const override { return 0; }
  void CopyTo(char* out, bool add_nul) const override;
  std::string UrlEncode() const override { return std::string(); }
  CryptStringImpl* Copy() const override { return new EmptyCryptStringImpl(); }
  void CopyRawTo(std::vector<unsigned char>* out) const override { out->clear(); }
};

class InsecureCryptStringImpl : public CryptStringImpl {
 public:
  InsecureCryptStringImpl() = default;
  ~InsecureCryptStringImpl() override;
  InsecureCryptStringImpl(const InsecureCryptStringImpl&) = delete;
  InsecureCryptStringImpl& operator=(const InsecureCryptStringImpl&) = delete;

  // The creator fills the secret here directly.
  std::string& password() { return password_; }
  const std::string& password() const { return password_; }

  size_t GetLength() const override { return password_.size(); }
  void CopyTo(char* out, bool add_nul) const override;
  std::string UrlEncode() const override;
  CryptStringImpl* Copy() const override;
  void CopyRawTo(std::vector<unsigned char>* out) const override;

 private:
  std::string password_;
};

class CryptString {
 public:
  CryptString();
  explicit CryptString(const CryptStringImpl& impl);
  CryptString(const CryptString& other);
  CryptString& operator=(const CryptString& other);
  ~CryptString();

  size_t GetLength() const { return impl_->GetLength(); }
  void CopyTo(char* out, bool add_nul) const { impl_->CopyTo(out, add_nul); }
  std::string UrlEncode() const { return impl_->UrlEncode(); }
  void CopyRawTo(std::vector<unsigned char>* out) const { impl_->CopyRawTo(out); }

  // Drops (and so wipes) the held secret.
  void Clear();

 private:
  std::unique_ptr<CryptStringImpl> impl_;  // never null
};

// Overwrites the bytes in a way the optimiser keeps.
void WipeString(std::string* text);

}  // namespace talk_base
