#include "GameLib/services/analytics/IniReader.h"

#include <utility>

#include "GameLib/services/foundation/Log.h"
#include "platform/FileUtils.h"

namespace zorva {
namespace {

constexpr const char* kNotCapturedTag = " Line not captured ";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// shift +1 enciphers, -1 deciphers.
std::string shiftLetters(const std::string& text, const std::string& keyWord, int shift) {
  if (keyWord.empty()) return text;
  std::string key;
  for (char c : keyWord) key += upper(c);
  std::string out;
  out.reserve(text.size());
  size_t position = 0;
  for (char c : text) {
    const bool small = c >= 'a' && c <= 'z';
    const bool capital = c >= 'A' && c <= 'Z';
    if (!small && !capital) {
      out += c;
      continue;
    }
    const char base = small ? 'a' : 'A';
    const int p = c - base;
    const int q = ((key[position] - 'A') % 26 + 26) % 26;
    out += static_cast<char>(base + ((p + shift * q) % 26 + 26) % 26);
    position = (position + 1) % key.size();
  }
  return out;
}

}  // namespace

IniReader::IniReader(std::string fileName) : fileName_(std::move(fileName)) {}

std::unique_ptr<IniReader::Table> IniReader::read_ini_file(const std::string& separator) {
  return get_data_map("", separator);
}

std::unique_ptr<IniReader::Table> IniReader::read_encrypted_file(const std::string& keyWord,
                                                                 const std::string& separator) {
  return get_data_map(keyWord, separator);
}

std::unique_ptr<IniReader::Table> IniReader::get_data_map(const std::string& keyWord,
                                                          const std::string& separator) {
  auto returned = std::make_unique<Table>();
  auto* files = plat::FileUtils::getInstance();
  const std::string path = files->fullPathForFilename(fileName_);
  const std::string original = path.empty() ? std::string() : files->getStringFromFile(path);
  const std::string content = setLineTerminatingCharacter(original);

  std::string section;
  size_t lineNumber = 1;  // as an editor counts them: CR LF is one line end
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    const std::string line = content.substr(start, end - start);
    const size_t number = lineNumber;
    if (end < content.size() && !(original[end] == '\r' && end + 1 < original.size() &&
                                  original[end + 1] == '\n'))
      ++lineNumber;
    start = end + 1;
    if (line.empty()) continue;

    if (line[0] == '[') {
      const size_t close = line.find(']');
      section = decrypyt_data(line.substr(1, close == std::string::npos ? std::string::npos : close - 1),
                              keyWord);
      continue;
    }
    const size_t at = line.find(separator);
    if (separator.empty() || at == std::string::npos) {
      if (keyWord.empty())
        Log::getInstance()->writeLog(Log::LOG_ERROR, kNotCapturedTag, "%s", line.c_str());
      else
        Log::getInstance()->writeLog(Log::LOG_ERROR, kNotCapturedTag, "%s line %zu", fileName_.c_str(),
                                     number);
      continue;
    }
    const std::string key = trim(decrypyt_data(line.substr(0, at), keyWord));
    const std::string value = trim(decrypyt_data(line.substr(at + separator.size()), keyWord));
    const std::string fullKey = make_key(section, key);
    table_[fullKey] = value;
    returned->emplace(fullKey, value);
  }
  return returned;
}

std::string IniReader::get_value(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  auto found = table_.find(make_key(section, key));
  return found == table_.end() ? fallback : found->second;
}

std::string IniReader::make_key(const std::string& section, const std::string& key) {
  std::string full = section + "_" + key;
  for (char& c : full) c = lower(c);
  return full;
}

std::string IniReader::trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  std::string out = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return out;
}

std::string IniReader::setLineTerminatingCharacter(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '\r') c = '\n';
  return out;
}

std::string IniReader::decrypyt_data(const std::string& text, const std::string& keyWord) {
  return shiftLetters(text, keyWord, -1);
}

std::string IniReader::encrypt_data(const std::string& text, const std::string& keyWord) {
  return shiftLetters(text, keyWord, +1);
}

}  // namespace zorva
