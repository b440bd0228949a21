package net.quillmarsh.Tidewell.gamepad;

/** Run in a JVM of its own: loads the library and prints where from, or why it could not. */
public final class LoaderProbe {
    private LoaderProbe() {
    }

    public static void main(String[] args) {
        try {
            String error = DesktopGamepads.start();
            DesktopGamepads.stop();
            System.out.println("loaded from: " + NativeLoader.loadedFrom());
            System.out.println("start: " + (error == null ? "ok" : error));
        } catch (UnsatisfiedLinkError e) {
            System.out.println("failed: " + e.getMessage());
        }
    }
}
