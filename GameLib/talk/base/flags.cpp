#include "GameLib/talk/base/flags.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GameLib/talk/base/logging.h"

namespace {

const char* typeName(Flag::Type type) {
  switch (type) {
    case Flag::BOOL: return "bool";
    case Flag::INT: return "int";
    case Flag::FLOAT: return "float";
    case Flag::STRING: return "string";
  }
  return "?";
}

void printValue(Flag::Type type, const FlagValue& value) {
  switch (type) {
    case Flag::BOOL: std::printf("%s", value.b ? "true" : "false"); break;
    case Flag::INT: std::printf("%d", value.i); break;
    case Flag::FLOAT: std::printf("%f", value.f); break;
    case Flag::STRING: std::printf("%s", value.s); break;
  }
}

}  // namespace

Flag* FlagList::list_ = nullptr;

Flag::Flag(const char* file, const char* name, const char* comment, Type type, void* variable,
           FlagValue default_value)
    : file_(file),
      name_(name),
      comment_(comment),
      type_(type),
      variable_(variable),
      default_(default_value),
      next_(nullptr) {
  FlagList::Register(this);
}

void Flag::SetToDefault() {
  switch (type_) {
    case BOOL: *bool_variable() = default_.b; break;
    case INT: *int_variable() = default_.i; break;
    case FLOAT: *float_variable() = default_.f; break;
    case STRING: *string_variable() = default_.s; break;
    default: Fatal(__FILE__, __LINE__, "unreachable code"); break;
  }
}

void Flag::Print(bool with_current) {
  std::printf("  --%s (%s)  type: %s  default: ", name_, comment_, typeName(type_));
  printValue(type_, default_);
  if (with_current) {
    FlagValue current;
    switch (type_) {
      case BOOL: current.b = *bool_variable(); break;
      case INT: current.i = *int_variable(); break;
      case FLOAT: current.f = *float_variable(); break;
      case STRING: current.s = *string_variable(); break;
    }
    std::printf("  current value: ");
    printValue(type_, current);
  }
  std::printf("\n");
}

FlagList::FlagList() { list_ = nullptr; }

void FlagList::Print(const char* file, bool with_current) {
  const char* current_file = nullptr;
  for (Flag* f = list_; f != nullptr; f = f->next()) {
    if (file == nullptr || file == f->file()) {
      if (current_file != f->file()) {
        std::printf("Flags from %s:\n", f->file());
        current_file = f->file();
      }
      f->Print(with_current);
    }
  }
}

Flag* FlagList::Lookup(const char* name) {
  for (Flag* f = list_; f != nullptr; f = f->next()) {
    if (std::strcmp(name, f->name()) == 0) return f;
  }
  return nullptr;
}

void FlagList::SplitArgument(const char* arg, char* buffer, int buffer_len, const char** name,
                             const char** value, bool* negated) {
  *name = nullptr;
  *value = nullptr;
  *negated = false;
  if (*arg != '-') return;
  ++arg;
  if (*arg == '-') ++arg;
  if (arg[0] == 'n' && arg[1] == 'o') {
    arg += 2;
    *negated = true;
  }
  *name = arg;
  while (*arg != '\0' && *arg != '=') ++arg;
  if (*arg == '=') {
    size_t n = static_cast<size_t>(arg - *name);
    if (n >= static_cast<size_t>(buffer_len)) Fatal(__FILE__, __LINE__, "flag name too long");
    std::memcpy(buffer, *name, n);
    buffer[n] = '\0';
    *name = buffer;
    *value = arg + 1;
  }
}

int FlagList::SetFlagsFromCommandLine(int* argc, const char** argv, bool strip_used) {
  for (int i = 1; i < *argc;) {
    int j = i;
    const char* arg = argv[i++];
    char buffer[1024];
    const char* name;
    const char* value;
    bool negated;
    SplitArgument(arg, buffer, sizeof(buffer), &name, &value, &negated);
    if (name == nullptr) continue;

    Flag* flag = Lookup(name);
    if (flag == nullptr) {
      std::fprintf(stderr, "Error: unrecognized flag %s\n", arg);
      return j;
    }
    if (flag->type() != Flag::BOOL && value == nullptr) {
      if (i < *argc) {
        value = argv[i++];
      } else {
        std::fprintf(stderr, "Error: missing value for flag %s of type %s\n", arg,
                     typeName(flag->type()));
        return j;
      }
    }

    char* endp = nullptr;
    switch (flag->type()) {
      case Flag::BOOL: *flag->bool_variable() = !negated; break;
      case Flag::INT: *flag->int_variable() = static_cast<int>(std::strtol(value, &endp, 10)); break;
      case Flag::FLOAT: *flag->float_variable() = std::strtod(value, &endp); break;
      case Flag::STRING: *flag->string_variable() = value; break;
    }

    if ((flag->type() == Flag::BOOL && value != nullptr) ||
        (flag->type() != Flag::BOOL && negated) || (endp != nullptr && *endp != '\0')) {
      std::fprintf(stderr, "Error: illegal value for flag %s of type %s\n", arg,
                   typeName(flag->type()));
      return j;
    }

    if (strip_used) {
      while (j < i) argv[j++] = nullptr;
    }
  }

  if (strip_used) {
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
      if (argv[i] != nullptr) argv[kept++] = argv[i];
    }
    *argc = kept;
  }
  return 0;
}

void FlagList::Register(Flag* flag) {
  if (Lookup(flag->name()) != nullptr) Fatal(__FILE__, __LINE__, "flag %s declared twice", flag->name());
  flag->next_ = list_;
  list_ = flag;
}
