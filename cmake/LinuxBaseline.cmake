# Shared by the Linux targets' toolchain files: how to compile and link against a
# baseline sysroot, a tree unpacked from Debian 11's packages (glibc 2.31; see
# ProvideBaseline.cmake), so that what the jar ships loads on every maintained
# distribution.
#
# Debian's gcc given only --sysroot still takes its start files and libraries
# from its own directories first, which are not sysroot-relative; naming the
# sysroot's directories with -B (start files) and -L (libraries) puts them in
# front.
function(tidewell_baseline_link_options root out)
  set(${out}
    "--sysroot=${root}"
    "-B${root}/usr/lib/${TIDEWELL_GNU_TRIPLET}"
    "-L${root}/usr/lib/${TIDEWELL_GNU_TRIPLET}"
    "-L${root}/lib/${TIDEWELL_GNU_TRIPLET}"
    PARENT_SCOPE)
endfunction()

# Given TIDEWELL_BASELINE_ROOT (SDL's own configure is), everything this
# toolchain builds uses the baseline.
if(TIDEWELL_BASELINE_ROOT)
  set(CMAKE_SYSROOT "${TIDEWELL_BASELINE_ROOT}")
  tidewell_baseline_link_options("${TIDEWELL_BASELINE_ROOT}" baseline_link_options)
  list(JOIN baseline_link_options " " baseline_link_flags)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "${baseline_link_flags}")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "${baseline_link_flags}")
  set(CMAKE_MODULE_LINKER_FLAGS_INIT "${baseline_link_flags}")
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TIDEWELL_BASELINE_ROOT)
endif()
