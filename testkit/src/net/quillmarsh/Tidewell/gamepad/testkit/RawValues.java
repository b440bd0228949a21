package net.quillmarsh.Tidewell.gamepad.testkit;

/** Game values to the raw values a pretend pad's axes take, and back. */
final class RawValues {
    private RawValues() {
    }

    /** -1 to 1 to -32768 to 32767, as a record reports a stick. */
    static int stick(float value) {
        if (!(value >= -1f && value <= 1f)) {
            throw new IllegalArgumentException("a stick's value is -1 to 1, not " + value);
        }
        return value >= 0f ? Math.round(value * 32767f) : Math.round(value * 32768f);
    }

    /** 0 to 1 to 0 to 32767, as a record reports a trigger. */
    static int trigger(float value) {
        if (!(value >= 0f && value <= 1f)) {
            throw new IllegalArgumentException("a trigger's value is 0 to 1, not " + value);
        }
        return Math.round(value * 32767f);
    }

    /**
     * The raw value to give a pretend pad's trigger, which rests at -32768, for SDL to report
     * {@code reported} (0 to 32767): SDL maps the full range onto 0 to 32767 with this float
     * arithmetic, so the inverse is found among the few raw values next to it.
     */
    static int triggerInput(int reported) {
        if (reported < 0 || reported > 32767) {
            throw new IllegalArgumentException("a trigger reports 0 to 32767, not " + reported);
        }
        int guess = reported * 2 - 32768;
        for (int raw = Math.max(-32768, guess - 2); raw <= Math.min(32767, guess + 3); raw++) {
            if (reportedTrigger(raw) == reported) {
                return raw;
            }
        }
        return guess;
    }

    /** What SDL reports for a trigger's raw value. */
    static int reportedTrigger(int raw) {
        float normalized = (float) (raw + 32768) / 65535;
        return (int) (normalized * 32767);
    }
}
