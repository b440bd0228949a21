# What every Linux target shares, read by its target.cmake before the facts
# of its own architecture (Debian's name for it, the GNU triplet, glibc's
# first symbol version there).

# What the jar ships is built against Debian 11's C library, so that it loads
# on every maintained distribution (see LinuxBaseline.cmake), and needs no
# newer glibc than this.
set(TIDEWELL_BASELINE_SUITE bullseye)
set(TIDEWELL_BASELINE_PACKAGES libc6 libc6-dev linux-libc-dev libudev1 libudev-dev)
set(TIDEWELL_GLIBC_CEILING 2.17)

# jni.h's platform part comes from the JDK's include/linux.
set(TIDEWELL_JNI_PLATFORM linux)
# Pads are found and hot-plugged through udev.
set(TIDEWELL_SDL_OPTIONS -DSDL_LIBUDEV=ON)
