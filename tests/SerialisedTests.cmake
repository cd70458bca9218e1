# Read by ctest after the discovered test lists: tests that share something
# outside their process run one at a time. Each test folder that holds such
# tests reads this file; the lists of the other folders are empty there.
#
# A Launchpad is found by its port name, so every app, MIDI host or emulated
# device in the JACK graph meets every other: two of these tests side by side
# would send their LED frames to each other's emulated device. The headless
# app's tests find its ports by name too ("tonvaro:out_L", "VQ-48 Midi In"),
# which a second app in the graph would share.
set(launchpad_tests "^(LaunchPadDeviceTest|WindowRun|TAVMidiThreadsTest|HeadlessJack|HeadlessJackMidi)\\.")
# Windows on the test display: a window test reads back the pixels its
# window shows, which another test's window mapped over it would hide.
set(display_tests "^(WindowRun\\.|Window[./]|Lv2PanelUiTest\\.)")
foreach(test_name IN LISTS tonvaro_tests_TESTS tonvaro_threads_tests_TESTS tonvaro_sg_tests_TESTS
                           tonvaro_lv2_tests_TESTS)
  set(locks "")
  if(test_name MATCHES "${launchpad_tests}")
    list(APPEND locks launchpad_ports)
  endif()
  if(test_name MATCHES "${display_tests}")
    list(APPEND locks test_display)
  endif()
  if(locks)
    set_tests_properties("${test_name}" PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
endforeach()
