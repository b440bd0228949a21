package net.quillmarsh.Tidewell.gamepad;

/**
 * What a game sees where the natives do not load: the README's opening example, a tracker that
 * reports no pads, records fed by hand, and the extras' calls failing with the reason.
 */
public final class WithoutNativesProbe {
    private WithoutNativesProbe() {
    }

    public static void main(String[] args) {
        GamepadTracker pads = new GamepadTracker();
        if (!GamepadLibrary.available()) {
            System.out.println("no controllers: " + GamepadLibrary.unavailableReason());
        }
        pads.update();
        System.out.println("update: " + pads.count() + " pads");

        int[] records = {
            DesktopGamepads.KIND_ADDED, 7, 0x045e028e, DesktopGamepads.TYPE_XBOX360,
            DesktopGamepads.KIND_BUTTON, 7, DesktopGamepads.BUTTON_SOUTH, 1,
        };
        pads.update(records, 2);
        Gamepad pad = pads.find(7);
        System.out.println("fed: " + pad.name() + " as player " + pad.player() + ", SOUTH "
                + (pad.isDown(DesktopGamepads.BUTTON_SOUTH) ? "down" : "up"));
        System.out.println("rumble: " + pad.rumble(1f, 1f, 100));
        String reason = GamepadLibrary.unavailableReason();
        try {
            PadsById.rumble(7, 1f, 1f, 100);
            System.out.println("extras: no exception");
        } catch (UnsatisfiedLinkError e) {
            System.out.println("extras: UnsatisfiedLinkError" + (e.getMessage().contains(reason) ? " with the reason" : ""));
        }
        try {
            GamepadMappings.addMapping("03000000aaaa00000100000000000000,My pad,a:b0,");
            System.out.println("mapping: no exception");
        } catch (UnsatisfiedLinkError e) {
            System.out.println("mapping: UnsatisfiedLinkError" + (e.getMessage().contains(reason) ? " with the reason" : ""));
            System.out.println(e.getMessage());
        }
    }
}
