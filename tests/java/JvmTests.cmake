# The JUnit suite's jar and the one function every JVM test goes through, for
# the java and lanes rooms. JUnit 5 comes from Debian's junit5 package; each
# suite runs with -Xcheck:jni, and any JNI or native-access warning the VM
# prints fails it.
find_file(JUNIT_CONSOLE_JAR junit-platform-console-standalone.jar PATHS /usr/share/java REQUIRED)
file(REAL_PATH "${JUNIT_CONSOLE_JAR}" junit_console_file)
cmake_path(GET junit_console_file PARENT_PATH JUNIT_CONSOLE_JAR_DIRECTORY)

set(java_tests java/net/quillmarsh/Tidewell/gamepad)
add_jar(jvm_tests
  SOURCES
    ${java_tests}/PretendControllerTest.java
    ${java_tests}/GamepadEventsTest.java
    ${java_tests}/loader/NativeLoaderTest.java
    ${java_tests}/loader/LoaderProbe.java
    ${java_tests}/loader/TwoLoaderProbe.java
    ${java_tests}/loader/SafeLoadingTest.java
    ${java_tests}/loader/NativeCacheTest.java
    ${java_tests}/loader/OtherUsersTest.java
    ${java_tests}/ShutdownHookProbe.java
    ${java_tests}/WithoutNativesProbe.java
    ${java_tests}/GamepadTrackerTest.java
    ${java_tests}/PadsByIdTest.java
    ${java_tests}/JoysticksTest.java
    ${java_tests}/ThreadingTest.java
    ${java_tests}/Jvm.java
    ${java_tests}/tools/DoctorTest.java
    ${java_tests}/tools/ViewerTest.java
    ${java_tests}/tools/ToolsTest.java
  INCLUDE_JARS tidewell_gamepad_jar "${JUNIT_CONSOLE_JAR}")

# The host's natives under the file names of the table's Windows target for
# this processor, so that the loader's Windows way (a per-user cache) can be
# tried here with os.name set to Windows.
tidewell_target_for(windows "${CMAKE_SYSTEM_PROCESSOR}" windows_folder)
set(windows_rules "${CMAKE_CURRENT_BINARY_DIR}/windows-rules")
set(windows_rules_jar "${CMAKE_CURRENT_BINARY_DIR}/windows-rules.jar")
get_target_property(sdl3_location SDL3::SDL3-shared LOCATION)
file(REAL_PATH "${sdl3_location}" sdl3_file)
file(WRITE "${windows_rules}/native/${windows_folder}/libraries.txt" "SDL3.dll\ntidewell_gamepad.dll\n")
configure_file("${TIDEWELL_TARGETS_TABLE}" "${windows_rules}/native/targets.txt" COPYONLY)
add_custom_command(OUTPUT "${windows_rules_jar}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${sdl3_file}" "${windows_rules}/native/${windows_folder}/SDL3.dll"
  COMMAND "${CMAKE_COMMAND}" -E copy $<TARGET_FILE:tidewell_gamepad>
          "${windows_rules}/native/${windows_folder}/tidewell_gamepad.dll"
  COMMAND sh -c "sha256sum SDL3.dll tidewell_gamepad.dll > libraries.sha256"
  # gzip's trailer starts with the file's CRC-32, little-endian.
  COMMAND sh -c "for f in SDL3.dll tidewell_gamepad.dll; do echo \"$(gzip -c -n \"$f\" | tail -c 8 | od -An -tx4 -N4 | tr -d ' ')  $f\"; done > libraries.crc32"
  COMMAND "${Java_JAR_EXECUTABLE}" cf "${windows_rules_jar}" -C "${windows_rules}" native
  DEPENDS tidewell_gamepad "${sdl3_file}" "${CMAKE_CURRENT_LIST_FILE}"
  WORKING_DIRECTORY "${windows_rules}/native/${windows_folder}"
  VERBATIM)
add_custom_target(windows_rules_jar ALL DEPENDS "${windows_rules_jar}")

set(JVM_WARNINGS "WARNING in native method;FATAL ERROR in native method;WARNING: JNI;WARNING: A restricted method")
get_target_property(tests_jar jvm_tests JAR_FILE)
get_target_property(library_jar tidewell_gamepad_jar JAR_FILE)
get_target_property(declarations_jar desktop_gamepads_declarations JAR_FILE)

# Runs the JUnit suite on one JVM. JAVA is the command that starts it (an
# emulator, a chroot or a display can stand in front of java), NATIVES the
# directory of the natives the loader's tests load by name and by path (with
# their libraries.txt), OPTIONS more JVM options, TIMEOUT its seconds (300
# unless given), WITHOUT_CHECK_JNI for a suite that draws windows (AWT's own
# natives trip -Xcheck:jni); the remaining arguments go to the console
# launcher.
function(add_jvm_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WITHOUT_CHECK_JNI" "NATIVES;TIMEOUT" "JAVA;OPTIONS")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  set(check_jni -Xcheck:jni)
  if(arg_WITHOUT_CHECK_JNI)
    set(check_jni "")
  endif()
  add_test(NAME ${name}
    COMMAND ${arg_JAVA} ${check_jni} --enable-native-access=ALL-UNNAMED ${arg_OPTIONS}
            "-Djava.library.path=${arg_NATIVES}" "-Dtest.natives=${arg_NATIVES}"
            "-Dtest.jar=${library_jar}" "-Dtest.declarations.jar=${declarations_jar}"
            "-Dtest.tests.jar=${tests_jar}"
            "-Dtest.windows.rules.jar=${windows_rules_jar}" "-Dtest.windows.folder=${windows_folder}"
            -jar "${JUNIT_CONSOLE_JAR}" --disable-banner --fail-if-no-tests
            --class-path "${tests_jar}:${library_jar}" --scan-class-path ${arg_UNPARSED_ARGUMENTS})
  set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION "${JVM_WARNINGS}"
                       TIMEOUT ${arg_TIMEOUT})
endfunction()

# `java -jar` alone, as a user runs it: the manifest enables native access, the
# library comes out of the jar, and nothing is printed but the records.
function(add_jar_run_test name)
  add_test(NAME ${name} COMMAND ${ARGN} -jar "${library_jar}" monitor)
  set_tests_properties(${name} PROPERTIES
    PASS_REGULAR_EXPRESSION "KIND_REMOVED id="
    FAIL_REGULAR_EXPRESSION "WARNING;Exception;Error"
    TIMEOUT 120)
endfunction()
