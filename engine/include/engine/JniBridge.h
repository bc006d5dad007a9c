// Calls from the native side into static methods of the host's Java classes. Every call is
// skipped silently (false / nullopt) when there is no Java VM or the class or method is missing.
#pragma once

#include <jni.h>

#include <optional>
#include <string>

namespace engine {

class JniBridge {
public:
    /// Kept from the library's load hook; null forgets it. Safe from any thread.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* javaVM();

    /// Calls a static void method, e.g. ("com/example/Host", "CreateFile", "()V").
    /// Returns whether the method ran and returned without a Java exception.
    static bool callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature);
    /// The same with one int argument, signature "(I)V".
    static bool callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, int arg);
    /// Calls a static method returning a Java string; nullopt when skipped, when it threw or when
    /// it returned null.
    static std::optional<std::string> callStaticStringMethod(
        const std::string& className, const std::string& methodName,
        const std::string& signature = "()Ljava/lang/String;");
};

}  // namespace engine
