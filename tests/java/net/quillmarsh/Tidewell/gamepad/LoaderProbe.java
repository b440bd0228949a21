package net.quillmarsh.Tidewell.gamepad;

/** Loads the natives as a game would, and prints where from and whether start worked. */
public final class LoaderProbe {
    private LoaderProbe() {
    }

    public static void main(String[] args) {
        if (!GamepadLibrary.available()) {
            System.out.println("failed: " + GamepadLibrary.unavailableReason());
            // The classes stay usable, and the natives say no rather than the class failing.
            System.out.println("kinds: " + DesktopGamepads.kindName(DesktopGamepads.KIND_ADDED));
            return;
        }
        String error = DesktopGamepads.start();
        DesktopGamepads.stop();
        System.out.println("loaded from: " + GamepadLibrary.loadedFrom());
        System.out.println("start: " + (error == null ? "ok" : error));
    }
}
