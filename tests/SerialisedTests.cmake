# Read by ctest after the discovered test lists: tests that share something
# outside their process run one at a time.
#
# A Launchpad is found by its port name, so every app, MIDI host or emulated
# device in the JACK graph meets every other: two of these tests side by side
# would send their LED frames to each other's emulated device.
set(launchpad_tests "^(LaunchPadDeviceTest|WindowRun|TAVMidiThreadsTest)\\.")
foreach(test_name IN LISTS tonvaro_tests_TESTS tonvaro_threads_tests_TESTS)
  if(test_name MATCHES "${launchpad_tests}")
    set_tests_properties("${test_name}" PROPERTIES RESOURCE_LOCK launchpad_ports)
  endif()
endforeach()
