package net.quillmarsh.Tidewell.gamepad.loader;

import java.lang.ref.WeakReference;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicReference;

/**
 * java TwoLoaderProbe JAR ROUNDS: in each round, one class loader of the jar (a plugin) loads
 * the natives and hammers start/poll/stop from two threads while a second class loader of the same
 * jar tries to load them and must be refused; then the first stops, is dropped and collected, and
 * the next round's loader must be able to load them. Prints "rounds: N" when every round did.
 */
public final class TwoLoaderProbe {
    private static final String GAMEPADS = "net.quillmarsh.Tidewell.gamepad.DesktopGamepads";
    private static final String LIBRARY = "net.quillmarsh.Tidewell.gamepad.GamepadLibrary";

    private TwoLoaderProbe() {
    }

    public static void main(String[] args) throws Exception {
        URL jar = Path.of(args[0]).toUri().toURL();
        int rounds = Integer.parseInt(args[1]);
        for (int round = 1; round <= rounds; round++) {
            WeakReference<ClassLoader> first = holdAndHammer(jar, round);
            collect(first);
        }
        System.out.println("rounds: " + rounds);
    }

    private static WeakReference<ClassLoader> holdAndHammer(URL jar, int round) throws Exception {
        URLClassLoader holder = loaderThatLoads(jar, "plugin-" + round);
        AtomicReference<Throwable> failure = new AtomicReference<>();
        List<Thread> threads = new ArrayList<>();
        for (int t = 0; t < 2; t++) {
            Thread thread = new Thread(() -> {
                try {
                    Method start = holder.loadClass(GAMEPADS).getMethod("start");
                    Method poll = holder.loadClass(GAMEPADS).getMethod("poll", int[].class);
                    Method stop = holder.loadClass(GAMEPADS).getMethod("stop");
                    int[] events = new int[64];
                    for (int i = 0; i < 20; i++) {
                        start.invoke(null);
                        poll.invoke(null, (Object) events);
                        stop.invoke(null);
                    }
                } catch (Throwable e) {
                    failure.set(e);
                }
            });
            threads.add(thread);
            thread.start();
        }
        try (URLClassLoader second = new URLClassLoader("second-plugin-" + round, new URL[] {jar}, null)) {
            if ((Boolean) call(second, LIBRARY, "available")) {
                throw new AssertionError("round " + round + ": a second class loader loaded another copy");
            }
            String reason = (String) call(second, LIBRARY, "unavailableReason");
            if (!reason.contains("\"plugin-" + round + "\"")) {
                throw new AssertionError("round " + round + ": the refusal does not name the holder: " + reason);
            }
            if (round == 1) {
                System.out.println("second loader: " + reason);
            }
        }
        for (Thread thread : threads) {
            thread.join();
        }
        if (failure.get() != null) {
            throw new AssertionError("round " + round, failure.get());
        }
        call(holder, GAMEPADS, "stop");
        holder.close();
        return new WeakReference<>(holder);
    }

    /**
     * A class loader that has loaded the natives; while the JVM has not yet unloaded those of a
     * collected one, a fresh one is tried again.
     */
    private static URLClassLoader loaderThatLoads(URL jar, String name) throws Exception {
        String reason = null;
        for (int attempt = 0; attempt < 100; attempt++) {
            URLClassLoader loader = new URLClassLoader(name, new URL[] {jar}, null);
            if ((Boolean) call(loader, LIBRARY, "available")) {
                return loader;
            }
            reason = (String) call(loader, LIBRARY, "unavailableReason");
            loader.close();
            if (!reason.contains("another class loader")) {
                break;
            }
            System.gc();
            Thread.sleep(20);
        }
        throw new AssertionError(name + " could not load the natives: " + reason);
    }

    private static Object call(ClassLoader loader, String type, String method) throws Exception {
        return loader.loadClass(type).getMethod(method).invoke(null);
    }

    /** Waits until the class loader is collected and the JVM has unloaded its natives. */
    private static void collect(WeakReference<ClassLoader> loader) throws InterruptedException {
        for (int i = 0; i < 200 && loader.get() != null; i++) {
            System.gc();
            Thread.sleep(10);
        }
        if (loader.get() != null) {
            throw new AssertionError("the first class loader was not collected");
        }
        // The JVM unloads a collected loader's natives from a cleaner, soon after.
        System.gc();
        Thread.sleep(50);
    }
}
