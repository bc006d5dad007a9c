// The Java VM the host's library load hook hands over; HostBridge calls go through it. Only the
// hosts' native entry points (and their tests) see this header.
#pragma once

#include <jni.h>

namespace engine::jni {

/// Kept from the library's load hook; null forgets it. Safe from any thread.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

}  // namespace engine::jni
