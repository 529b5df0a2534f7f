// The main thread: the process's first thread, which runs the engine's frames.
// Members that must only run there say so with TIVOKA_MAIN_THREAD_ONLY(); in a
// debug or sanitizer build a call from another thread names the member and
// the thread and aborts.
#pragma once

namespace plat {

bool onMainThread();
// Aborts, naming `member` and the calling thread, when not on the main thread.
// `caller`, when given, is the function that reached `member`.
void checkMainThread(const char* member, const char* caller = nullptr);

}  // namespace plat

// On in debug builds and in every sanitizer build.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TIVOKA_SANITIZED_BUILD 1
#endif
#endif
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(TIVOKA_SANITIZED_BUILD)
#define TIVOKA_MAIN_THREAD_ONLY() ::plat::checkMainThread(__PRETTY_FUNCTION__)
// For an accessor: `caller` is the function that asked for it.
#define TIVOKA_MAIN_THREAD_ONLY_FROM(member, caller) ::plat::checkMainThread(member, caller)
#else
#define TIVOKA_MAIN_THREAD_ONLY() ((void)0)
#define TIVOKA_MAIN_THREAD_ONLY_FROM(member, caller) ((void)0)
#endif
