# Run by `cmake --install` before any file is installed: lists the folders
# under the prefix that this install is about to make (each destination and
# the folders above it that do not exist yet), one a line, in
# ${tonvaro_folder_list}. An install over an earlier one keeps the earlier
# list, which holds the folders that install made.
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
if(EXISTS "${prefix}/${tonvaro_first_install_marker}")
  return()
endif()
set(made "")
foreach(folder IN LISTS tonvaro_folders)
  while(NOT folder STREQUAL "")
    if(NOT EXISTS "${prefix}/${folder}")
      list(APPEND made "${CMAKE_INSTALL_PREFIX}/${folder}")
    endif()
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" lines)
if(NOT lines STREQUAL "")
  string(APPEND lines "\n")
endif()
file(WRITE "${tonvaro_folder_list}" "${lines}")
