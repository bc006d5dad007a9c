// Just enough of a JNI environment for a native of the library that reads string arguments: a
// Java string is a std::string of the test's, which must outlive the call.
#pragma once

#include <jni.h>

#include <string>

namespace testing_support {

class JniStringEnv {
public:
    JniStringEnv() {
        functions_.GetStringUTFChars = [](JNIEnv*, jstring text, jboolean* isCopy) -> const char* {
            if (isCopy) *isCopy = JNI_FALSE;
            return reinterpret_cast<const std::string*>(text)->c_str();
        };
        functions_.ReleaseStringUTFChars = [](JNIEnv*, jstring, const char*) {};
        env_.functions = &functions_;
    }
    JniStringEnv(const JniStringEnv&) = delete;
    JniStringEnv& operator=(const JniStringEnv&) = delete;

    JNIEnv* env() { return &env_; }
    static jstring string(const std::string& text) {
        return reinterpret_cast<jstring>(const_cast<std::string*>(&text));
    }

private:
    JNINativeInterface_ functions_{};
    JNIEnv env_{};
};

}  // namespace testing_support
