/*
 * Implements the secret holders. CryptString owns one implementation object and duplicates it
 * through the virtual Copy, so two holders never share bytes. Replacing or destroying an
 * implementation that holds text wipes it.
 */
#include "GameLib/talk/base/cryptstring.h"

#include <openssl/crypto.h>

#include <cstring>

#include "GameLib/talk/base/urlencode.h"

namespace talk_base {

void WipeString(std::string* text) {
  // Wiping comes before clear, which only resets the length and may leave the old bytes in memory.
  if (!text->empty()) OPENSSL_cleanse(&(*text)[0], text->size());
  text->clear();
}

void EmptyCryptStringImpl::CopyTo(char* out, bool add_nul) const {
  if (add_nul) out[0] = '\0';
}

InsecureCryptStringImpl::~InsecureCryptStringImpl() { WipeString(&password_); }

void InsecureCryptStringImpl::CopyTo(char* out, bool add_nul) const {
  if (!password_.empty()) std::memcpy(out, password_.data(), password_.size());
  if (add_nul) out[password_.size()] = '\0';
}

std::string InsecureCryptStringImpl::UrlEncode() const { return UrlEncodeString(password_); }

// The caller owns the returned object; CryptString puts it straight into its unique_ptr.
CryptStringImpl* InsecureCryptStringImpl::Copy() const {
  InsecureCryptStringImpl* copy = new InsecureCryptStringImpl();
  copy->password_ = password_;
  return copy;
}

void InsecureCryptStringImpl::CopyRawTo(std::vector<unsigned char>* out) const {
  out->assign(password_.begin(), password_.end());
}

CryptString::CryptString() : impl_(new EmptyCryptStringImpl()) {}

CryptString::CryptString(const CryptStringImpl& impl) : impl_(impl.Copy()) {}

CryptString::CryptString(const CryptString& other) : impl_(other.impl_->Copy()) {}

CryptString& CryptString::operator=(const CryptString& other) {
  if (this != &other) impl_.reset(other.impl_->Copy());
  return *this;
}

CryptString::~CryptString() = default;

// An empty implementation takes the old one's place, since the other methods use impl_ without a
// null check.
void CryptString::Clear() { impl_.reset(new EmptyCryptStringImpl()); }

}  // namespace talk_base
