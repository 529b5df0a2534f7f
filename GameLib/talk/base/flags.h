// Command-line flags: typed variables that register themselves by name and
// are set from arguments written "--name=value", "--name value" or, for bool
// flags, "--name" and "--noname".
#pragma once


union FlagValue {
  // Named constructors keep the union's active member obvious at call sites.
  static FlagValue New_BOOL(int b) {
    FlagValue v;
    v.b = (b != 0);
    return v;
  }
  static FlagValue New_INT(int i) {
    FlagValue v;
    v.i = i;
    return v;
  }
  static FlagValue New_FLOAT(double f) {
    FlagValue v;
    v.f = f;
    return v;
  }
  static FlagValue New_STRING(const char* s) {
    FlagValue v;
    v.s = s;
    return v;
  }

  bool b;
  int i;
  double f;
  const char* s;
};

class Flag {
 public:
  enum Type { BOOL, INT, FLOAT, STRING };

  Flag(const char* file, const char* name, const char* comment, Type type, void* variable,
       FlagValue default_value);

  const char* file() const { return file_; }
  const char* name() const { return name_; }
  const char* comment() const { return comment_; }
  Type type() const { return type_; }
  Flag* next() const { return next_; }

  bool* bool_variable() const { return static_cast<bool*>(variable_); }
  int* int_variable() const { return static_cast<int*>(variable_); }
  double* float_variable() const { return static_cast<double*>(variable_); }
  const char** string_variable() const { return static_cast<const char**>(variable_); }

  bool bool_default() const { return default_.b; }
  int int_default() const { return default_.i; }
  double float_default() const { return default_.f; }
  const char* string_default() const { return default_.s; }

  void SetToDefault();
  void Print(bool with_current);

 private:
  friend class FlagList;

  const char* file_;
  const char* name_;
  const char* comment_;
  Type type_;
  void* variable_;
  FlagValue default_;
  Flag* next_;
};

class FlagList {
 public:
  FlagList();

  static Flag* list() { return list_; }
  // Prints every flag, or only those declared in `file` (the same pointer).
  static void Print(const char* file, bool with_current);
  static Flag* Lookup(const char* name);
  static void SplitArgument(const char* arg, char* buffer, int buffer_len, const char** name,
                            const char** value, bool* negated);
  // 0 on success, else the index of the argument that failed.
  static int SetFlagsFromCommandLine(int* argc, const char** argv, bool strip_used);
  static void Register(Flag* flag);

 private:
  static Flag* list_;
};
