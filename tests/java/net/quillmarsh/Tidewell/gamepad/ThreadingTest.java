package net.quillmarsh.Tidewell.gamepad;

import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTimeoutPreemptively;

import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.Test;

/** Calls from several threads at once take turns: nothing hangs, crashes or throws. */
class ThreadingTest {
    @Test
    void startStopPollNameAndPretendCallsFromFourThreads() throws Exception {
        AtomicBoolean running = new AtomicBoolean(true);
        AtomicReference<Throwable> failure = new AtomicReference<>();
        List<Thread> threads = new ArrayList<>();
        List<Runnable> loops = List.of(
                () -> DesktopGamepads.poll(new int[256]),
                () -> DesktopGamepads.name(1),
                () -> {
                    DesktopGamepads.stop();
                    DesktopGamepads.start();
                },
                () -> {
                    DesktopGamepads.pretendPlug(0x1209, 0x0001);
                    DesktopGamepads.pretendButton(0, true);
                    DesktopGamepads.pretendAxis(0, 1000);
                    DesktopGamepads.pretendUnplug();
                });
        for (Runnable loop : loops) {
            Thread thread = new Thread(() -> {
                try {
                    while (running.get()) {
                        loop.run();
                    }
                } catch (Throwable t) {
                    failure.compareAndSet(null, t);
                }
            });
            thread.setDaemon(true);
            threads.add(thread);
        }
        assertNull(DesktopGamepads.start());
        assertTimeoutPreemptively(Duration.ofSeconds(60), () -> {
            threads.forEach(Thread::start);
            Thread.sleep(2000);
            running.set(false);
            for (Thread thread : threads) {
                thread.join();
            }
        });
        DesktopGamepads.stop();
        assertNull(failure.get());
    }
}
