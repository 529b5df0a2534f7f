// The percent-encoding family the application calls for URL parameters.
// Encoders write uppercase hexadecimal digits; decoders turn a "%" that does
// not start a valid escape into "?".
#pragma once

#include <string>

int InternalUrlEncode(const char* src, char* dest, unsigned max, bool space_as_plus,
                      bool only_unsafe);
int InternalUrlDecode(const char* src, char* dest, bool plus_as_space);
bool IsValidUrlChar(char ch, bool only_unsafe);

// `max` counts the terminating NUL; the count written before it is returned.
int UrlEncode(const char* src, char* dest, unsigned max);
int UrlEncodeWithoutEncodingSpaceAsPlus(const char* src, char* dest, unsigned max);
int UrlEncodeOnlyUnsafeChars(const char* src, char* dest, unsigned max);
// `dest` must hold strlen(src) + 1 bytes.
int UrlDecode(const char* src, char* dest);
int UrlDecodeWithoutEncodingSpaceAsPlus(const char* src, char* dest);

std::string InternalUrlEncodeString(const std::string& decoded, bool space_as_plus,
                                    bool only_unsafe);
std::string InternalUrlDecodeString(const std::string& encoded, bool plus_as_space);

std::string UrlEncodeString(const std::string& decoded);
std::string UrlEncodeStringWithoutEncodingSpaceAsPlus(const std::string& decoded);
std::string UrlEncodeStringForOnlyUnsafeChars(const std::string& decoded);
// The text ends at the first NUL, also one that an escape decodes to.
std::string UrlDecodeString(const std::string& encoded);
std::string UrlDecodeStringWithoutEncodingSpaceAsPlus(const std::string& encoded);
