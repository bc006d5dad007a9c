/*
 * Runs HostBridge's static Java calls against a fake Java VM made of two JNI function tables, so
 * no real JVM is needed. The fixture points the tables at the free functions here, registers the
 * fake VM and marks the test thread as attached. The bridge's JNI calls then land in those
 * functions, which hand out addresses as handles and keep counters and a call list. JNI entry
 * points carry no user data, so they find the current fixture's state through a global pointer.
 * Teardown checks that no exception, local reference or string is left over.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/HostBridge.h"
#include "platform/jni/JavaVm.h"

namespace {

using engine::HostBridge;

constexpr const char* kHost = "com/example/Host";

// Clearing the VM first makes the result independent of what ran earlier in the process. A skipped
// void call reports false and a skipped string call reports nullopt.
TEST(HostBridgeWithoutVM, EveryCallIsSkipped) {
    engine::jni::setJavaVM(nullptr);
    EXPECT_EQ(engine::jni::javaVM(), nullptr);
    EXPECT_FALSE(HostBridge::callStaticVoidMethod(kHost, "CreateFile", "()V"));
    EXPECT_FALSE(HostBridge::callStaticVoidMethod(kHost, "setLevel", "(I)V", 3));
    EXPECT_EQ(HostBridge::callStaticStringMethod(kHost, "getVersion"), std::nullopt);
}

// ---------------------------------------------------------------- a VM made of function tables

/// A stand-in VM with one class and a few static methods; it counts attachments and local
/// references so leaks and unbalanced detaches show.
struct FakeJava {
    // Value-initialised, so a JNI entry that SetUp does not fill in stays null. If the bridge
    // starts using another JNI function, it needs a fake here as well.
    JNIInvokeInterface_ invoke{};
    JNINativeInterface_ native{};
    JavaVM vm{};
    JNIEnv env{};

    int attaches = 0;
    int detaches = 0;
    // Raised for a found class and for a returned string object, lowered by deleteLocalRef. A
    // successful getVersion call therefore creates two references, and both must be deleted to get
    // back to 0.
    int liveLocalRefs = 0;
    int liveStrings = 0;
    bool pendingException = false;
    // Only void calls that ran are listed; string calls and the throwing method add nothing.
    std::vector<std::string> calls;
    const char* versionText = "1.0.3";

    // Distinct addresses to hand out as handles.
    char hostClass = 0;
    char stringObject = 0;
    char createFile = 0, setLevel = 0, getVersion = 0, getNothing = 0, fails = 0;
};

// An ordinary global rather than a thread-local one, so the worker thread in the attachment test
// reaches the same fake as the test thread.
FakeJava* gJava = nullptr;
// Every new thread starts out false, which makes a fresh std::thread unknown to the VM until it
// calls attach.
thread_local bool tAttached = false;

jint JNICALL getEnv(JavaVM*, void** env, jint) {
    *env = tAttached ? &gJava->env : nullptr;
    return tAttached ? JNI_OK : JNI_EDETACHED;
}
jint JNICALL attach(JavaVM*, void** env, void*) {
    tAttached = true;
    ++gJava->attaches;
    *env = &gJava->env;
    return JNI_OK;
}
jint JNICALL detach(JavaVM*) {
    tAttached = false;
    ++gJava->detaches;
    return JNI_OK;
}

// A miss leaves an exception pending and creates no local reference, so the caller has something
// to clear but nothing to delete.
jclass JNICALL findClass(JNIEnv*, const char* name) {
    if (std::string(name) != kHost) {
        gJava->pendingException = true;  // NoClassDefFoundError
        return nullptr;
    }
    ++gJava->liveLocalRefs;
    return reinterpret_cast<jclass>(&gJava->hostClass);
}
// Name and signature are joined and matched as one string: "CreateFile" with "(I)V" becomes
// "CreateFile(I)V", which matches nothing and takes the failure path. Method IDs are not
// references, so the counter is left alone.
jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass, const char* name, const char* sig) {
    const std::string method = std::string(name) + sig;
    FakeJava& j = *gJava;
    if (method == "CreateFile()V") return reinterpret_cast<jmethodID>(&j.createFile);
    if (method == "setLevel(I)V") return reinterpret_cast<jmethodID>(&j.setLevel);
    if (method == "getVersion()Ljava/lang/String;") return reinterpret_cast<jmethodID>(&j.getVersion);
    if (method == "getNothing()Ljava/lang/String;") return reinterpret_cast<jmethodID>(&j.getNothing);
    // Accepted with both signatures so that the void and the string call can each be made to
    // throw.
    if (method == "fails()V" || method == "fails()Ljava/lang/String;")
        return reinterpret_cast<jmethodID>(&j.fails);
    j.pendingException = true;  // NoSuchMethodError
    return nullptr;
}
// The arguments are read only for setLevel, whose int arrives in args[0].i; methods without
// parameters never touch the array.
void JNICALL callStaticVoidA(JNIEnv*, jclass, jmethodID method, const jvalue* args) {
    FakeJava& j = *gJava;
    if (method == reinterpret_cast<jmethodID>(&j.createFile)) j.calls.push_back("CreateFile");
    if (method == reinterpret_cast<jmethodID>(&j.setLevel))
        j.calls.push_back("setLevel " + std::to_string(args[0].i));
    if (method == reinterpret_cast<jmethodID>(&j.fails)) j.pendingException = true;
}
jobject JNICALL callStaticObjectA(JNIEnv*, jclass, jmethodID method, const jvalue*) {
    FakeJava& j = *gJava;
    if (method == reinterpret_cast<jmethodID>(&j.fails)) {
        j.pendingException = true;
        return nullptr;
    }
    // getNothing ends up here: a Java null with no exception pending, which differs from the
    // throwing case above.
    if (method != reinterpret_cast<jmethodID>(&j.getVersion)) return nullptr;
    ++j.liveLocalRefs;
    return reinterpret_cast<jobject>(&j.stringObject);
}
const char* JNICALL getStringUTFChars(JNIEnv*, jstring, jboolean*) {
    ++gJava->liveStrings;
    return gJava->versionText;
}
void JNICALL releaseStringUTFChars(JNIEnv*, jstring, const char*) {
    --gJava->liveStrings;
}
void JNICALL deleteLocalRef(JNIEnv*, jobject) {
    --gJava->liveLocalRefs;
}
jboolean JNICALL exceptionCheck(JNIEnv*) {
    return gJava->pendingException ? JNI_TRUE : JNI_FALSE;
}
void JNICALL exceptionClear(JNIEnv*) {
    gJava->pendingException = false;
}

class HostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before any bridge call, since the fake functions dereference it without a
        // check.
        gJava = &java;
        java.invoke.GetEnv = getEnv;
        java.invoke.AttachCurrentThread = attach;
        java.invoke.DetachCurrentThread = detach;
        java.native.FindClass = findClass;
        java.native.GetStaticMethodID = getStaticMethodID;
        java.native.CallStaticVoidMethodA = callStaticVoidA;
        java.native.CallStaticObjectMethodA = callStaticObjectA;
        java.native.GetStringUTFChars = getStringUTFChars;
        java.native.ReleaseStringUTFChars = releaseStringUTFChars;
        java.native.DeleteLocalRef = deleteLocalRef;
        java.native.ExceptionCheck = exceptionCheck;
        java.native.ExceptionClear = exceptionClear;
        java.vm.functions = &java.invoke;
        java.env.functions = &java.native;
        engine::jni::setJavaVM(&java.vm);
        // Without this the test thread would count as detached, and its own calls would disturb
        // the attach and detach counts.
        tAttached = true;  // the render thread, as Java's own thread
    }
    // Runs after each fixture test, so the failure paths are held to the same cleanup as the
    // successful ones.
    void TearDown() override {
        EXPECT_FALSE(java.pendingException) << "a Java exception was left pending";
        EXPECT_EQ(java.liveLocalRefs, 0) << "local references leaked";
        EXPECT_EQ(java.liveStrings, 0);
        engine::jni::setJavaVM(nullptr);
        tAttached = false;
        gJava = nullptr;
    }

    FakeJava java;
};

TEST_F(HostBridgeTest, VoidCallsReachTheHostOrAreSkipped) {
    struct Case {
        const char* className;
        const char* method;
        const char* signature;
        bool ran;
    };
    const Case cases[] = {
        {kHost, "CreateFile", "()V", true},
        {"com/example/Missing", "CreateFile", "()V", false},
        {kHost, "getAppVersion", "()V", false},
        {kHost, "CreateFile", "(I)V", false},  // wrong signature is a missing method
        {kHost, "fails", "()V", false},        // it threw
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostBridge::callStaticVoidMethod(c.className, c.method, c.signature), c.ran)
            << c.className << "." << c.method << c.signature;
        // Checked per row, because an exception left by one row would otherwise be blamed on a
        // later one.
        EXPECT_FALSE(java.pendingException) << c.method;
    }
    // Of the five rows only the first adds an entry: three stop at the class or method lookup, and
    // the last throws without recording.
    EXPECT_EQ(java.calls, std::vector<std::string>{"CreateFile"});
}

TEST_F(HostBridgeTest, IntArgumentIsPassed) {
    EXPECT_TRUE(HostBridge::callStaticVoidMethod(kHost, "setLevel", "(I)V", 42));
    EXPECT_EQ(java.calls, std::vector<std::string>{"setLevel 42"});
}

TEST_F(HostBridgeTest, StringResultIsCopiedOut) {
    EXPECT_EQ(HostBridge::callStaticStringMethod(kHost, "getVersion"), std::optional<std::string>("1.0.3"));
    EXPECT_EQ(HostBridge::callStaticStringMethod(kHost, "getNothing"), std::nullopt);  // returned null
    EXPECT_EQ(HostBridge::callStaticStringMethod(kHost, "fails"), std::nullopt);
    EXPECT_EQ(HostBridge::callStaticStringMethod(kHost, "missing"), std::nullopt);
}

TEST_F(HostBridgeTest, ThreadUnknownToTheVMIsAttachedForTheCallOnly) {
    bool ran = false;
    std::thread native([&] { ran = HostBridge::callStaticVoidMethod(kHost, "CreateFile", "()V"); });
    // Joining first makes it valid to read the flag and the counters that the other thread wrote.
    native.join();
    EXPECT_TRUE(ran);
    EXPECT_EQ(java.attaches, 1);
    EXPECT_EQ(java.detaches, 1);

    // A thread the VM already knows is neither attached nor detached.
    EXPECT_TRUE(HostBridge::callStaticVoidMethod(kHost, "CreateFile", "()V"));
    EXPECT_EQ(HostBridge::callStaticStringMethod(kHost, "getVersion"), "1.0.3");
    EXPECT_EQ(java.attaches, 1);
    EXPECT_EQ(java.detaches, 1);
    // Reads this thread's own copy, so it shows that the bridge did not detach a thread it had not
    // attached.
    EXPECT_TRUE(tAttached);
}

}  // namespace
