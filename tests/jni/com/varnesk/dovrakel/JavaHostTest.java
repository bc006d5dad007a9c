package com.varnesk.dovrakel;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Base64;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;
import java.util.function.BooleanSupplier;
import java.util.stream.Stream;
import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.Node;

/**
 * Plays the Java host against the real library: makes a 1280 x 720 GL surface current on this
 * thread, as a phone's GL thread has one, starts the game on it (its render thread), reports an
 * unusable folder and then a good one, waits for the save documents there and checks that rewards
 * sent before and after they exist, from this thread and from another, end up in both documents.
 * Once the main menu is up it reads the surface back to see that the menu was drawn, and again
 * after a second nativeInit with a new GL context, as after a lost one. It opens the coin shop,
 * which the remote setting (answered "1" by this test, see SettingsServer) lets show its offer-wall
 * button, presses that button and requires one call of the host's showOfferWallStatic, and goes
 * back to the main menu. Then it quits as a player does, with the back key on the main menu and
 * the quit dialog's OK: the library must end the process itself, with status 0, once the analytics
 * session has ended, and a reward sent in the frame of the quit must be on disk by then.
 *
 * <p>Two more modes play a phone killed in the background: "pause-and-halt FOLDER" starts the game
 * in FOLDER, pauses it as the offer wall's activity does, sends both rewards from another thread,
 * requires them on disk when the calls return (no frame runs in the background) and halts the JVM
 * as a kill would; "restart FOLDER" starts again in that folder and requires the rewards in both
 * documents, once, when the main menu is up.
 *
 * <p>Usage: JavaHostTest LIBRARY GL_LIBRARY PACKAGE_DIR SETTINGS_PORT [MODE FOLDER]. In the first
 * mode the library's exit is the only success (status 0, "java host: ok"); the halt ends with status
 * 0 after "java host: halting in the background"; anything else exits 1 with a message.
 */
public final class JavaHostTest {
    private static final String SAVE_FILE = "comvarneskdovrakel.xml";
    private static final String PERMANENT_FILE = "PermanentData.xml";
    // The loading screen installs the documents a second after the start (60 frames of 1/60 s).
    private static final int MAX_FRAMES_UNTIL_DOCUMENTS = 600;
    // Past the loading screen's one-second wait, which an unusable folder must outlast.
    private static final int FRAMES_WITH_UNUSABLE_FOLDER = 90;
    // Work handed over from another thread runs at the start of the next frame.
    private static final int FRAMES_AFTER_REWARDS = 3;

    // What another thread hands over (the pictures the library decodes off the render thread, the
    // remote setting) is waited for, at a phone's pace of frames, up to this long of real time: far
    // beyond what it takes, so reaching it means it never comes.
    private static final long THREAD_WAIT_MILLIS = 10_000;
    private static final long FRAME_MILLIS = 16;
    private static final int FRAMES_FOR_DIALOG = 3;
    private static final int MAX_FRAMES_UNTIL_EXIT = 60;
    // The dialog's OK button, in surface pixels from the top-left corner (design point 448,300 on
    // the 1280 x 720 surface).
    private static final float OK_X = 448;
    private static final float OK_Y = 720 - 300;
    // The main menu's third button, the coin shop (design point 774,111), and the shop's offer-wall
    // button (design point 1195,666), in surface pixels from the top-left corner.
    private static final float SHOP_X = 774;
    private static final float SHOP_Y = 720 - 111;
    private static final float OFFER_WALL_X = 1195;
    private static final float OFFER_WALL_Y = 720 - 666;
    private static final int FRAMES_FOR_SCREEN = 5;
    private static final String SETTINGS_PATH = "/gamesetting/dovrakel/config.txt";

    private static final int SURFACE_WIDTH = 1280;
    private static final int SURFACE_HEIGHT = 720;
    // Where the main menu's placeholder pictures show their plain colour, in surface pixels from the
    // top-left corner: the background, the first of the four buttons along the bottom, and the quit
    // button in the top-left corner. Three colours: a frame of one colour, or none, fails.
    private static final int[][] MENU_PIXELS = {
        {640, 250, 0x123a5e},
        {140, 570, 0x2f8fcf},
        {30, 30, 0xcf4f3f},
    };
    // GL may round a colour a step apart from the picture's.
    private static final int COLOUR_TOLERANCE = 2;

    private static final int EARLY_COINS = 7;
    private static final int LATE_COINS = 50;
    private static final int SMKS_REWARD = 2;
    private static final int QUIT_COINS = 3;
    private static final int PAUSED_COINS = 500;

    private static final class Failure extends Exception {
        private static final long serialVersionUID = 1L;

        Failure(String message) { super(message); }
    }

    private static SettingsServer settings;

    // Set when this test ends the process itself; then the library did not.
    private static volatile boolean testExits = false;
    private static volatile boolean okTapped = false;
    // Set once the reward sent after the OK had returned, before the process ended.
    private static volatile boolean quitRewardSent = false;

    private JavaHostTest() {}

    public static void main(String[] args) {
        if (args.length != 4 && args.length != 6) {
            System.err.println("usage: JavaHostTest LIBRARY GL_LIBRARY PACKAGE_DIR SETTINGS_PORT [MODE FOLDER]");
            System.exit(2);
        }
        Runtime.getRuntime().addShutdownHook(new Thread(JavaHostTest::libraryEndedTheProcess));
        try {
            settings = SettingsServer.start(Integer.parseInt(args[3]));
            String mode = args.length == 6 ? args[4] : "play";
            if (!mode.equals("play")) dovrakel.folderOfAnEarlierStart = Path.of(args[5]);
            switch (mode) {
                case "play" -> run(args[0], args[1], args[2]);
                case "pause-and-halt" -> pauseAndHalt(args[0], args[1], args[2]);
                case "restart" -> restart(args[0], args[1], args[2]);
                default -> throw new Failure("unknown mode " + mode);
            }
            throw new Failure("the test ran past its end");
        } catch (Failure | RuntimeException | Error e) {
            System.err.println("java host: FAILED: " + e.getMessage());
            if (!(e instanceof Failure)) e.printStackTrace();
            if (dovrakel.folder != null)
                System.err.println("java host: documents kept in " + dovrakel.folder);
        }
        testExits = true;
        System.exit(1);
    }

    /** The shutdown hook: when the library ended the process, was it the quit dialog's OK? */
    private static void libraryEndedTheProcess() {
        if (testExits) return;
        if (!okTapped) {
            System.err.println("java host: FAILED: the library ended the process before the quit dialog's OK");
            System.err.flush();
            Runtime.getRuntime().halt(1);
        }
        System.out.println("java host: the quit dialog's OK ended the process");
        Path folder = dovrakel.folder;
        try {
            expectCounters(folder.resolve(SAVE_FILE), folder.resolve(PERMANENT_FILE),
                EARLY_COINS + LATE_COINS + (quitRewardSent ? QUIT_COINS : 0), SMKS_REWARD,
                "when the process ended");
        } catch (Failure e) {
            System.err.println("java host: FAILED: " + e.getMessage());
            System.err.flush();
            Runtime.getRuntime().halt(1);
        }
        System.out.println("java host: ok");
        System.out.flush();
        deleteFolder(dovrakel.folder);
    }

    /** Starts the game on a surface of this thread; gives the folder CreateFile made or took. */
    private static Path startGame(String library, String glLibrary, String packageDir) throws Failure {
        System.load(glLibrary);
        String noContext = TestGl.makeCurrent(SURFACE_WIDTH, SURFACE_HEIGHT);
        check(noContext == null, "no GL context to start the game in: " + noContext);
        System.load(library);
        GameRenderer.nativeSetPackagePath(packageDir);
        GameRenderer.nativeInit(SURFACE_WIDTH, SURFACE_HEIGHT);

        check(dovrakel.createFileError == null,
            "CreateFile could not make its folder: " + dovrakel.createFileError);
        check(dovrakel.createFileCalls.get() == 1,
            "the start called CreateFile " + dovrakel.createFileCalls.get() + " times, expected once");
        return dovrakel.folder;
    }

    /**
     * The offer wall's activity in front of the game: the game is paused, and the rewards it
     * credits must be on disk when the calls return, for a phone may kill a backgrounded game at
     * any moment. Then the JVM halts as such a kill ends it.
     */
    private static void pauseAndHalt(String library, String glLibrary, String packageDir) throws Failure {
        Path folder = startGame(library, glLibrary, packageDir);
        Path save = folder.resolve(SAVE_FILE);
        Path permanent = folder.resolve(PERMANENT_FILE);
        jniHelper.SendVersionResource(folder.toString());
        renderUntil(() -> Files.exists(save) && Files.exists(permanent), "no save documents in " + folder);
        expectCounters(save, permanent, 0, 0, "once the documents were installed");

        onAnotherThread("ui", GameRenderer::nativeOnPause);
        onAnotherThread("offer-wall", () -> {
            jniHelper.SendInfoForintegral(PAUSED_COINS);
            jniHelper.SendInfo();
        });
        expectCounters(save, permanent, PAUSED_COINS, SMKS_REWARD, "when the calls in the background returned");
        System.out.println("java host: halting in the background");
        System.out.flush();
        testExits = true;
        Runtime.getRuntime().halt(0);
    }

    /** The start after the halt, in the same folder: the rewards are there, once. */
    private static void restart(String library, String glLibrary, String packageDir) throws Failure {
        Path folder = startGame(library, glLibrary, packageDir);
        jniHelper.SendVersionResource(folder.toString());
        renderUntil(() -> settings.answered() > 0, "the library never asked for the remote setting");
        renderUntil(() -> menuMismatch() == null, "the main menu never came");
        expectCounters(folder.resolve(SAVE_FILE), folder.resolve(PERMANENT_FILE), PAUSED_COINS, SMKS_REWARD,
            "at the start after the halt in the background");
        System.out.println("java host: the start after the halt shows the rewards sent in the background");
        System.out.println("java host: ok");
        System.out.flush();
        testExits = true;
        System.exit(0);
    }

    /** Runs `call` on a thread of its own, as the host's other threads call the natives. */
    private static void onAnotherThread(String name, Runnable call) throws Failure {
        AtomicReference<Throwable> error = new AtomicReference<>();
        Thread thread = new Thread(call, name);
        thread.setUncaughtExceptionHandler((t, e) -> error.set(e));
        thread.start();
        try {
            thread.join();
        } catch (InterruptedException e) {
            throw new Failure("interrupted while waiting for the " + name + " thread");
        }
        if (error.get() != null) throw new Failure("the " + name + " thread threw " + error.get());
    }

    private static void run(String library, String glLibrary, String packageDir) throws Failure {
        Path folder = startGame(library, glLibrary, packageDir);
        Path save = folder.resolve(SAVE_FILE);
        Path permanent = folder.resolve(PERMANENT_FILE);

        // Too early: the documents are not there yet, so the library has to hold this one.
        jniHelper.SendInfoForintegral(EARLY_COINS);
        check(!Files.exists(save) && !Files.exists(permanent), "the documents exist before the first frame");

        // The folder reported first cannot be used: the game waits, holding the reward, until a
        // usable one is reported.
        renderFrames(FRAMES_WITH_UNUSABLE_FOLDER);
        check(!Files.exists(dovrakel.unusableFolder()), "the library made the unusable folder");
        check(!Files.exists(save) && !Files.exists(permanent),
            "documents were written while the reported folder could not be used");
        jniHelper.SendVersionResource(folder.toString());

        int frames = 0;
        while (!(Files.exists(save) && Files.exists(permanent))) {
            check(frames < MAX_FRAMES_UNTIL_DOCUMENTS,
                "no save documents in " + folder + " after " + MAX_FRAMES_UNTIL_DOCUMENTS + " frames");
            renderFrames(1);
            ++frames;
        }
        System.out.println("java host: documents installed after " + frames + " frames");
        expectCounters(save, permanent, EARLY_COINS, 0, "once the documents were installed");

        // The about screen's version report must reach its native too.
        dovrakel.getAppVersion();

        onAnotherThread("host-reward", () -> jniHelper.SendInfoForintegral(LATE_COINS));
        // Game state belongs to the render thread: nothing is written until it runs a frame.
        expectCounters(save, permanent, EARLY_COINS, 0, "before a frame ran the other thread's reward");

        jniHelper.SendInfo();
        renderFrames(FRAMES_AFTER_REWARDS);
        expectCounters(save, permanent, EARLY_COINS + LATE_COINS, SMKS_REWARD, "after both rewards");

        quitThroughTheDialog();
    }

    /** Returns only when the process did not end: the library exits from inside a frame. */
    private static void quitThroughTheDialog() throws Failure {
        // The loading screen asks for the remote setting as it starts on its pictures; the main
        // menu comes once it has them all.
        renderUntil(() -> settings.answered() > 0, "the library never asked for the remote setting");
        renderUntil(() -> menuMismatch() == null, "the main menu never came");
        expectMenuDrawn("once the main menu is up");
        // A phone's surface comes back with a new GL context after the old one was lost: the names
        // of the old one are dead, and the menu must still be drawn, its pictures uploaded anew.
        String noNewContext = TestGl.makeCurrent(SURFACE_WIDTH, SURFACE_HEIGHT);
        check(noNewContext == null, "no second GL context: " + noNewContext);
        GameRenderer.nativeInit(SURFACE_WIDTH, SURFACE_HEIGHT);
        renderFrames(1);
        expectMenuDrawn("in a new GL context");
        pressTheShopsOfferWall();
        GameRenderer.nativeOnBackPressed();  // the main menu opens the quit dialog
        renderFrames(FRAMES_FOR_DIALOG);
        okTapped = true;
        GameRenderer.nativeTouchesBegin(0, OK_X, OK_Y);
        GameRenderer.nativeTouchesEnd(0, OK_X, OK_Y);
        System.out.println("java host: tapped the quit dialog's OK");
        System.out.flush();
        renderFrames(1);  // the OK: the director ends on the next frame, which drains nothing
        // A reward now waits for a frame that never comes; the end of the game writes it.
        onAnotherThread("quit-reward", () -> jniHelper.SendInfoForintegral(QUIT_COINS));
        quitRewardSent = true;
        renderFrames(MAX_FRAMES_UNTIL_EXIT);
        throw new Failure("the process still runs " + MAX_FRAMES_UNTIL_EXIT + " frames after the quit dialog's OK");
    }

    /**
     * From the main menu into the coin shop, whose offer-wall button calls the host once, and back.
     * The shop shows the button only when the remote setting had arrived when it was built.
     */
    private static void pressTheShopsOfferWall() throws Failure {
        check(settings.requests.get(0).endsWith(SETTINGS_PATH + " HTTP/1.1"),
            "the remote setting was asked for as '" + settings.requests.get(0) + "'");
        check(dovrakel.offerWallCalls.get() == 0, "the offer wall was opened before the shop");
        tap(SHOP_X, SHOP_Y);
        renderFrames(FRAMES_FOR_SCREEN);
        tap(OFFER_WALL_X, OFFER_WALL_Y);
        renderFrames(1);
        check(dovrakel.offerWallCalls.get() == 1, "the shop's offer-wall button called showOfferWallStatic "
            + dovrakel.offerWallCalls.get() + " times, expected once");
        System.out.println("java host: the coin shop opened the offer wall");
        GameRenderer.nativeOnBackPressed();  // the shop goes back to the main menu
        renderFrames(FRAMES_FOR_SCREEN);
    }

    private static void tap(float x, float y) {
        GameRenderer.nativeTouchesBegin(0, x, y);
        GameRenderer.nativeTouchesEnd(0, x, y);
    }

    /** Renders frames at a phone's pace until `done` holds, failing with `never` after the wait. */
    private static void renderUntil(BooleanSupplier done, String never) throws Failure {
        long deadline = System.nanoTime() + THREAD_WAIT_MILLIS * 1_000_000;
        while (!done.getAsBoolean()) {
            check(System.nanoTime() - deadline < 0, never + " in " + THREAD_WAIT_MILLIS + " ms");
            renderFrames(1);
        }
    }

    /**
     * Calls the renderer as a 60 Hz display does: the library steps its game frames by real time,
     * so a call right after another steps none.
     */
    private static void renderFrames(int count) throws Failure {
        for (int i = 0; i < count; ++i) {
            GameRenderer.nativeRender();
            try {
                Thread.sleep(FRAME_MILLIS);
            } catch (InterruptedException e) {
                throw new Failure("interrupted between frames");
            }
        }
    }

    /**
     * The publisher's settings host for the library: the test build asks a host name that never
     * resolves, through the HTTP proxy run_java_host.sh names, which is this server on the loopback
     * address. It answers every request with "1", the setting that shows the offer wall.
     */
    private static final class SettingsServer {
        final List<String> requests = new CopyOnWriteArrayList<>();
        private final ServerSocket socket;
        private final AtomicInteger answered = new AtomicInteger();

        private SettingsServer(ServerSocket socket) { this.socket = socket; }

        static SettingsServer start(int port) throws Failure {
            ServerSocket socket;
            try {
                socket = new ServerSocket(port, 8, InetAddress.getLoopbackAddress());
            } catch (IOException e) {
                throw new Failure("cannot serve the remote setting on port " + port + ": " + e);
            }
            SettingsServer server = new SettingsServer(socket);
            Thread thread = new Thread(server::serve, "settings-server");
            thread.setDaemon(true);
            thread.start();
            return server;
        }

        int answered() { return answered.get(); }

        private void serve() {
            while (true) {
                try (Socket client = socket.accept()) {
                    BufferedReader in = new BufferedReader(
                        new InputStreamReader(client.getInputStream(), StandardCharsets.US_ASCII));
                    String requestLine = in.readLine();
                    String header = requestLine;
                    while (header != null && !header.isEmpty()) header = in.readLine();  // to the blank line
                    requests.add(requestLine == null ? "" : requestLine);
                    OutputStream out = client.getOutputStream();
                    out.write("HTTP/1.1 200 OK\r\nContent-Length: 1\r\nConnection: close\r\n\r\n1"
                                  .getBytes(StandardCharsets.US_ASCII));
                    out.flush();
                    answered.incrementAndGet();
                } catch (IOException e) {
                    return;
                }
            }
        }
    }

    /** The last frame, read back from the surface, shows the main menu's pictures. */
    private static void expectMenuDrawn(String when) throws Failure {
        String mismatch = menuMismatch();
        check(mismatch == null, mismatch + " " + when);
        System.out.println("java host: the main menu was drawn " + when);
    }

    /** What of the main menu the last frame does not show, or null when it shows the menu. */
    private static String menuMismatch() {
        for (int[] expected : MENU_PIXELS) {
            int x = expected[0], y = expected[1], colour = expected[2];
            int actual = TestGl.readPixel(x, y);
            if (actual == -1) return "cannot read the surface's pixel at " + x + "," + y;
            boolean near = true;
            for (int shift = 0; shift <= 16; shift += 8)
                near &= Math.abs(((actual >> shift) & 0xff) - ((colour >> shift) & 0xff)) <= COLOUR_TOLERANCE;
            if (!near)
                return String.format("the main menu's pixel at %d,%d is #%06x, expected #%06x", x, y, actual, colour);
        }
        return null;
    }

    private static void expectCounters(Path save, Path permanent, int coins, int smks, String when)
        throws Failure {
        Element saveTotals = section(save, "TotalSingle");
        Element permanentTotals = section(permanent, "TotalData");
        expectNumber(saveTotals, save, "ALLTotalCoin", coins, when);
        expectNumber(saveTotals, save, "AllTotalSMKS", smks, when);
        expectNumber(permanentTotals, permanent, "ALLTotalCoin", coins, when);
        expectNumber(permanentTotals, permanent, "AllTotalSMKS", smks, when);
    }

    private static void expectNumber(Element parent, Path file, String name, int expected, String when)
        throws Failure {
        int actual = number(parent, file, name);
        check(actual == expected,
            file.getFileName() + ": " + name + " is " + actual + " " + when + ", expected " + expected);
    }

    /** The element `name` directly under the document's root. */
    private static Element section(Path file, String name) throws Failure {
        Document document;
        try {
            document = DocumentBuilderFactory.newInstance().newDocumentBuilder().parse(file.toFile());
        } catch (Exception e) {
            throw new Failure("cannot parse " + file + ": " + e);
        }
        Element found = child(document.getDocumentElement(), name);
        if (found == null) throw new Failure(file.getFileName() + " has no " + name);
        return found;
    }

    /** A counter: base64 of its decimal text. */
    private static int number(Element parent, Path file, String name) throws Failure {
        Element counter = child(parent, name);
        if (counter == null) throw new Failure(file.getFileName() + " has no " + name);
        String encoded = counter.getTextContent().trim();
        try {
            String decimal = new String(Base64.getDecoder().decode(encoded), StandardCharsets.US_ASCII);
            return Integer.parseInt(decimal);
        } catch (IllegalArgumentException e) {
            throw new Failure(
                file.getFileName() + ": " + name + " holds '" + encoded + "', not base64 of a number");
        }
    }

    private static Element child(Element parent, String name) {
        for (Node n = parent.getFirstChild(); n != null; n = n.getNextSibling())
            if (n instanceof Element && ((Element) n).getTagName().equals(name)) return (Element) n;
        return null;
    }

    private static void check(boolean condition, String message) throws Failure {
        if (!condition) throw new Failure(message);
    }

    private static void deleteFolder(Path folder) {
        if (folder == null) return;
        try (Stream<Path> paths = Files.walk(folder)) {
            paths.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        } catch (IOException e) {
            System.err.println("java host: could not remove " + folder + ": " + e);
        }
    }
}
