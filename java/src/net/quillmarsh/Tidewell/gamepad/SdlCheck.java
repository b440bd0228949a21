package net.quillmarsh.Tidewell.gamepad;

import net.quillmarsh.Tidewell.gamepad.natives.ExtrasNatives;

/**
 * The check of a {@link GamepadTracker}'s pads against SDL's, with the extras library: the pads
 * SDL has open that the tracker lacks connect, those it no longer has (after a stop) disconnect,
 * and the labels of open pads are read again after mappings were added.
 */
final class SdlCheck {
    private static final int SEATS = DesktopGamepads.MAX_GAMEPADS;

    private final TrackerSeats seats;
    private final int[] openIds = new int[SEATS];
    private final int[] heldIds = new int[SEATS];
    private final Gamepad[] heldPads = new Gamepad[SEATS];
    private final int[] description = new int[ExtrasNatives.DESCRIPTION_INTS];
    private int generationSeen;
    private int updatesSinceMatch;
    private int mappingChangesSeen = ExtrasNatives.mappingChanges();

    SdlCheck(TrackerSeats seats) {
        this.seats = seats;
    }

    /**
     * After an update's collect (whether it read the streams, and its generation of SDL's open
     * gamepads): matches the pads with SDL's open gamepads when they may have changed, or every
     * {@link GamepadTracker#MATCH_EVERY} updates for pads another tracker's poll opened; else,
     * when the collect failed, drops those SDL no longer has. Then the labels.
     */
    void check(boolean collected, int generation, RecordFold fold) {
        boolean changed = collected && generation != generationSeen;
        generationSeen = generation;
        if (changed || updatesSinceMatch++ % GamepadTracker.MATCH_EVERY == 0) {
            matchOpenGamepads(fold);
        } else if (!collected) {
            dropGonePads(fold);
        }
        if (mappingChangesSeen != ExtrasNatives.mappingChanges()) {
            mappingChangesSeen = ExtrasNatives.mappingChanges();
            Gamepad[] pads = seats.connectedPads();
            for (int i = 0; i < seats.count(); i++) {
                readLabels(pads[i]);
            }
        }
    }

    /**
     * Disconnects the pads SDL no longer has open: after a stop, every one. Cheap enough for every
     * update: one native call for all of them.
     */
    void dropGonePads(RecordFold fold) {
        int held = seats.count();
        if (held == 0) {
            return;
        }
        Gamepad[] pads = seats.connectedPads();
        for (int i = 0; i < held; i++) {
            heldPads[i] = pads[i];
            heldIds[i] = heldPads[i].instanceId();
        }
        int open = ExtrasNatives.openMask(heldIds, held);
        for (int i = 0; i < held; i++) {
            if ((open & (1 << i)) == 0) {
                fold.disconnect(heldPads[i]);
            }
            heldPads[i] = null;
        }
    }

    /** Connects the gamepads SDL has open that the tracker lacks, and disconnects the others. */
    private void matchOpenGamepads(RecordFold fold) {
        int open = Math.min(PadsById.openGamepads(openIds), openIds.length);
        for (int player = 1; player <= SEATS; player++) {
            Gamepad pad = seats.player(player);
            if (pad != null && !RecordFold.contains(openIds, open, pad.instanceId())) {
                fold.disconnect(pad);
            }
        }
        for (int i = 0; i < open; i++) {
            if (seats.find(openIds[i]) == null && ExtrasNatives.describe(openIds[i], description, null)) {
                fold.connect(openIds[i], description[ExtrasNatives.DESCRIPTION_IDS],
                        description[ExtrasNatives.DESCRIPTION_REAL_TYPE], true);
            }
        }
    }

    /** Reads SDL's type for the labels and its face labels again (after a mapping change). */
    private void readLabels(Gamepad pad) {
        if (ExtrasNatives.describe(pad.instanceId(), description, null)) {
            pad.setLabels(description[ExtrasNatives.DESCRIPTION_TYPE], description, ExtrasNatives.DESCRIPTION_LABELS);
        }
    }
}
