// Small text helpers of the base library.
#pragma once

#include <cstddef>
#include <string>

namespace talk_base {

// printf-style formatting into a buffer of `size` bytes (at least 1). A text
// that does not fit, or a failed formatting, is cut at size - 1 and gives
// size - 1; otherwise the number of characters stored.
size_t sprintfn(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Wildcard match: "*" matches any run; letters compare without case.
bool string_match(const char* target, const char* pattern);

// Replaces every occurrence, left to right; the replacement is not searched
// again. `search_len` must not be 0.
void replace_substrs(const char* search, size_t search_len, const char* replace,
                     size_t replace_len, std::string* s);

bool starts_with(const char* s1, const char* s2);

// Strips spaces, line feeds, carriage returns and tabs at both ends.
std::string string_trim(const std::string& s);

}  // namespace talk_base
