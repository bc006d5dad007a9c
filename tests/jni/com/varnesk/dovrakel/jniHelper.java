package com.varnesk.dovrakel;

/** What the host reports to the library: its writable folder, its version and the two rewards. */
public final class jniHelper {
    private jniHelper() {}

    /** The writable folder the save documents go into. */
    public static native void SendVersionResource(String folder);

    public static native void SendVersion(int code, String name);

    /** The two-SMKS reward. */
    public static native void SendInfo();

    /** An offer-wall credit of {@code points} coins. */
    public static native void SendInfoForintegral(int points);
}
