/*
 * Calls static Java methods from C++ through JNI. Each call takes the stored VM, gets an
 * environment for its own thread through ScopedEnv, looks the class and method up by name, invokes
 * the method and clears the exception if one was raised. Failures therefore come back as false or
 * an empty optional, with nothing left pending. Until setJavaVM has stored a VM, calls fail this
 * way without reaching Java.
 */
#include "engine/platform/HostBridge.h"

#include "platform/jni/JavaVm.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<JavaVM*> gVM{nullptr};

/// The calling thread's JNIEnv; attaches a thread the VM does not know for the scope of one call
/// and detaches it again, so a native thread leaves no trace in the VM.
class ScopedEnv {
public:
    // The VM is read once and kept, so the destructor detaches from the VM the constructor
    // attached to even if setJavaVM stores another in between.
    ScopedEnv() : vm_(gVM.load()) {
        if (!vm_) return;
        void* env = nullptr;
        const jint state = vm_->GetEnv(&env, JNI_VERSION_1_6);
        if (state == JNI_OK) {
            env_ = static_cast<JNIEnv*>(env);
        } else if (state == JNI_EDETACHED) {
            if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env_), nullptr) == JNI_OK)
                attached_ = true;
            else
                env_ = nullptr;
        }
    }
    ~ScopedEnv() {
        // Undoes only an attachment made by this object; a thread that already had an environment,
        // such as one that came from Java, stays attached.
        if (attached_) vm_->DetachCurrentThread();
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    JNIEnv* get() const { return env_; }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

/// Clears a pending exception (a missing class or method raises one); true when there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

/// Finds the class and static method; on success the caller deletes the class reference.
bool findStatic(JNIEnv* env, const std::string& className, const std::string& methodName,
                const std::string& signature, jclass& cls, jmethodID& method) {
    cls = env->FindClass(className.c_str());
    if (!cls) {
        clearException(env);
        return false;
    }
    method = env->GetStaticMethodID(cls, methodName.c_str(), signature.c_str());
    if (!method) {
        clearException(env);
        // On this path cls is left holding a deleted reference, so callers return without using
        // it.
        env->DeleteLocalRef(cls);
        return false;
    }
    return true;
}

bool callVoid(const std::string& className, const std::string& methodName, const std::string& signature,
              const jvalue* args) {
    // Declared first so that it is destroyed last: the class reference has to be deleted while the
    // thread is still attached.
    ScopedEnv scoped;
    JNIEnv* env = scoped.get();
    if (!env) return false;
    jclass cls = nullptr;
    jmethodID method = nullptr;
    if (!findStatic(env, className, methodName, signature, cls, method)) return false;
    env->CallStaticVoidMethodA(cls, method, args);
    const bool threw = clearException(env);
    env->DeleteLocalRef(cls);
    return !threw;
}

}  // namespace

namespace jni {

void setJavaVM(JavaVM* vm) {
    gVM.store(vm);
}

JavaVM* javaVM() {
    return gVM.load();
}

}  // namespace jni

bool HostBridge::callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature) {
    return callVoid(className, methodName, signature, nullptr);
}

bool HostBridge::callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, int arg) {
    // The argument array has one element, read as an int, so the signature must take a single int,
    // as "(I)V" does.
    jvalue value;
    value.i = arg;
    return callVoid(className, methodName, signature, &value);
}

// Gives nullopt when there is no environment, the lookup fails, the method throws or Java returns
// null; an empty Java string gives an optional holding "". The signature must return a String,
// since the result is cast unchecked.
std::optional<std::string> HostBridge::callStaticStringMethod(const std::string& className,
                                                              const std::string& methodName,
                                                              const std::string& signature) {
    ScopedEnv scoped;
    JNIEnv* env = scoped.get();
    if (!env) return std::nullopt;
    jclass cls = nullptr;
    jmethodID method = nullptr;
    if (!findStatic(env, className, methodName, signature, cls, method)) return std::nullopt;
    auto text = static_cast<jstring>(env->CallStaticObjectMethodA(cls, method, nullptr));
    std::optional<std::string> result;
    if (clearException(env)) text = nullptr;
    if (text) {
        if (const char* utf = env->GetStringUTFChars(text, nullptr)) {
            result = std::string(utf);
            env->ReleaseStringUTFChars(text, utf);
        } else {
            clearException(env);  // out of memory
        }
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(cls);
    return result;
}

}  // namespace engine
