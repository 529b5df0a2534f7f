// The engine's printf-style debug log, which the table model writes its
// trace lines to.
#pragma once

void gameEngineLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
