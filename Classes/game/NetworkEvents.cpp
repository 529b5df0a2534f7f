/*
 * Looks up the facts of an event code and checks record types against the code's row. A mismatch
 * when an event is made costs it its record; a mismatch when reading is logged, and ends a debug
 * build.
 */
#include "Classes/game/NetworkEvents.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "GameLib/services/foundation/Log.h"

namespace events {

namespace {

constexpr const char* kTag = "NetworkEvents";

std::string nameOf(const std::type_info& type) {
  if (type == typeid(NoRecord)) return "no record";
  int status = 0;
  // The demangler allocates with malloc, hence std::free as the deleter; if it fails, the raw type
  // name is returned.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : type.name();
}

}  // namespace

namespace {

template <class Facts, class Table>
const Facts* rowFacts(const Table& table, int code) {
  const Facts* found = nullptr;
  // Each row derives from its facts, so this points into the constant table itself and stays valid
  // after the visit.
  visitRow(table, code, [&](const Facts& row) { found = &row; });
  return found;
}

}  // namespace

const IncomingFacts* incomingRow(int code) { return rowFacts<IncomingFacts>(kIncoming, code); }

const AnimationFacts* animationRow(int code) { return rowFacts<AnimationFacts>(kAnimations, code); }

OwnedRecord checkedRecord(const char* kind, int code, const std::type_info* carried, OwnedRecord record) {
  const std::type_info* held = record.type();
  // An empty record or an unlisted code passes unchecked; a record given to a NoRecord code does
  // not.
  if (!held || !carried || *held == *carried) return record;
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, kTag, "%s %d carries %s, not a %s: record dropped",
                                      kind, code, nameOf(*carried).c_str(), nameOf(*held).c_str());
  return OwnedRecord();
}

void checkRead(const char* kind, int code, const std::type_info* carried, const std::type_info& asked) {
  // A null carried means the code has no row, so there is nothing to compare.
  if (!carried || *carried == asked) return;
  const std::string text = std::string(kind) + " " + std::to_string(code) + " carries " + nameOf(*carried) +
                           ", read as a " + nameOf(asked);
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, kTag, "%s", text.c_str());
#ifndef NDEBUG
  std::fprintf(stderr, "%s\n", text.c_str());
  std::abort();
#endif
}

}  // namespace events
