/*
 * Counts heap allocations made during polls, telling the library's own apart
 * from SDL's. SDL allocates through SDL_malloc, so counting wrappers installed
 * with SDL_SetMemoryFunctions see all of SDL's; this executable's own malloc
 * family stands in front of the C library's for every object in the process
 * and counts the calls that come straight from the library's code.
 *
 *   poll_allocations POLLS      prints "name value" lines
 */
#include "fake_jni.h"
#include "net_quillmarsh_Tidewell_gamepad_DesktopGamepads.h"

#include <SDL3/SDL.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

extern "C" {
// These are glibc's inner entry points. The wrappers below must forward to them, because a call to
// malloc by its usual name would come back to the wrapper and recurse.
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void __libc_free(void *pointer);
}

namespace {

// True only around the measured loop, which keeps start-up, warm-up and shutdown out of both
// counters.
bool counting;
long library_allocations;
long sdl_allocations;
void *library_base;

void count_if_from_library(void *caller)
{
    // The cheap test comes first, so calls outside the measured loop cost no dladdr lookup.
    if (!counting || !library_base) {
        return;
    }
    Dl_info info;
    if (dladdr(caller, &info) && info.dli_fbase == library_base) {
        ++library_allocations;
    }
}

// SDL's original functions. main fills these in before it installs the wrappers, which would
// otherwise call through null pointers.
SDL_malloc_func sdl_malloc;
SDL_calloc_func sdl_calloc;
SDL_realloc_func sdl_realloc;
SDL_free_func sdl_free;

void *SDLCALL counted_malloc(size_t size)
{
    // The bool adds 0 or 1, so no branch is needed.
    sdl_allocations += counting;
    return sdl_malloc(size);
}

void *SDLCALL counted_calloc(size_t count, size_t size)
{
    sdl_allocations += counting;
    return sdl_calloc(count, size);
}

void *SDLCALL counted_realloc(void *pointer, size_t size)
{
    sdl_allocations += counting;
    return sdl_realloc(pointer, size);
}

}  // namespace

extern "C" void *malloc(size_t size)
{
    // The return address has to be taken here. Inside count_if_from_library it would point into
    // this executable instead of at malloc's caller.
    count_if_from_library(__builtin_return_address(0));
    return __libc_malloc(size);
}

extern "C" void *calloc(size_t count, size_t size)
{
    count_if_from_library(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

extern "C" void *realloc(void *pointer, size_t size)
{
    count_if_from_library(__builtin_return_address(0));
    return __libc_realloc(pointer, size);
}

extern "C" void free(void *pointer)
{
    // Frees are not counted, but they are forwarded so that each block returns to the allocator it
    // came from.
    __libc_free(pointer);
}

int main(int argc, char **argv)
{
    long polls = argc > 1 ? std::atol(argv[1]) : 1000000;
    if (polls <= 0) {
        return 2;
    }
    // Installed before start, so that SDL's allocations pass through the wrappers from its
    // start-up on.
    SDL_GetOriginalMemoryFunctions(&sdl_malloc, &sdl_calloc, &sdl_realloc, &sdl_free);
    SDL_SetMemoryFunctions(counted_malloc, counted_calloc, counted_realloc, sdl_free);

    Dl_info info;
    if (!dladdr(reinterpret_cast<void *>(&Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_poll),
                &info)) {
        return 1;
    }
    library_base = info.dli_fbase;

    FakeJni jni;
    JNIEnv *env = jni.env();
    if (Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_start(env, nullptr)) {
        return 1;
    }
    Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_pretendPlug(env, nullptr, 0x1209, 0x0001);
    FakeIntArray out;
    out.ints.assign(64 * 4, 0);
    // The warm-up drains the plug's events and lets one-time allocations happen before counting
    // begins.
    for (int i = 0; i < 1000; ++i) {
        Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_poll(env, nullptr, jni.ref(out));
    }

    long records = 0;
    counting = true;
    for (long i = 0; i < polls; ++i) {
        // Button 0 changes every 1024 polls: pressed at 0, released at 1024, pressed at 2048. A
        // million polls thus hold 977 changes.
        if ((i & 1023) == 0) {
            Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_pretendButton(env, nullptr, 0,
                                                                               (i & 1024) == 0);
        }
        records += Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_poll(env, nullptr,
                                                                            jni.ref(out));
    }
    counting = false;

    Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_stop(env, nullptr);
    std::printf("polls %ld\nrecords %ld\n", polls, records);
    std::printf("library_allocations_per_poll %.6f\n", static_cast<double>(library_allocations) / polls);
    std::printf("sdl_allocations_per_poll %.6f\n", static_cast<double>(sdl_allocations) / polls);
    // Only the library's own allocations decide the exit status; SDL's are just reported.
    return library_allocations == 0 ? 0 : 1;
}
