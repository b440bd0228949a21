# The host build's lanes for the windows-x86_64 natives: their native tests
# under Wine, the export and import checks among them. No JVM for Windows can
# be had here: the loader's Windows way is tested on the host's JDKs with the
# Windows rules (tag windows-rules).

# Wine itself now and then dies after a test program has passed and returned;
# a failed test gets two more runs.
set(lane_ctest_options --repeat until-pass:3)
