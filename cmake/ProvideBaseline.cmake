# For a target with a baseline (its target.cmake names the Debian suite and
# packages): unpacks the baseline sysroot, an old C library and udev headers
# for the target's architecture, into the build tree once in the build step
# (the target baseline), and links what the jar ships against it.
#
# Sets TIDEWELL_BASELINE_ROOT and TIDEWELL_GLIBC_COMPAT_HEADER; provides
# tidewell_link_against_baseline(target).

include(DebianRoot)
set(baseline_dir "${CMAKE_BINARY_DIR}/baseline")
tidewell_debian_root(baseline "${baseline_dir}" ${TIDEWELL_BASELINE_SUITE} "${TIDEWELL_DEBIAN_ARCH}"
                     ${TIDEWELL_BASELINE_PACKAGES})
set(TIDEWELL_BASELINE_ROOT "${baseline_dir}/root")

# glibc 2.27 and 2.29 gave libm's exp, log and pow families new default
# versions; the versions from glibc's first release for the architecture are
# still there and compute the same results. Binding to them keeps SDL's needs
# at that first release.
set(TIDEWELL_GLIBC_COMPAT_HEADER "${baseline_dir}/glibc-compat.h")
configure_file("${CMAKE_CURRENT_LIST_DIR}/glibc-compat.h.in" "${TIDEWELL_GLIBC_COMPAT_HEADER}" @ONLY)

function(tidewell_link_against_baseline target)
  tidewell_baseline_link_options("${TIDEWELL_BASELINE_ROOT}" link_options)
  target_compile_options(${target} PRIVATE "--sysroot=${TIDEWELL_BASELINE_ROOT}")
  target_link_options(${target} PRIVATE ${link_options})
  add_dependencies(${target} baseline)
endfunction()
