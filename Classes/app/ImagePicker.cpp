/*
 * Asks the Java activity for a picture and later hands its path to a receiver. A request looks up
 * the activity, calls one of its void methods by name and returns without waiting for a picture.
 * The path comes back through the exported entry, which ties the two halves together only through
 * the single ImagePicker instance.
 */
#include "Classes/app/ImagePicker.h"

#include <optional>
#include <utility>
#include <variant>

#include "GameLib/services/device/JavaCall.h"
#include "GameLib/services/device/MainThread.h"
#include "platform/SystemLog.h"

namespace {

constexpr const char* kActivityClass = "org/appshell/cpp/AppActivity";
constexpr const char* kGetActivitySignature = "()Lorg/appshell/cpp/AppActivity;";

// Calls a void method of the activity; nothing without an activity.
void callActivity(const char* method) {
  const plat::jni::Value activity = getJavaActivityJNI();
  // Empty both when the lookup call failed and when Java answered null; either way the request
  // ends with this warning.
  if (std::holds_alternative<std::monostate>(activity)) {
    plat::SystemLog::print(plat::LOG_PRIO_WARN, "engine", "no activity for %s", method);
    return;
  }
  zorva::java::call(kActivityClass, method, "()V", {});
}

}  // namespace

ImagePicker* ImagePicker::getInstance() {
  static ImagePicker* picker = new ImagePicker();
  return picker;
}

void ImagePicker::showImagePicker(int type) {
  if (type == IMAGE_TYPE_CAMERA)
    cameraButtonPressedJNI();
  else
    libraryButtonPressedJNI();
}

void ImagePicker::setCallBack(Receiver receiver) { receiver_ = std::move(receiver); }

void ImagePicker::ImageDone(const char* path) {
  // A copy: the receiver may install another one while it runs.
  Receiver receiver = receiver_;
  // A path that comes before setCallBack() has installed a receiver is dropped.
  if (receiver) receiver(path);
}

plat::jni::Value getJavaActivityJNI() {
  plat::jni::Value activity;
  if (!zorva::java::call(kActivityClass, "getJavaActivity", kGetActivitySignature, {}, &activity)) return {};
  return activity;
}

void cameraButtonPressedJNI() {
  callActivity("takePicture");
  plat::SystemLog::print(plat::LOG_PRIO_DEBUG, "engine", "RETURNED FROM CAMERA BUTTON PRESSED");
}

void libraryButtonPressedJNI() {
  callActivity("openGallery");
  plat::SystemLog::print(plat::LOG_PRIO_DEBUG, "engine", "RETURNED FROM GALLERY BUTTON PRESSED");
}

extern "C" void Java_org_appshell_cpp_AppActivity_ImagePathRcv(JNIEnv*, jobject, jstring path) {
  std::optional<std::string> text;
  // Converted before posting, because the jstring reference is valid only during this native call.
  // The optional keeps a null path apart from an empty one.
  if (path) text = zorva::java::toStdString(path);
  zorva::postToMainThread([text = std::move(text)] {
    ImagePicker::getInstance()->ImageDone(text ? text->c_str() : nullptr);
  });
}
