// The natives of the Java host test's TestGl class: what a phone's GLSurfaceView gives the game's
// GL thread (a current OpenGL ES 2 context on a surface of the screen's size), here an offscreen
// pbuffer, and a way to read back what the game drew into it. A library of its own, so the game's
// library that the test loads is the one a phone gets, with no test code in it.
#include <GLES2/gl2.h>
#include <jni.h>

#include <memory>

#include "platform/gles/EglOffscreen.h"

namespace {

std::unique_ptr<engine::EglOffscreen> gContext;  // the calling thread's, for the life of the test

}  // namespace

extern "C" {

/// Makes a width x height pbuffer with an ES 2 context current on the calling thread; null when
/// it did, else why not.
JNIEXPORT jstring JNICALL Java_com_varnesk_dovrakel_TestGl_makeCurrent(JNIEnv* env, jclass, jint width,
                                                                       jint height) {
    gContext = std::make_unique<engine::EglOffscreen>(width, height);
    if (gContext->isReady()) return nullptr;
    return env->NewStringUTF(gContext->error().c_str());
}

/// The pixel at (x, y), counted from the surface's top-left corner, as 0xRRGGBB; -1 when there is
/// no context or the read fails.
JNIEXPORT jint JNICALL Java_com_varnesk_dovrakel_TestGl_readPixel(JNIEnv*, jclass, jint x, jint y) {
    if (!gContext || !gContext->isReady() || x < 0 || y < 0 || x >= gContext->width() ||
        y >= gContext->height())
        return -1;
    while (glGetError() != GL_NO_ERROR) {
    }  // only the read's own error counts
    unsigned char rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, gContext->height() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (glGetError() != GL_NO_ERROR) return -1;
    return (rgba[0] << 16) | (rgba[1] << 8) | rgba[2];
}

}  // extern "C"
