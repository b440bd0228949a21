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
  set(exports "${CMAKE_CURRENT_SOURCE_DIR}/exports.map")
  if(WIN32)
    # System.loadLibrary("NAME") looks for NAME.dll. JNIEXPORT marks the JNI
    # functions for export, and a DLL that marks any exports none else.
    set_target_properties(${name} PROPERTIES PREFIX "")
  elseif(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    # The GNU linker's version script also keeps anything pulled in from
    # static runtime pieces out of the dynamic table.
    # Every SDL function is bound at load, so an SDL that lacks one fails
    # System.load with its name rather than the first call. SDL is looked
    # for beside the library and nowhere else of the build's.
    target_link_options(${name} PRIVATE "LINKER:--version-script=${exports}" "LINKER:--no-undefined"
                        "LINKER:-z,now")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${exports}")
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
  endif()
  if(COMMAND tidewell_link_against_baseline)
    tidewell_link_against_baseline(${name})
  endif()
endfunction()
