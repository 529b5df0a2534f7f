// The bridge to the app's Java activity for a picture from the camera or the
// gallery: the native side asks the activity to take or choose one, and the
// activity hands the picture's path back through the native entry below.
//
// The entry may be called on any thread: it posts the path to the main
// thread, where the one stored receiver gets it. A receiver stays installed
// after its screen has gone, so receivers must cope with a late path.
//
// The stand-in Java side has static methods only: the activity's instance
// methods takePicture and openGallery are answered under the activity's
// class, after getJavaActivity has answered with an activity.
#pragma once

#include <functional>
#include <string>

#include "platform/jni/Java.h"

enum IMAGE_TYPE {
  IMAGE_TYPE_CAMERA = 1,
  IMAGE_TYPE_GALLERY = 2,  // any value but 1 opens the gallery
};

class ImagePicker {
 public:
  // The path as text; null when the activity sent none.
  using Receiver = std::function<void(const char* path)>;

  // Created on first use; lives to the end of the process.
  static ImagePicker* getInstance();

  // 1: the camera; anything else: the gallery.
  void showImagePicker(int type);
  // Replaces the stored receiver.
  void setCallBack(Receiver receiver);
  // Hands the path to the stored receiver (main thread).
  void ImageDone(const char* path);
  void hideKeyBoard() {}

 private:
  ImagePicker() = default;
  Receiver receiver_;
};

// The activity object from the Java side, or Java null.
plat::jni::Value getJavaActivityJNI();
void cameraButtonPressedJNI();
void libraryButtonPressedJNI();

extern "C" {
// The activity's native method ImagePathRcv: the path of the picture taken
// or chosen (UTF-8), on whichever thread the activity calls from.
void Java_org_appshell_cpp_AppActivity_ImagePathRcv(JNIEnv* env, jobject thiz, jstring path);
}
