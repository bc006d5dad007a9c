// Calls from the native side into static methods of the host application's classes. Every call
// is skipped silently (false / nullopt) when there is no host, or the class or method is missing.
#pragma once

#include <optional>
#include <string>

namespace engine {

class HostBridge {
public:
    /// Calls a static void method, e.g. ("com/example/Host", "CreateFile", "()V").
    /// Returns whether the method ran and returned without an exception.
    static bool callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature);
    /// The same with one int argument, signature "(I)V".
    static bool callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, int arg);
    /// Calls a static method returning a string; nullopt when skipped, when it threw or when it
    /// returned null.
    static std::optional<std::string> callStaticStringMethod(
        const std::string& className, const std::string& methodName,
        const std::string& signature = "()Ljava/lang/String;");
};

}  // namespace engine
