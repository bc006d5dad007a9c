package com.varnesk.dovrakel;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The host's static methods the library calls into. This stand-in writes into a temporary folder
 * and counts the calls so the test can check them.
 */
public final class dovrakel {
    static final int VERSION_CODE = 1;
    static final String VERSION_NAME = "1.0";

    static final AtomicInteger createFileCalls = new AtomicInteger();
    static final AtomicInteger offerWallCalls = new AtomicInteger();
    static volatile Path folder;
    static volatile IOException createFileError;
    // The folder of an earlier start, to start again in; null makes a new one.
    static volatile Path folderOfAnEarlierStart;

    private dovrakel() {}

    /**
     * Called once at start: makes the writable folder (or takes the one of an earlier start) but
     * first reports one inside it that does not exist, as a host whose storage is not ready yet
     * would; the test reports the real one later.
     */
    public static void CreateFile() {
        createFileCalls.incrementAndGet();
        try {
            folder = folderOfAnEarlierStart != null ? folderOfAnEarlierStart
                                                    : Files.createTempDirectory("dovrakel-host");
        } catch (IOException e) {
            // The library swallows Java exceptions; keep it for the test's message.
            createFileError = e;
            return;
        }
        jniHelper.SendVersionResource(unusableFolder().toString());
    }

    /** The folder CreateFile reports first: it does not exist and is never made. */
    static Path unusableFolder() { return folder.resolve("not-mounted"); }

    /** Called by the about screen. */
    public static void getAppVersion() { jniHelper.SendVersion(VERSION_CODE, VERSION_NAME); }

    /** Called by the coin shop; a phone would open the offer wall. */
    public static void showOfferWallStatic() { offerWallCalls.incrementAndGet(); }
}
