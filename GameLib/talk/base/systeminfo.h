// Readers of machine facts. None of them is needed by the game; each reports
// a missing fact by false, an empty string or -1.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace talk_base {

class StreamInterface;

// Reads blocks of "key: value" lines; a blank line ends a block, two in a row
// (or a blank first line) end the input.
class ConfigParser {
 public:
  typedef std::map<std::string, std::string> SimpleMap;
  typedef std::vector<SimpleMap> MapVector;

  ConfigParser();
  virtual ~ConfigParser();

  virtual bool Open(const std::string& filename);
  // Takes ownership; attaching the held stream again changes nothing.
  virtual void Attach(StreamInterface* stream);
  virtual bool Parse(MapVector* key_val_pairs);
  virtual bool ParseSection(SimpleMap* key_val_pair);
  virtual bool ParseLine(std::string* key, std::string* value);

 private:
  std::unique_ptr<StreamInterface> instream_;
};

class ProcCpuInfo {
 public:
  ProcCpuInfo();
  virtual ~ProcCpuInfo();

  // Reads "/proc/cpuinfo".
  virtual bool LoadFromSystem();
  virtual bool GetNumCpus(int* num);
  virtual bool GetNumPhysicalCpus(int* num);
  virtual bool GetCpuFamily(int* id);
  virtual bool GetSectionCount(size_t* count);
  virtual bool GetSectionStringValue(size_t section_num, const std::string& key,
                                     std::string* result);
  virtual bool GetSectionIntValue(size_t section_num, const std::string& key, int* result);

  // Loads from any parser; LoadFromSystem uses one over the system file.
  bool LoadFrom(ConfigParser* parser);

 private:
  ConfigParser::MapVector sections_;
};

// "DISTRIB_ID=... DISTRIB_DESCRIPTION="..." DISTRIB_RELEASE=... DISTRIB_CODENAME=...",
// read once from the lsb_release program; empty when it cannot be run.
std::string ReadLinuxLsbRelease();
// sysname, release, version and machine joined by spaces; empty on failure.
std::string ReadLinuxUname();
// Kilohertz, or -1.
int ReadCpuMaxFreq();

}  // namespace talk_base
