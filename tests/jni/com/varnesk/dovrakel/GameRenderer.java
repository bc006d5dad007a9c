package com.varnesk.dovrakel;

/** The renderer's natives. The thread that calls nativeInit first is the game's render thread. */
public final class GameRenderer {
    private GameRenderer() {}

    /** Where the package's assets are; called before nativeInit. */
    public static native void nativeSetPackagePath(String path);

    /** The surface exists, in pixels: the first call starts the game. */
    public static native void nativeInit(int width, int height);

    /** One frame. */
    public static native void nativeRender();

    public static native void nativeTouchesBegin(int id, float x, float y);

    public static native void nativeTouchesMove(int id, float x, float y);

    public static native void nativeTouchesEnd(int id, float x, float y);

    public static native void nativeTouchesCancel(int id, float x, float y);

    public static native void nativeOnBackPressed();

    public static native void nativeOnPause();

    public static native void nativeOnResume();
}
