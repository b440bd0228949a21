# Provides the imported target SDL3::SDL3-shared, and says which SDL that is.
#
# Which SDL the jar bundles is chosen with TIDEWELL_SDL3_SOURCE: a release
# tarball (checked against TIDEWELL_SDL3_SOURCE_SHA256 when that is set) or an
# unpacked source tree. Left empty, it is Debian's libsdl3 source package,
# fetched once into the build tree by the build step. Every target build
# builds its SDL from that one source, with only the subsystems the library
# needs, for the toolchain's target and, on Linux, against the baseline
# sysroot. SDL is configured and built in the build step (ExternalProject),
# whose output shows SDL's own messages when a step fails; a configure only
# unpacks a tarball once.
#
# The host build's own SDL, which its native and JVM tests run on: when the
# jar's natives for the host's row come from a target build of their own
# (TIDEWELL_JAR_TARGETS names it), the host build uses an SDL 3 that
# find_package can see (a system package, or CMAKE_PREFIX_PATH), else it
# builds Debian's source package: the oldest SDL the library supports. When the
# host build's natives are the jar's, it builds the chosen source too.
#
# Sets TIDEWELL_SDL3_ORIGIN (one line: where this build's SDL comes from), and
# for a built SDL TIDEWELL_SDL3_SOURCE_HASH and TIDEWELL_SDL3_COMMIT (the
# source tarball's SHA-256 and git commit, where known).

include(ExternalProject)
set(TIDEWELL_SDL3_DEBIAN_VERSION 3.2.10+ds-1)
# The SHA-256 of that package's upstream tarball, checked once it is fetched.
set(TIDEWELL_SDL3_DEBIAN_SHA256 dede2b1f08d2a7c6c5ec558258de75c846c5e3ea5e5687f8b2f9d896c8467335)
set(TIDEWELL_SDL3_SOURCE "" CACHE STRING
    "SDL 3 source to build and bundle: a release tarball or an unpacked tree (empty: Debian's libsdl3 ${TIDEWELL_SDL3_DEBIAN_VERSION} source package)")
set(TIDEWELL_SDL3_SOURCE_SHA256 "" CACHE STRING
    "SHA-256 that the SDL 3 source tarball must have (checked when set)")

# The commit a tarball made by git archive was made from, or "unknown".
function(tidewell_tarball_commit tarball out)
  set(commit unknown)
  find_program(GIT_EXECUTABLE git)
  if(tarball MATCHES "\\.tar\\.xz$")
    set(unpack xz -dc)
  elseif(tarball MATCHES "\\.(tar\\.gz|tgz)$")
    set(unpack gzip -dc)
  endif()
  if(GIT_EXECUTABLE AND unpack)
    execute_process(COMMAND ${unpack} "${tarball}" COMMAND "${GIT_EXECUTABLE}" get-tar-commit-id
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(found MATCHES "^[0-9a-f]+$")
      set(commit "${found}")
    endif()
  endif()
  set(${out} "${commit}" PARENT_SCOPE)
endfunction()

# Unpacks the tarball into DIR/src-<hash>, once, and sets OUT to the tree in it.
function(tidewell_unpack_sdl3_tarball tarball hash dir out)
  string(SUBSTRING "${hash}" 0 16 short)
  set(unpacked "${dir}/src-${short}")
  if(NOT EXISTS "${unpacked}/.unpacked")
    file(REMOVE_RECURSE "${unpacked}")
    file(ARCHIVE_EXTRACT INPUT "${tarball}" DESTINATION "${unpacked}")
    file(TOUCH "${unpacked}/.unpacked")
  endif()
  file(GLOB tree LIST_DIRECTORIES true "${unpacked}/*/CMakeLists.txt")
  list(LENGTH tree count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "TIDEWELL_SDL3_SOURCE: ${tarball} does not hold one source tree with a CMakeLists.txt")
  endif()
  cmake_path(GET tree PARENT_PATH tree)
  set(${out} "${tree}" PARENT_SCOPE)
endfunction()

# The version a source tree's SDL_version.h declares.
function(tidewell_sdl3_tree_version tree out)
  file(STRINGS "${tree}/include/SDL3/SDL_version.h" lines REGEX "^#define SDL_(MAJOR|MINOR|MICRO)_VERSION ")
  set(version "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".* ([0-9]+).*" "\\1" number "${line}")
    list(APPEND version "${number}")
  endforeach()
  list(JOIN version "." version)
  set(${out} "${version}" PARENT_SCOPE)
endfunction()

# Debian's libsdl3 source package, fetched by the build step into DIR/src
# (the target sdl3_source, made once), its tarball checked against the hash
# above.
function(tidewell_fetch_debian_sdl3 dir)
  if(TARGET sdl3_source)
    return()
  endif()
  string(REGEX REPLACE "-[^-]*$" "" upstream "${TIDEWELL_SDL3_DEBIAN_VERSION}")
  set(tarball "${dir}/libsdl3_${upstream}.orig.tar.xz")
  ExternalProject_Add(sdl3_source
    PREFIX "${dir}/fetch"
    SOURCE_DIR "${dir}/src"
    DOWNLOAD_COMMAND "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/fetch-debian.sh" source "${dir}" trixie
                     "libsdl3=${TIDEWELL_SDL3_DEBIAN_VERSION}"
    COMMAND sh -c "echo '${TIDEWELL_SDL3_DEBIAN_SHA256}  ${tarball}' | sha256sum -c --strict"
    CONFIGURE_COMMAND ""
    BUILD_COMMAND ""
    INSTALL_COMMAND ""
    LOG_DOWNLOAD ON
    LOG_OUTPUT_ON_FAILURE ON)
endfunction()

# Finds SOURCE (a tarball, a tree, or empty for Debian's source package) for
# builds under DIR. Sets TIDEWELL_SDL3_TREE, TIDEWELL_SDL3_VERSION,
# TIDEWELL_SDL3_SOURCE_HASH, TIDEWELL_SDL3_COMMIT, TIDEWELL_SDL3_ORIGIN and
# TIDEWELL_SDL3_FETCH_TARGET (the target that fetches the tree, or empty) in
# the caller.
function(tidewell_find_sdl3_source source dir)
  set(hash unknown)
  set(commit unknown)
  set(fetch_target "")
  if(source STREQUAL "")
    tidewell_fetch_debian_sdl3("${dir}")
    set(tree "${dir}/src")
    set(fetch_target sdl3_source)
    set(hash "${TIDEWELL_SDL3_DEBIAN_SHA256}")
    set(origin "Debian's libsdl3 ${TIDEWELL_SDL3_DEBIAN_VERSION} source package")
  elseif(IS_DIRECTORY "${source}")
    if(TIDEWELL_SDL3_SOURCE_SHA256)
      message(FATAL_ERROR "TIDEWELL_SDL3_SOURCE_SHA256 is checked against a tarball, "
                          "but TIDEWELL_SDL3_SOURCE names a directory: ${source}")
    endif()
    set(tree "${source}")
    set(origin "the source tree ${source}")
  elseif(EXISTS "${source}")
    file(SHA256 "${source}" hash)
    if(TIDEWELL_SDL3_SOURCE_SHA256)
      string(TOLOWER "${TIDEWELL_SDL3_SOURCE_SHA256}" expected)
      if(NOT hash STREQUAL expected)
        message(FATAL_ERROR "TIDEWELL_SDL3_SOURCE: ${source} has SHA-256 ${hash}, "
                            "not ${expected} as TIDEWELL_SDL3_SOURCE_SHA256 says")
      endif()
    endif()
    tidewell_unpack_sdl3_tarball("${source}" "${hash}" "${dir}" tree)
    tidewell_tarball_commit("${source}" commit)
    cmake_path(GET source FILENAME name)
    set(origin "${name}")
  else()
    message(FATAL_ERROR "TIDEWELL_SDL3_SOURCE: ${source} does not exist")
  endif()
  if(fetch_target)
    string(REGEX MATCH "^[0-9.]+[0-9]" version "${TIDEWELL_SDL3_DEBIAN_VERSION}")
  else()
    tidewell_sdl3_tree_version("${tree}" version)
  endif()
  set(TIDEWELL_SDL3_FETCH_TARGET "${fetch_target}" PARENT_SCOPE)
  set(TIDEWELL_SDL3_TREE "${tree}" PARENT_SCOPE)
  set(TIDEWELL_SDL3_VERSION "${version}" PARENT_SCOPE)
  set(TIDEWELL_SDL3_SOURCE_HASH "${hash}" PARENT_SCOPE)
  set(TIDEWELL_SDL3_COMMIT "${commit}" PARENT_SCOPE)
  set(TIDEWELL_SDL3_ORIGIN "${origin}" PARENT_SCOPE)
endfunction()

# Configures, builds and installs SDL from SOURCE into PREFIX in the build
# step (the target sdl3, after FETCH_TARGET where one is named), and provides
# it as SDL3::SDL3-shared. A failing step prints SDL's own output.
function(tidewell_build_sdl3 source work prefix fetch_target)
  set(options "")
  if(CMAKE_TOOLCHAIN_FILE)
    file(REAL_PATH "${CMAKE_TOOLCHAIN_FILE}" toolchain BASE_DIRECTORY "${CMAKE_SOURCE_DIR}")
    list(APPEND options "-DCMAKE_TOOLCHAIN_FILE=${toolchain}")
  endif()
  # Build paths stay out of the binaries, so that two build directories make
  # the same files.
  set(c_flags "${TIDEWELL_PREFIX_MAP_FLAGS}")
  if(TIDEWELL_BASELINE_ROOT)
    # The baseline's glibc is newer than the natives may need. SDL 3.4's
    # process API would set a child's working directory with a glibc 2.29
    # function, which nothing here uses.
    list(APPEND options "-DTIDEWELL_BASELINE_ROOT=${TIDEWELL_BASELINE_ROOT}"
         -DHAVE_POSIX_SPAWN_FILE_ACTIONS_ADDCHDIR_NP=)
    string(APPEND c_flags " -include ${TIDEWELL_GLIBC_COMPAT_HEADER}")
  endif()
  tidewell_sdl3_files("${prefix}")
  list(APPEND options ${TIDEWELL_SDL3_KIND_OPTIONS})
  list(APPEND options
    "-DCMAKE_C_FLAGS=${c_flags}" "-DCMAKE_CXX_FLAGS=${TIDEWELL_PREFIX_MAP_FLAGS}"
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
    "-DCMAKE_INSTALL_PREFIX=${prefix}" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_BINDIR=bin
    -DSDL_SHARED=ON -DSDL_STATIC=OFF
    -DSDL_TEST_LIBRARY=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_DOCS=OFF
    -DSDL_UNIX_CONSOLE_BUILD=ON
    -DSDL_VIDEO=OFF -DSDL_AUDIO=OFF -DSDL_RENDER=OFF -DSDL_GPU=OFF -DSDL_CAMERA=OFF
    -DSDL_HAPTIC=OFF -DSDL_POWER=OFF -DSDL_DIALOG=OFF
    -DSDL_JOYSTICK=ON -DSDL_HIDAPI=ON -DSDL_HIDAPI_JOYSTICK=ON
    -DSDL_VIRTUAL_JOYSTICK=ON ${TIDEWELL_SDL3_OPTIONS}
    -DSDL_DBUS=OFF -DSDL_IBUS=OFF -DSDL_LIBURING=OFF -DSDL_PIPEWIRE=OFF)

  # SDL's build tree remembers its source: one made from another source (the
  # build now bundles another SDL) goes, with what it installed.
  if(EXISTS "${work}/build/CMakeCache.txt")
    file(STRINGS "${work}/build/CMakeCache.txt" home REGEX "^CMAKE_HOME_DIRECTORY:")
    string(REGEX REPLACE "^[^=]*=" "" home "${home}")
    file(REAL_PATH "${source}" real_source)
    if(NOT home STREQUAL real_source)
      message(STATUS "SDL 3's build tree was made from ${home}: removed")
      file(REMOVE_RECURSE "${work}/build" "${work}/ep" "${prefix}")
    endif()
  endif()

  # A target's baseline sysroot is unpacked before SDL is configured against it.
  set(after ${fetch_target})
  if(TARGET baseline)
    list(APPEND after baseline)
  endif()
  ExternalProject_Add(sdl3
    PREFIX "${work}/ep"
    SOURCE_DIR "${source}"
    BINARY_DIR "${work}/build"
    INSTALL_DIR "${prefix}"
    DOWNLOAD_COMMAND ""
    DEPENDS ${after}
    CMAKE_GENERATOR "${CMAKE_GENERATOR}"
    CMAKE_ARGS ${options}
    BUILD_BYPRODUCTS "${TIDEWELL_SDL3_FILE}" ${TIDEWELL_SDL3_IMPLIB}
    LOG_CONFIGURE ON
    LOG_BUILD ON
    LOG_INSTALL ON
    LOG_OUTPUT_ON_FAILURE ON)
  if(toolchain)
    # A changed toolchain file configures SDL again.
    ExternalProject_Add_StepDependencies(sdl3 configure "${toolchain}")
  endif()

  # What SDL's own package configuration would say, known before SDL is built.
  file(MAKE_DIRECTORY "${prefix}/include")
  add_library(SDL3::SDL3-shared SHARED IMPORTED GLOBAL)
  add_dependencies(SDL3::SDL3-shared sdl3)
  set_target_properties(SDL3::SDL3-shared PROPERTIES
    IMPORTED_LOCATION "${TIDEWELL_SDL3_FILE}"
    INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include")
  if(TIDEWELL_SDL3_SONAME)
    set_target_properties(SDL3::SDL3-shared PROPERTIES IMPORTED_SONAME "${TIDEWELL_SDL3_SONAME}")
  endif()
  if(TIDEWELL_SDL3_IMPLIB)
    set_target_properties(SDL3::SDL3-shared PROPERTIES IMPORTED_IMPLIB "${TIDEWELL_SDL3_IMPLIB}")
  endif()
endfunction()

# A host build whose natives a target build makes tests on the system's SDL,
# or on Debian's source package; any other build builds the chosen source.
set(build_chosen_sdl3 ON)
# An SDL this build made is looked for again below, once it is known which.
string(FIND "${SDL3_DIR}" "${CMAKE_BINARY_DIR}/sdl3/" own)
if(own EQUAL 0)
  unset(SDL3_DIR CACHE)
endif()
if(DEFINED TIDEWELL_SDL3_TREE)
  # A target build builds the source the host build passed on.
elseif(TIDEWELL_NATIVES_FROM_TARGET_BUILD)
  set(build_chosen_sdl3 OFF)
  find_package(SDL3 3.2 CONFIG QUIET COMPONENTS SDL3-shared)
elseif(NOT TIDEWELL_SDL3_SOURCE)
  find_package(SDL3 3.2 CONFIG QUIET COMPONENTS SDL3-shared)
endif()

if(SDL3_FOUND)
  set(TIDEWELL_SDL3_ORIGIN "the system's SDL 3 (${SDL3_DIR})")
  set(TIDEWELL_SDL3_SOURCE_HASH unknown)
  set(TIDEWELL_SDL3_COMMIT unknown)
  find_file(TIDEWELL_SDL3_LICENSE NAMES LICENSE.txt copyright
            PATHS "${SDL3_DIR}/../../../share/licenses/SDL3" /usr/share/doc/libsdl3-0
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
else()
  set(sdl3_work "${CMAKE_BINARY_DIR}/sdl3")
  set(sdl3_prefix "${sdl3_work}/prefix")
  if(DEFINED TIDEWELL_SDL3_TREE)
    # A target build: the host build found the source, fetched it where it
    # had to, and passed it on.
    tidewell_sdl3_tree_version("${TIDEWELL_SDL3_TREE}" TIDEWELL_SDL3_VERSION)
    set(TIDEWELL_SDL3_FETCH_TARGET "")
  elseif(build_chosen_sdl3)
    tidewell_find_sdl3_source("${TIDEWELL_SDL3_SOURCE}" "${sdl3_work}")
  else()
    tidewell_find_sdl3_source("" "${sdl3_work}")
  endif()
  tidewell_build_sdl3("${TIDEWELL_SDL3_TREE}" "${sdl3_work}" "${sdl3_prefix}" "${TIDEWELL_SDL3_FETCH_TARGET}")
  set(TIDEWELL_SDL3_LICENSE "${TIDEWELL_SDL3_TREE}/LICENSE.txt")
  set(SDL3_VERSION "${TIDEWELL_SDL3_VERSION}")
  # Where SDL's package configuration will be once it is built, for another
  # build that reuses this SDL (the sanitizer build; see run-tests.sh).
  set(SDL3_DIR "${sdl3_prefix}/lib/cmake/SDL3" CACHE PATH "The SDL 3 package configuration's directory" FORCE)
endif()

message(STATUS "SDL 3 ${SDL3_VERSION} from ${TIDEWELL_SDL3_ORIGIN}")
