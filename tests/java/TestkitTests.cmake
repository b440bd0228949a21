# The test kit's own tests: the kit on the library, a game's way (its jar and
# the library's on the class path, JUnit from Debian), under -Xcheck:jni, on
# this build's natives and SDL and on the jar's own (SDL 3.4); the class that
# runs in JUnit's parallel mode, ten runs in a row; the kit's javadoc. Beside
# them, the monitor's script as its --record wrote it, which the monitor must
# write again.
file(GLOB_RECURSE kit_test_sources CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
     "${CMAKE_CURRENT_LIST_DIR}/net/quillmarsh/Tidewell/gamepad/testkit/*.java")
add_jar(testkit_tests
  SOURCES ${kit_test_sources}
  RESOURCES NAMESPACE net/quillmarsh/Tidewell/gamepad/testkit
            net/quillmarsh/Tidewell/gamepad/testkit/pretend-road.session
  INCLUDE_JARS tidewell_gamepad_testkit tidewell_gamepad_jar "${JUNIT_CONSOLE_JAR}")
get_target_property(testkit_tests_jar testkit_tests JAR_FILE)
set(kit_class_path "${testkit_tests_jar}:${TIDEWELL_TESTKIT_JAR}:${library_jar}")
set(kit_junit "-Dtest.jar=${library_jar}" -jar "${JUNIT_CONSOLE_JAR}" --disable-banner --fail-if-no-tests --class-path "${kit_class_path}")
set(kit_java "${Java_JAVA_EXECUTABLE}" -Xcheck:jni --enable-native-access=ALL-UNNAMED ${host_library} ${kit_junit})

add_test(NAME testkit_tests
  COMMAND ${kit_java} --scan-class-path "${testkit_tests_jar}" --exclude-tag parallel)
add_test(NAME testkit_tests_jar_natives
  COMMAND "${Java_JAVA_EXECUTABLE}" -Xcheck:jni --enable-native-access=ALL-UNNAMED ${kit_junit}
          --scan-class-path "${testkit_tests_jar}" --exclude-tag parallel)
set_tests_properties(testkit_tests testkit_tests_jar_natives PROPERTIES
                     FAIL_REGULAR_EXPRESSION "${JVM_WARNINGS}" TIMEOUT 180)

# One SDL a process: the kit's tests lock it, so that the parallel mode runs
# them one at a time and the others beside them. Ten runs, each a new JVM.
add_test(NAME testkit_parallel_mode
  COMMAND "${tests}/scripts/runs-in-a-row.sh" 10 ${kit_java} --select-class
          net.quillmarsh.Tidewell.gamepad.testkit.ParallelModeTest --include-tag parallel
          --config junit.jupiter.execution.parallel.enabled=true
          --config junit.jupiter.execution.parallel.mode.default=concurrent
          --config junit.jupiter.execution.parallel.config.strategy=fixed
          --config junit.jupiter.execution.parallel.config.fixed.parallelism=4)
set_tests_properties(testkit_parallel_mode PROPERTIES PASS_REGULAR_EXPRESSION "10/10 runs passed"
                     FAIL_REGULAR_EXPRESSION "${JVM_WARNINGS}" TIMEOUT 240)

add_test(NAME testkit_javadoc_is_clean COMMAND ${TIDEWELL_TESTKIT_JAVADOC_COMMAND})
set_tests_properties(testkit_javadoc_is_clean PROPERTIES FAIL_REGULAR_EXPRESSION "warning;error" TIMEOUT 120)
