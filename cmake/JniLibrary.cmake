# tidewell_add_jni_library(NAME SOURCE...): one of the jar's native libraries,
# NAME, from its source files in the calling folder, beside which
# exports.map names what it exports (its JNI functions alone). It links SDL 3
# dynamically and takes its JNI declarations from javac's headers.
function(tidewell_add_jni_library name source)
  add_library(${name} SHARED ${source} ${ARGN})
  target_link_libraries(${name} PRIVATE SDL3::SDL3-shared desktop_gamepads_jni)
  target_compile_options(${name} PRIVATE -Wall -Wextra -Werror=return-type -fno-exceptions -fno-rtti)
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  tidewell_limit_exports(${name} "${CMAKE_CURRENT_SOURCE_DIR}/exports.map")
  if(COMMAND tidewell_link_against_baseline)
    tidewell_link_against_baseline(${name})
  endif()
endfunction()
