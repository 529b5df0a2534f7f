// The Java side as the headless host plays it: plain answers about this
// machine, and the activity's visible effects (notifications, banners, mail,
// vibration) written to the system log under "Java", and the install-referrer
// notifier of platform/jni.
#pragma once

namespace host {

void installJavaSide();

}  // namespace host
