/*
 * Collects CPU and Linux facts from system files, uname and the lsb_release program. ConfigParser
 * turns a stream into a vector of key/value maps, and ProcCpuInfo keeps that vector and answers
 * queries by section number and key. A load has to succeed before the section and CPU counts can
 * be given. The free functions at the end work without either class.
 */
#include "GameLib/talk/base/systeminfo.h"

#include <sys/utsname.h>

#include <cctype>
#include <mutex>
#include <sstream>

#include "GameLib/talk/base/filestream.h"
#include "GameLib/talk/base/stringencode.h"

namespace talk_base {

namespace {

const char kCpuInfoFile[] = "/proc/cpuinfo";
const char kCpuMaxFreqFile[] = "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq";

// Leading whitespace skipped, a decimal integer, trailing text ignored.
bool parseLeadingInt(const std::string& text, int* result) {
  std::istringstream stream(text);
  int value;
  stream >> value;
  // Fails on text without a leading number and on values too large for int, leaving the result
  // untouched; "2400.000" gives 2400.
  if (stream.fail()) return false;
  *result = value;
  return true;
}

}  // namespace

ConfigParser::ConfigParser() = default;
// Defined here because the header only forward-declares StreamInterface, and unique_ptr needs the
// complete type to delete it.
ConfigParser::~ConfigParser() = default;

bool ConfigParser::Open(const std::string& filename) {
  std::unique_ptr<FileStream> file(new FileStream());
  // A failed open returns before Attach, so a stream attached earlier stays in use.
  if (!file->Open(filename, "r")) return false;
  Attach(file.release());
  return true;
}

void ConfigParser::Attach(StreamInterface* stream) {
  // Resetting to the pointer already held would delete the stream and keep a dangling pointer.
  if (stream != instream_.get()) instream_.reset(stream);
}

bool ConfigParser::Parse(MapVector* key_val_pairs) {
  SimpleMap section;
  while (ParseSection(&section)) {
    // Sections are appended; entries already in the caller's vector stay and count towards the
    // result.
    key_val_pairs->push_back(section);
    section.clear();
  }
  return !key_val_pairs->empty();
}

bool ConfigParser::ParseSection(SimpleMap* key_val_pair) {
  std::string key, value;
  while (ParseLine(&key, &value)) (*key_val_pair)[key] = value;
  // An empty section means the end to Parse. A repeated key within a section keeps its last value.
  return !key_val_pair->empty();
}

bool ConfigParser::ParseLine(std::string* key, std::string* value) {
  std::string line;
  if (!instream_ || instream_->ReadLine(&line) != STREAM_SUCCESS) return false;
  std::vector<std::string> tokens;
  // split keeps empty fields, so "flags:" is a valid line with an empty value, while a blank line
  // lacks the second field and returns false just like the end of the stream.
  if (split(line, ':', &tokens) != 2) return false;
  // Whitespace is cut after the key and before the value: "processor\t: 0" gives "processor" and
  // "0".
  std::string k = tokens[0];
  while (!k.empty() && std::isspace(static_cast<unsigned char>(k.back()))) k.pop_back();
  std::string v = tokens[1];
  size_t start = 0;
  while (start < v.size() && std::isspace(static_cast<unsigned char>(v[start]))) ++start;
  *key = k;
  *value = v.substr(start);
  return true;
}

ProcCpuInfo::ProcCpuInfo() = default;
ProcCpuInfo::~ProcCpuInfo() = default;

bool ProcCpuInfo::LoadFromSystem() {
  ConfigParser parser;
  if (!parser.Open(kCpuInfoFile)) return false;
  return LoadFrom(&parser);
}

bool ProcCpuInfo::LoadFrom(ConfigParser* parser) {
  sections_.clear();
  return parser->Parse(&sections_);
}

bool ProcCpuInfo::GetSectionCount(size_t* count) {
  if (sections_.empty()) return false;
  if (count) *count = sections_.size();
  return true;
}

bool ProcCpuInfo::GetNumCpus(int* num) {
  if (sections_.empty()) return false;
  int total = 0;
  for (size_t i = 0; i < sections_.size(); ++i) {
    int processor;
    // Sections without an integer "processor" are not counted: four CPU blocks and one block of
    // board data give 4.
    if (GetSectionIntValue(i, "processor", &processor)) ++total;
  }
  if (total == 0) total = 1;
  if (num) *num = total;
  return true;
}

bool ProcCpuInfo::GetNumPhysicalCpus(int* num) { return GetNumCpus(num); }

bool ProcCpuInfo::GetCpuFamily(int* id) {
  int family = 0;
  // With nothing loaded the lookup of section 0 fails on its range check, and the family becomes
  // 0.
  if (!GetSectionIntValue(0, "cpu family", &family)) family = 0;
  if (id) *id = family;
  return true;
}

bool ProcCpuInfo::GetSectionStringValue(size_t section_num, const std::string& key,
                                        std::string* result) {
  if (section_num >= sections_.size()) return false;
  auto it = sections_[section_num].find(key);
  if (it == sections_[section_num].end()) return false;
  *result = it->second;
  return true;
}

bool ProcCpuInfo::GetSectionIntValue(size_t section_num, const std::string& key, int* result) {
  std::string text;
  if (!GetSectionStringValue(section_num, key, &text)) return false;
  return parseLeadingInt(text, result);
}

std::string ReadLinuxLsbRelease() {
  static std::mutex lock;
  static std::string cache;
  std::lock_guard<std::mutex> guard(lock);
  // Only a complete answer is cached; after a failure the next call runs the program again. The
  // lock is held throughout, so threads never run it at the same time.
  if (!cache.empty()) return cache;

  // A fixed argument vector: no shell is involved.
  POpenStream lsb;
  if (!lsb.Open(std::vector<std::string>{"lsb_release", "-idrcs"}, "r")) return cache;
  std::string id, description, release, codename;
  if (lsb.ReadLine(&id) != STREAM_SUCCESS || lsb.ReadLine(&description) != STREAM_SUCCESS ||
      lsb.ReadLine(&release) != STREAM_SUCCESS || lsb.ReadLine(&codename) != STREAM_SUCCESS) {
    return cache;
  }
  std::string rest;
  lsb.ReadLine(&rest);
  lsb.Close();
  cache = "DISTRIB_ID=" + id + " DISTRIB_DESCRIPTION=\"" + description + "\"" +
          " DISTRIB_RELEASE=" + release + " DISTRIB_CODENAME=" + codename;
  return cache;
}

std::string ReadLinuxUname() {
  struct utsname buf;
  if (uname(&buf) < 0) return std::string();
  return std::string(buf.sysname) + " " + buf.release + " " + buf.version + " " + buf.machine;
}

int ReadCpuMaxFreq() {
  FileStream file;
  std::string line;
  int value;
  if (!file.Open(kCpuMaxFreqFile, "r") || file.ReadLine(&line) != STREAM_SUCCESS ||
      !parseLeadingInt(line, &value)) {
    return -1;
  }
  return value;
}

}  // namespace talk_base
