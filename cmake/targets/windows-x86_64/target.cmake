# What is true of the windows-x86_64 target: read by its own build (through
# toolchain.cmake) and by the host build's lanes for these natives.

# jni.h's platform part is this folder's jni_md.h (the host JDK's is Linux's).
# Seconds one native test may take under Wine: each takes well under one.
set(TIDEWELL_TEST_TIMEOUT 20)
