# ndk-build settings of libdovrakel.so (see Android.mk; not built on the development machine).
APP_ABI := armeabi-v7a arm64-v8a
APP_PLATFORM := android-21
APP_STL := c++_shared
APP_CPPFLAGS := -std=c++20 -Wall -Wextra
APP_OPTIM := release
