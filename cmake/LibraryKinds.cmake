# The one place that knows the kinds of shared library this build makes: an
# ELF shared object (Linux), a PE DLL (Windows), and where a Mach-O dylib
# (macOS) would go. A new OS adds its kind here; everything else asks.
#
# Sets TIDEWELL_LIBRARY_KIND (ELF, PE) for this build's target, and provides
#   tidewell_limit_exports(target exports.map)  what a library exports and how it binds
#   tidewell_sdl3_files(prefix)                 SDL 3's files in an installed prefix
#   tidewell_staged_sdl3_name(out)              the name SDL 3 goes into the jar under
# The test scripts' side of the same choice is tests/scripts/library-kind.sh.

if(WIN32)
  set(TIDEWELL_LIBRARY_KIND PE)
elseif(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  set(TIDEWELL_LIBRARY_KIND ELF)
else()
  # Mach-O would go here: an install name of @loader_path/libSDL3.0.dylib for
  # SDL, -exported_symbols_list in place of the version script, and its own
  # branch in the test scripts' library-kind.sh.
  message(FATAL_ERROR "No kind of shared library is known for ${CMAKE_SYSTEM_NAME} "
                      "(see cmake/LibraryKinds.cmake)")
endif()

# The library's JNI functions alone are exported (exports.map names them), and
# every symbol it needs is bound when it is loaded.
function(tidewell_limit_exports name exports)
  if(TIDEWELL_LIBRARY_KIND STREQUAL PE)
    # System.loadLibrary("NAME") looks for NAME.dll. JNIEXPORT marks the JNI
    # functions for export, and a DLL that marks any exports none else; a DLL
    # binds its imports at load.
    set_target_properties(${name} PROPERTIES PREFIX "")
  elseif(TIDEWELL_LIBRARY_KIND STREQUAL ELF)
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
endfunction()

# Sets TIDEWELL_SDL3_FILE (what loads), TIDEWELL_SDL3_SONAME (the name a
# library that links it asks for, ELF), TIDEWELL_SDL3_IMPLIB (what a library
# links against, PE) for an SDL 3 installed into PREFIX, and
# TIDEWELL_SDL3_KIND_OPTIONS (what SDL's own build needs for this kind).
function(tidewell_sdl3_files prefix)
  if(TIDEWELL_LIBRARY_KIND STREQUAL PE)
    set(TIDEWELL_SDL3_FILE "${prefix}/bin/SDL3.dll" PARENT_SCOPE)
    set(TIDEWELL_SDL3_IMPLIB "${prefix}/lib/libSDL3.dll.a" PARENT_SCOPE)
    set(TIDEWELL_SDL3_KIND_OPTIONS "" PARENT_SCOPE)
  elseif(TIDEWELL_LIBRARY_KIND STREQUAL ELF)
    set(TIDEWELL_SDL3_FILE "${prefix}/lib/libSDL3.so.0" PARENT_SCOPE)
    set(TIDEWELL_SDL3_SONAME libSDL3.so.0 PARENT_SCOPE)
    # Every symbol bound at load, like the libraries that use it.
    set(TIDEWELL_SDL3_KIND_OPTIONS "-DCMAKE_SHARED_LINKER_FLAGS_RELWITHDEBINFO=-Wl,-z,now" PARENT_SCOPE)
  endif()
endfunction()

# The name SDL 3 is staged under beside the libraries: the one they ask the
# loader for (an ELF soname, found through $ORIGIN; a DLL's file name).
function(tidewell_staged_sdl3_name out)
  if(TIDEWELL_LIBRARY_KIND STREQUAL PE)
    get_target_property(location SDL3::SDL3-shared LOCATION)
    cmake_path(GET location FILENAME name)
  else()
    set(name "$<TARGET_SONAME_FILE_NAME:SDL3::SDL3-shared>")
  endif()
  set(${out} "${name}" PARENT_SCOPE)
endfunction()
