/*
 * The pads whose events the extras keep, and their rings (see stream_pads.h).
 */
#include "stream_pads.h"

// Holds a fixed table of pads, each with its own event rings, and the slower paths behind the
// header's inline look-ups and ring_add. A slot whose ID is 0 is free. A ring's memory comes with
// its first event and goes when its slot is taken again, the rings are resized or every pad is
// forgotten.
StreamPad stream_pads[STREAM_PADS];
int stream_capacity = net_quillmarsh_Tidewell_gamepad_GamepadLibrary_DEFAULT_STREAM_CAPACITY;
Uint32 stream_generation;

// Never null, so that find_pad can read its ID unchecked.
StreamPad *stream_last_found = &stream_pads[0];

static void free_ring(Ring *ring)
{
    SDL_free(ring->entries);
    SDL_zerop(ring);
}

// Clears the gamepad pointer without closing it: that open must already be given back, or closed
// by SDL.
static void free_pad(StreamPad *pad)
{
    for (int ring = 0; ring < RINGS; ++ring) {
        free_ring(&pad->rings[ring]);
    }
    SDL_zerop(pad);
}

StreamPad *find_pad_in_slots(SDL_JoystickID id)
{
    // 0 would match a free slot.
    if (id == 0) {
        return NULL;
    }
    for (int slot = 0; slot < STREAM_PADS; ++slot) {
        if (stream_pads[slot].id == id) {
            stream_last_found = &stream_pads[slot];
            return stream_last_found;
        }
    }
    return NULL;
}

/* For pad_for: a slot for a pad that has none. */
StreamPad *take_slot(SDL_JoystickID id)
{
    StreamPad *pad = NULL;
    if (id == 0) {
        return NULL;
    }
    // Free slots go first, so that gone pads stay known, and pad_for refuses them, as long as
    // possible.
    for (int pass = 0; pass < 2 && !pad; ++pass) {
        for (int slot = 0; slot < STREAM_PADS && !pad; ++slot) {
            StreamPad *candidate = &stream_pads[slot];
            if (pass == 0 ? candidate->id == 0 : candidate->gone && !candidate->gamepad) {
                pad = candidate;
            }
        }
    }
    if (!pad) {
        return NULL;
    }
    free_pad(pad);
    pad->id = id;
    return pad;
}

void forget_pads(void)
{
    for (int slot = 0; slot < STREAM_PADS; ++slot) {
        free_pad(&stream_pads[slot]);
    }
}

void resize_rings(int capacity)
{
    stream_capacity = capacity;
    for (int slot = 0; slot < STREAM_PADS; ++slot) {
        StreamPad *pad = &stream_pads[slot];
        // The changes ring is skipped: its size does not follow stream_capacity.
        for (int ring = RING_CHANGES + 1; ring < RINGS; ++ring) {
            Sint32 dropped = pad->rings[ring].dropped;
            free_ring(&pad->rings[ring]);
            pad->rings[ring].dropped = dropped;
        }
        pad->filled &= 1u << RING_CHANGES;
    }
}

Entry *ring_add_first_or_full(StreamPad *pad, int which, int capacity, bool keep_oldest)
{
    Ring *ring = &pad->rings[which];
    if (!ring->entries) {
        ring->entries = (Entry *)SDL_malloc((size_t)capacity * sizeof(Entry));
        // Entries stay null, so the next event tries again.
        if (!ring->entries) {
            ++ring->dropped;
            return NULL;
        }
        ring->capacity = capacity;
    }
    if (ring->count == ring->capacity) {
        ++ring->dropped;
        if (keep_oldest) {
            return NULL;
        }
        // With capacity 4 and start 3, start wraps to 0 and count falls to 3, so the new entry
        // lands in slot 3, where the oldest was.
        ring->start = ring_slot(ring, 1);
        --ring->count;
    }
    Entry *entry = &ring->entries[ring_slot(ring, ring->count)];
    ++ring->count;
    pad->filled |= 1u << which;
    return entry;
}
