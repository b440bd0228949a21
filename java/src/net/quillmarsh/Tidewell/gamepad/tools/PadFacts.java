package net.quillmarsh.Tidewell.gamepad.tools;

import java.util.ArrayList;
import java.util.List;
import net.quillmarsh.Tidewell.gamepad.Capability;
import net.quillmarsh.Tidewell.gamepad.PadsById;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;

/** What SDL says of an open pad and what it can do, in words, for the tools. */
final class PadFacts {
    private static final int[] CAPABILITIES = {
        Capability.RUMBLE, Capability.TRIGGER_RUMBLE, Capability.RGB_LED,
        Capability.MONO_LED, Capability.PLAYER_LED,
    };
    private static final String[] CAPABILITY_NAMES = {
        "rumble", "trigger rumble", "RGB light", "light", "player lights",
    };
    private static final String[] POWER_STATES = {
        "unknown", "on battery", "no battery", "charging", "charged",
    };
    private static final String[] CONNECTIONS = {"unknown", "wired", "wireless"};

    private PadFacts() {
    }

    /** Such as "rumble, trigger rumble, RGB light", or "none". */
    static String capabilities(int instanceId) {
        int capabilities = PadsById.capabilities(instanceId);
        List<String> names = new ArrayList<>();
        for (int i = 0; i < CAPABILITIES.length; i++) {
            if ((capabilities & CAPABILITIES[i]) != 0) {
                names.add(CAPABILITY_NAMES[i]);
            }
        }
        return names.isEmpty() ? "none" : String.join(", ", names);
    }

    /** Such as "charging, 80%", or "unknown". */
    static String battery(int instanceId) {
        int state = PadsById.batteryState(instanceId);
        int percent = PadsById.batteryPercent(instanceId);
        String words = state >= 0 && state < POWER_STATES.length ? POWER_STATES[state] : "unknown";
        return percent >= 0 ? words + ", " + percent + "%" : words;
    }

    /** "wired", "wireless" or "unknown". */
    static String connection(int instanceId) {
        int state = PadsById.connectionState(instanceId);
        return state >= 0 && state < CONNECTIONS.length ? CONNECTIONS[state] : "unknown";
    }

    /** Battery, connection and capabilities on one line. */
    static String line(int instanceId) {
        return "battery " + battery(instanceId) + "; " + connection(instanceId) + "; can: "
                + capabilities(instanceId);
    }

    /** What a recording pretend pad last felt, or null for any other pad. */
    static String feedback(int instanceId, int[] buffer) {
        if (!PretendPads.feedback(instanceId, buffer)) {
            return null;
        }
        return String.format("felt: rumble %d/%d, triggers %d/%d, light #%02x%02x%02x, player index %d",
                buffer[PretendPads.FEEDBACK_RUMBLE_LOW], buffer[PretendPads.FEEDBACK_RUMBLE_HIGH],
                buffer[PretendPads.FEEDBACK_TRIGGER_LEFT], buffer[PretendPads.FEEDBACK_TRIGGER_RIGHT],
                buffer[PretendPads.FEEDBACK_RED], buffer[PretendPads.FEEDBACK_GREEN],
                buffer[PretendPads.FEEDBACK_BLUE], buffer[PretendPads.FEEDBACK_PLAYER_INDEX]);
    }
}
