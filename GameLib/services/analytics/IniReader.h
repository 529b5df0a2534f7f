// Reader of the two analytics configuration files: "[section]" headers and
// key=value lines, read into one table keyed "section_key" in lower case.
// The keys file's fields are stored under the app's own letter-shift cipher;
// it is the file's format, not a protection, so what it hides is never
// logged either: a keys-file line that is not captured is reported by file
// name and line number only.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace zorva {

class IniReader {
 public:
  using Table = std::map<std::string, std::string>;

  // A path, or a bare name the engine's search paths resolve. Nothing is
  // read before a read operation.
  explicit IniReader(std::string fileName);

  // Each read fills this reader's table (a repeated key keeps its last value)
  // and returns the pairs of this pass on their own, where a repeated key
  // keeps its first value.
  std::unique_ptr<Table> read_ini_file(const std::string& separator);
  std::unique_ptr<Table> read_encrypted_file(const std::string& keyWord, const std::string& separator);
  std::unique_ptr<Table> get_data_map(const std::string& keyWord, const std::string& separator);

  // Section and key are taken as given (only the case is folded).
  std::string get_value(const std::string& section, const std::string& key,
                        const std::string& fallback) const;
  const Table& table() const { return table_; }
  const std::string& fileName() const { return fileName_; }

  static std::string make_key(const std::string& section, const std::string& key);
  // Spaces (only) off both ends, then one trailing carriage return.
  static std::string trim(const std::string& text);
  static std::string setLineTerminatingCharacter(const std::string& text);
  // The cipher works on ASCII letters only, keeping their case; every other
  // byte stays and spends no key letter. Each call starts at the key word's
  // first letter; an empty key word leaves the text as it is.
  static std::string decrypyt_data(const std::string& text, const std::string& keyWord);
  static std::string encrypt_data(const std::string& text, const std::string& keyWord);

 private:
  std::string fileName_;
  Table table_;
};

}  // namespace zorva
