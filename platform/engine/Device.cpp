/*
 * Keeps the screen-on request in one atomic flag shared by the whole process.
 */
#include "platform/engine/Device.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<bool> g_keepScreenOn{false};
}  // namespace

void Device::setKeepScreenOn(bool on) { g_keepScreenOn = on; }
bool Device::isKeepScreenOn() { return g_keepScreenOn; }
void Device::reset() { g_keepScreenOn = false; }

}  // namespace plat
