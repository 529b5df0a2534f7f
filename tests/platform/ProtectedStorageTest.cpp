/*
 * Checks that strings are kept on disk only in sealed form, survive a restart, and are given up as
 * a whole when the store does not open. Tests write through the vault() singleton, look at or
 * damage its two files directly, then call restart() so that the next access loads from disk. An
 * independent AES-256-GCM reader built on OpenSSL confirms the stored format. Two known values are
 * searched for in the files and in the recorded log, where they must not turn up.
 */
#include "platform/ProtectedStorage.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/FileUtils.h"
#include "platform/SystemLog.h"
#include "tests/support/TestHome.h"

using plat::ProtectedStorage;
using testsupport::TestHome;

namespace {

// Both texts are unusual enough that finding one in a file or a log line means the value itself
// got there.
const char kUserValue[] = "device-7f3a";
const char kPassValue[] = "social-token-Zq81";

// Fetched anew at each use, because a pointer kept across restart() would dangle.
ProtectedStorage* vault() { return ProtectedStorage::getInstance(); }

// Forgets what is held in memory, so the next vault() call has to start from the files.
void restart() { ProtectedStorage::destroyInstance(); }

unsigned modeOf(const std::string& path) {
  struct stat st;
  // A missing file gives 0, which differs from the 0600 that callers expect, so their check fails.
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

std::string hexOf(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  // Taken as unsigned, since a negative char would shift to a negative index. The byte 0xaf
  // becomes "af".
  for (unsigned char b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

std::string bytesOf(const std::string& hex) {
  std::string bytes;
  // Goes two digits at a time and leaves out an odd last one: "7f3a" gives the two bytes 0x7f and
  // 0x3a.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Opens one sealed value the way any AES-256-GCM reader would: nonce (12),
// ciphertext, tag (16), with the context text and the value's key as
// associated data. False when it does not open.
bool openIndependently(const std::string& key, const std::string& sealed, const std::string& name,
                       std::string* plain) {
  // 28 is the nonce plus the tag, the size of a sealed empty value. Anything shorter would make
  // the subtraction below wrap around.
  if (key.size() != 32 || sealed.size() < 28) return false;
  std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(),
                                                                 EVP_CIPHER_CTX_free);
  // This must match byte for byte what was used for sealing. With the name in it, a value sealed
  // for one key does not open under another.
  const std::string aad = std::string("tivoka protected storage 1:") + name;
  const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data());
  std::string tag = sealed.substr(sealed.size() - 16);
  // GCM keeps the length: the 17 characters of kPassValue make 12 + 17 + 16 = 45 sealed bytes.
  plain->assign(sealed.size() - 28, '\0');
  int len = 0;
  // The order matters. The update with a null output takes in the associated data, the next one
  // decrypts, and the tag must be set before the final call, which alone decides whether the value
  // is genuine. The plain text is written before that, so it means nothing when the result is
  // false.
  return EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                            reinterpret_cast<const unsigned char*>(key.data()), nonce) == 1 &&
         EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                           static_cast<int>(aad.size())) == 1 &&
         EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(&(*plain)[0]), &len, nonce + 12,
                           static_cast<int>(plain->size())) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, &tag[0]) == 1 &&
         EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(&(*plain)[0]) + len, &len) == 1;
}

// The sealed file's values, as stored (hex text).
rapidjson::Document sealedFile() {
  rapidjson::Document doc;
  const std::string text = testsupport::readWholeFile(vault()->filePath());
  // Parse copies the strings into the document, so it may outlive the local text. A parse error is
  // not reported here; the caller sees a document that is no object.
  doc.Parse(text.c_str(), text.size());
  return doc;
}

void writeSealedFile(const rapidjson::Document& doc) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  doc.Accept(writer);
  testsupport::writeWholeFile(vault()->filePath(), buffer.GetString());
}

void expectNoSecretIn(const plat::RecordingSystemLog& log) {
  for (const plat::SystemLogLine& line : log.lines()) {
    EXPECT_EQ(line.text.find(kUserValue), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(kPassValue), std::string::npos) << line.text;
  }
}

}  // namespace

TEST(ProtectedStorageTest, ValuesAreSealedInTwoPrivateFilesAndSurviveARestart) {
  TestHome home;
  plat::RecordingSystemLog log;
  EXPECT_FALSE(vault()->hasKey("user"));
  // A missing key reads like an empty value, so hasKey is what tells the two apart.
  EXPECT_EQ(vault()->getString("user"), "");
  ASSERT_TRUE(vault()->setString("user", kUserValue));
  ASSERT_TRUE(vault()->setString("pass", kPassValue));

  EXPECT_EQ(vault()->filePath(), home.file("ProtectedStorage.sealed"));
  EXPECT_EQ(vault()->keyFilePath(), home.file("ProtectedStorage.key"));
  EXPECT_EQ(modeOf(vault()->filePath()), 0600u);
  EXPECT_EQ(modeOf(vault()->keyFilePath()), 0600u);
  const std::string key = testsupport::readWholeFile(vault()->keyFilePath());
  ASSERT_EQ(key.size(), 32u);
  for (const std::string& secret : {std::string(kUserValue), std::string(kPassValue)}) {
    EXPECT_TRUE(testsupport::filesContaining(home.path(), secret).empty()) << secret;
    // Values are stored as hex text, so a secret that was encoded but not encrypted would escape
    // the plain search.
    EXPECT_TRUE(testsupport::filesContaining(home.path(), hexOf(secret)).empty()) << secret;
  }

  // Each value is an AES-256-GCM seal under the key file's key, bound to its
  // own key name.
  rapidjson::Document doc = sealedFile();
  ASSERT_TRUE(doc.IsObject() && doc["values"].IsObject());
  std::string plain;
  const std::string sealedPass = bytesOf(doc["values"]["pass"].GetString());
  ASSERT_TRUE(openIndependently(key, sealedPass, "pass", &plain));
  EXPECT_EQ(plain, kPassValue);
  // The same bytes and the same key fail under the other name, which shows that the name is bound
  // in.
  EXPECT_FALSE(openIndependently(key, sealedPass, "user", &plain));

  // A value sealed again gets a fresh nonce.
  ASSERT_TRUE(vault()->setString("pass", kPassValue));
  // The value has not changed, so only the nonce can tell the two seals apart by design. GCM must
  // not use a nonce twice under one key.
  EXPECT_NE(bytesOf(sealedFile()["values"]["pass"].GetString()).substr(0, 12), sealedPass.substr(0, 12));

  restart();
  EXPECT_EQ(vault()->getString("user"), kUserValue);
  EXPECT_EQ(vault()->getString("pass"), kPassValue);
  ASSERT_TRUE(vault()->remove("pass"));
  // Removing what was never stored counts as success.
  EXPECT_TRUE(vault()->remove("never-stored"));
  restart();
  EXPECT_FALSE(vault()->hasKey("pass"));
  EXPECT_EQ(vault()->getString("user"), kUserValue);
  // An empty value is a value.
  ASSERT_TRUE(vault()->setString("pass", ""));
  restart();
  EXPECT_TRUE(vault()->hasKey("pass"));
  EXPECT_EQ(vault()->getString("pass"), "");
  expectNoSecretIn(log);
}

TEST(ProtectedStorageTest, AStoreThatDoesNotOpenReadsAsEmptyNeverAsPartOfIt) {
  struct Damage {
    const char* name;
    std::function<void()> apply;
  };
  auto editValues = [](const std::function<void(rapidjson::Document&)>& edit) {
    // The edit is captured by copy, because the function object passed in is gone by the time the
    // damage is applied.
    return [edit] {
      rapidjson::Document doc = sealedFile();
      edit(doc);
      writeSealedFile(doc);
    };
  };
  // fromEnd counts hex digits back from the last one. The tag takes the final 32, so 0 hits the
  // tag, while 40 lands in the ciphertext of "pass", whose 17 bytes fill the 34 digits before the
  // tag.
  auto flipHexDigit = [](rapidjson::Document& doc, const char* name, size_t fromEnd) {
    std::string hex = doc["values"][name].GetString();
    char& digit = hex[hex.size() - 1 - fromEnd];
    // Picks a digit that surely differs and is still valid hex, so the failure comes from the seal
    // and not from decoding.
    digit = digit == '0' ? '1' : '0';
    doc["values"][name].SetString(hex.c_str(), static_cast<rapidjson::SizeType>(hex.size()),
                                  doc.GetAllocator());
  };
  const Damage damages[] = {
      {"sealed file cut in half",
       [] {
         const std::string text = testsupport::readWholeFile(vault()->filePath());
         testsupport::writeWholeFile(vault()->filePath(), text.substr(0, text.size() / 2));
       }},
      {"sealed file emptied", [] { testsupport::writeWholeFile(vault()->filePath(), ""); }},
      {"not the sealed format", [] { testsupport::writeWholeFile(vault()->filePath(), "{\"user\":\"x\"}"); }},
      {"another format number",
       editValues([](rapidjson::Document& doc) { doc["format"].SetInt(2); })},
      {"one ciphertext byte changed",
       editValues([&](rapidjson::Document& doc) { flipHexDigit(doc, "pass", 40); })},
      {"one tag byte changed", editValues([&](rapidjson::Document& doc) { flipHexDigit(doc, "user", 0); })},
      {"sealed value cut short",
       editValues([](rapidjson::Document& doc) {
         std::string hex = doc["values"]["pass"].GetString();
         // Two digits are one byte, so the text still decodes as hex but the last 16 bytes are no
         // longer the tag.
         hex.resize(hex.size() - 2);
         doc["values"]["pass"].SetString(hex.c_str(), static_cast<rapidjson::SizeType>(hex.size()),
                                         doc.GetAllocator());
       })},
      {"values swapped between keys",
       editValues([](rapidjson::Document& doc) { doc["values"]["user"].Swap(doc["values"]["pass"]); })},
      {"not hex", editValues([](rapidjson::Document& doc) { doc["values"]["user"].SetString("zz"); })},
      {"another key",
       [] { testsupport::writeWholeFile(vault()->keyFilePath(), std::string(32, '\x5a')); }},
      {"key file cut short",
       [] {
         const std::string key = testsupport::readWholeFile(vault()->keyFilePath());
         testsupport::writeWholeFile(vault()->keyFilePath(), key.substr(0, 16));
       }},
      {"key file gone", [] { ASSERT_EQ(::unlink(vault()->keyFilePath().c_str()), 0); }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    // A new home for each case keeps one kind of damage from reaching the next.
    TestHome home;
    plat::RecordingSystemLog log;
    ASSERT_TRUE(vault()->setString("user", kUserValue));
    // Some cases touch only one of the two values, and the other must become unreadable with it.
    ASSERT_TRUE(vault()->setString("pass", kPassValue));
    damage.apply();
    // Memory still holds both values, so the damage shows only after the files are loaded again.
    restart();

    // All or nothing: not one value of a store that does not open.
    EXPECT_FALSE(vault()->hasKey("user"));
    EXPECT_FALSE(vault()->hasKey("pass"));
    EXPECT_EQ(vault()->getString("user"), "");
    EXPECT_EQ(vault()->getString("pass"), "");
    bool told = false;
    for (const plat::SystemLogLine& line : log.lines())
      told = told || line.text.find("cannot be opened") != std::string::npos;
    // The loss must be reported in the log, so that a damaged store can be told from a new one.
    EXPECT_TRUE(told);

    // The store is usable again at once.
    ASSERT_TRUE(vault()->setString("user", "fresh"));
    // Reading after another restart shows that the key file and the sealed file on disk fit
    // together again.
    restart();
    EXPECT_EQ(vault()->getString("user"), "fresh");
    // The new write must not bring back anything from the damaged store.
    EXPECT_FALSE(vault()->hasKey("pass"));
    expectNoSecretIn(log);
  }
}

TEST(ProtectedStorageTest, AWriteThatFailsKeepsTheOldValue) {
  TestHome home;
  ASSERT_TRUE(vault()->setString("user", kUserValue));
  // A folder where the file should go: the rename over it fails.
  ASSERT_EQ(::unlink(vault()->filePath().c_str()), 0);
  ASSERT_EQ(::mkdir(vault()->filePath().c_str(), 0700), 0);
  EXPECT_FALSE(vault()->setString("user", "newer"));
  // Removing rewrites the file as well, so it fails in the same way and must leave the value in
  // place.
  EXPECT_FALSE(vault()->remove("user"));
  // Read without a restart: the value in memory must stay the old one after both failures.
  EXPECT_EQ(vault()->getString("user"), kUserValue);
  // rmdir works only on an empty folder, so nothing was left inside it.
  ASSERT_EQ(::rmdir(vault()->filePath().c_str()), 0);
}

// No key can be kept (a folder stands where the key file goes): nothing is
// stored, in the clear or sealed under a key that would be lost.
TEST(ProtectedStorageTest, AKeyFileThatCannotBeWrittenStoresNothing) {
  TestHome home;
  plat::RecordingSystemLog log;
  // The folder must stand there before the first write, which is when a key would be made and
  // saved.
  ASSERT_EQ(::mkdir(vault()->keyFilePath().c_str(), 0700), 0);
  EXPECT_FALSE(vault()->setString("user", kUserValue));
  // The second try must fail too: a key that could not be saved must not stay in memory and be
  // used for sealing.
  EXPECT_FALSE(vault()->setString("pass", kPassValue));
  EXPECT_FALSE(vault()->hasKey("user"));
  EXPECT_EQ(vault()->getString("user"), "");
  // Without a saved key not even a sealed file may appear, since nothing could open it after a
  // restart.
  EXPECT_FALSE(plat::FileUtils::getInstance()->isFileExist(vault()->filePath()));
  for (const std::string& secret : {std::string(kUserValue), std::string(kPassValue)}) {
    EXPECT_TRUE(testsupport::filesContaining(home.path(), secret).empty()) << secret;
    EXPECT_TRUE(testsupport::filesContaining(home.path(), hexOf(secret)).empty()) << secret;
  }
  restart();
  EXPECT_FALSE(vault()->hasKey("user"));
  expectNoSecretIn(log);
  ASSERT_EQ(::rmdir(vault()->keyFilePath().c_str()), 0);
}
