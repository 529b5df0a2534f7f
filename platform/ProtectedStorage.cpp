/*
 * Keeps named strings in a JSON file, each sealed on its own with AES-256-GCM under a random key
 * from a second file. Loading opens every value once as a test but keeps only the sealed bytes;
 * getString opens the one asked for. A change is made on a copy of the map, written out whole, and
 * taken over only after the write succeeds. mutex_ guards the key and the map, and a separate
 * mutex guards the single instance.
 */
#include "platform/ProtectedStorage.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>

#include "platform/FileUtils.h"
#include "platform/SystemLog.h"

namespace plat {
namespace {

constexpr size_t kKeyBytes = 32;
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;
constexpr int kFormat = 1;
// Bound into every seal with the value's key, so a sealed value cannot be
// moved to another key or another kind of file.
constexpr const char kContext[] = "tivoka protected storage 1:";

// A function-local static is built on first use, so a caller that runs during static set-up still
// finds it ready.
std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}
std::unique_ptr<ProtectedStorage>& instanceSlot() {
  static std::unique_ptr<ProtectedStorage> slot;
  return slot;
}

struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// Wipes a buffer that held a plain value when it goes.
struct WipedBytes {
  std::string bytes;
  ~WipedBytes() {
    // Runs before the string frees its memory. OPENSSL_cleanse is used because a plain memset just
    // before a release may be optimised away.
    if (!bytes.empty()) OPENSSL_cleanse(&bytes[0], bytes.size());
  }
};

// The key "token" gives "tivoka protected storage 1:token". This text is authenticated but not
// stored, so open must rebuild exactly the same bytes.
std::string associatedData(const std::string& key) { return kContext + key; }

// Nonce, ciphertext and tag; empty on failure.
std::string seal(const std::string& aesKey, const std::string& key, const std::string& value) {
  std::string nonce(kNonceBytes, '\0');
  // Every seal draws a new nonce, because GCM breaks down when one repeats under the same key.
  // Sealing the same value twice therefore gives different bytes.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&nonce[0]), kNonceBytes) != 1) return "";
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return "";
  const std::string aad = associatedData(key);
  std::string out = nonce;
  // A 5-byte value takes 12 + 5 + 16 = 33 bytes, and an empty one 28, so an empty result can only
  // mean failure.
  out.resize(kNonceBytes + value.size() + kTagBytes);
  auto* cipher = reinterpret_cast<unsigned char*>(&out[kNonceBytes]);
  int len = 0;
  int total = 0;
  // The order matters: the cipher is chosen first, then the nonce length, then key and nonce are
  // given. The associated data goes in with a null output before the value itself.
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr,
                         reinterpret_cast<const unsigned char*>(aesKey.data()),
                         reinterpret_cast<const unsigned char*>(nonce.data())) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                        static_cast<int>(aad.size())) != 1 ||
      EVP_EncryptUpdate(ctx.get(), cipher, &len, reinterpret_cast<const unsigned char*>(value.data()),
                        static_cast<int>(value.size())) != 1) {
    return "";
  }
  total = len;
  if (EVP_EncryptFinal_ex(ctx.get(), cipher + total, &len) != 1) return "";
  total += len;
  // The tag exists only after the final step, and lands right behind the ciphertext.
  if (static_cast<size_t>(total) != value.size() ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, cipher + total) != 1) {
    return "";
  }
  return out;
}

// False when the seal does not open under this key for this value's key.
bool open(const std::string& aesKey, const std::string& key, const std::string& sealed,
          WipedBytes* value) {
  // The size test keeps the subtraction for cipherBytes from wrapping below zero. The key test is
  // needed because OpenSSL is given only a pointer and reads 32 bytes from it.
  if (aesKey.size() != kKeyBytes || sealed.size() < kNonceBytes + kTagBytes) return false;
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  const std::string aad = associatedData(key);
  const size_t cipherBytes = sealed.size() - kNonceBytes - kTagBytes;
  const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data());
  const auto* cipher = nonce + kNonceBytes;
  std::string tag = sealed.substr(kNonceBytes + cipherBytes);
  value->bytes.assign(cipherBytes, '\0');
  auto* plain = reinterpret_cast<unsigned char*>(&value->bytes[0]);
  int len = 0;
  // The tag must be set before the final step, which is the one that compares it. Until that
  // succeeds the decrypted bytes are unproven.
  const bool ok =
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr,
                         reinterpret_cast<const unsigned char*>(aesKey.data()), nonce) == 1 &&
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                        static_cast<int>(aad.size())) == 1 &&
      EVP_DecryptUpdate(ctx.get(), plain, &len, cipher, static_cast<int>(cipherBytes)) == 1 &&
      static_cast<size_t>(len) == cipherBytes &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, &tag[0]) == 1 &&
      EVP_DecryptFinal_ex(ctx.get(), plain + len, &len) == 1;
  if (!ok) {
    // Bytes may already have been decrypted when the tag fails, so they are wiped and never reach
    // the caller.
    OPENSSL_cleanse(&value->bytes[0], value->bytes.size());
    value->bytes.clear();
  }
  return ok;
}

std::string toHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  // Read as unsigned, since a negative char would give a negative index: byte 0x9f becomes "9f".
  for (unsigned char b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

// Takes only the lower-case digits toHex writes; anything else, capitals included, gives -1.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "3f" becomes 3 * 16 + 15 = 63. After a false result bytes may hold the part decoded so far.
bool fromHex(const char* hex, size_t length, std::string* bytes) {
  if (length % 2 != 0) return false;
  bytes->clear();
  bytes->reserve(length / 2);
  for (size_t i = 0; i < length; i += 2) {
    const int high = hexDigit(hex[i]);
    const int low = hexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<char>(high << 4 | low));
  }
  return true;
}

}  // namespace

ProtectedStorage* ProtectedStorage::getInstance() {
  // Held through the construction, so two first callers cannot both load the files.
  std::lock_guard<std::mutex> lock(instanceMutex());
  auto& slot = instanceSlot();
  if (!slot) {
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    slot.reset(new ProtectedStorage(folder + kFileName, folder + kKeyFileName));
  }
  return slot.get();
}

// Pointers handed out by getInstance end here. The next getInstance loads again from the writable
// folder of that moment.
void ProtectedStorage::destroyInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  instanceSlot().reset();
}

ProtectedStorage::ProtectedStorage(std::string path, std::string keyPath)
    : path_(std::move(path)), keyPath_(std::move(keyPath)) {
  // Needs no lock, as no other thread can have the object yet.
  load();
}

void ProtectedStorage::load() {
  FileUtils* files = FileUtils::getInstance();
  std::string key;
  // A key of any other length leaves key_ empty; every stored value then fails to open below, and
  // haveKey makes a new key at the next setString.
  if (files->readFile(keyPath_, &key) && key.size() == kKeyBytes) key_ = key;
  OPENSSL_cleanse(&key[0], key.size());

  std::string text;
  // No file is the normal first start, so nothing is logged.
  if (!files->readFile(path_, &text)) return;
  std::map<std::string, std::string> entries;
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  // Each test guards the next one, since rapidjson does not allow reading a missing member or a
  // value of the wrong type.
  bool ok = !doc.HasParseError() && doc.IsObject() && doc.HasMember("format") &&
            doc["format"].IsInt() && doc["format"].GetInt() == kFormat && doc.HasMember("values") &&
            doc["values"].IsObject();
  if (ok) {
    for (auto it = doc["values"].MemberBegin(); ok && it != doc["values"].MemberEnd(); ++it) {
      // The length is passed along so that a name holding a null character is not cut short.
      std::string name(it->name.GetString(), it->name.GetStringLength());
      std::string sealed;
      WipedBytes plain;
      ok = it->value.IsString() &&
           fromHex(it->value.GetString(), it->value.GetStringLength(), &sealed) &&
           open(key_, name, sealed, &plain);
      if (ok) entries[name] = sealed;
    }
  }
  if (!ok) {
    // All or nothing: a login made of one good and one lost value is worse
    // than none.
    SystemLog::print(LOG_PRIO_ERROR, "ProtectedStorage",
                     "%s cannot be opened; starting without stored values", path_.c_str());
    // sealed_ stays empty while the file is left as it is; the next successful setString replaces
    // it.
    return;
  }
  sealed_ = std::move(entries);
}

bool ProtectedStorage::hasKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  return sealed_.count(key) != 0;
}

std::string ProtectedStorage::getString(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = sealed_.find(key);
  // A missing key and a stored empty string both read as empty; hasKey tells them apart.
  if (found == sealed_.end()) return "";
  WipedBytes plain;
  if (!open(key_, key, found->second, &plain)) return "";
  return plain.bytes;
}

bool ProtectedStorage::setString(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!haveKey()) return false;
  std::string sealed = seal(key_, key, value);
  if (sealed.empty()) {
    SystemLog::print(LOG_PRIO_ERROR, "ProtectedStorage", "cannot seal a value");
    return false;
  }
  // Working on a copy means a failed write leaves the values in memory as they were.
  std::map<std::string, std::string> entries = sealed_;
  entries[key] = std::move(sealed);
  if (!writeEntries(entries)) return false;
  sealed_ = std::move(entries);
  return true;
}

bool ProtectedStorage::remove(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Removing what is not there succeeds without touching the file.
  if (sealed_.count(key) == 0) return true;
  std::map<std::string, std::string> entries = sealed_;
  entries.erase(key);
  if (!writeEntries(entries)) return false;
  sealed_ = std::move(entries);
  return true;
}

// A missing or unusable key file gets a new key; anything sealed under the
// old one could not be opened anyway.
bool ProtectedStorage::haveKey() {
  // Past this line sealed_ is empty, because no value can be loaded or sealed without a usable
  // key, so a new key strands nothing held in memory. The caller holds mutex_.
  if (key_.size() == kKeyBytes) return true;
  std::string key(kKeyBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&key[0]), kKeyBytes) != 1) {
    SystemLog::print(LOG_PRIO_ERROR, "ProtectedStorage", "no random source for a key");
    return false;
  }
  // The key is on disk before key_ takes it; otherwise values could be sealed under a key that is
  // lost when the process ends.
  if (!FileUtils::getInstance()->writeFileAtomically(keyPath_, key, 0600)) {
    OPENSSL_cleanse(&key[0], key.size());
    SystemLog::print(LOG_PRIO_ERROR, "ProtectedStorage", "cannot write %s", keyPath_.c_str());
    return false;
  }
  key_ = key;
  OPENSSL_cleanse(&key[0], key.size());
  return true;
}

// Writes the whole map each time, so entries must also hold the values that did not change.
bool ProtectedStorage::writeEntries(const std::map<std::string, std::string>& entries) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key("format");
  writer.Int(kFormat);
  writer.Key("values");
  writer.StartObject();
  for (const auto& [name, sealed] : entries) {
    writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    const std::string hex = toHex(sealed);
    writer.String(hex.c_str(), static_cast<rapidjson::SizeType>(hex.size()));
  }
  writer.EndObject();
  writer.EndObject();
  // The text can be passed as a C string because rapidjson escapes null characters inside names,
  // and hex holds none.
  if (!FileUtils::getInstance()->writeFileAtomically(path_, buffer.GetString(), 0600)) {
    SystemLog::print(LOG_PRIO_ERROR, "ProtectedStorage", "cannot write %s", path_.c_str());
    return false;
  }
  return true;
}

}  // namespace plat
