package com.varnesk.dovrakel;

/**
 * The GL surface a phone's GLSurfaceView would give the renderer's thread, for the Java host test:
 * an offscreen OpenGL ES 2 context (tests/jni/egl_context.cpp).
 */
public final class TestGl {
    private TestGl() {}

    /** Makes a width x height surface's context current on this thread; null when it did, else why not. */
    public static native String makeCurrent(int width, int height);

    /** The pixel at (x, y) from the top-left corner as 0xRRGGBB, or -1 when it cannot be read. */
    public static native int readPixel(int x, int y);
}
