# The layering of the two programs, checked on every build (cmake -DROOT=<source folder> -P):
# - only platform/ includes SDL, FreeType, socket or POSIX headers: src/ reaches them through
#   platform/;
# - platform/ never includes a header of src/;
# - each folder of src/ includes headers of its own folder and of the floors below it only, by
#   their folder ("model/CNation.h"); folders on one floor stay apart, config stands alone.
# tests/, bench/ and assets/ include what they need and are not checked.

cmake_minimum_required(VERSION 3.25)

# Headers that belong to SDL, FreeType, the sockets and the POSIX system interfaces.
set(system_headers
    "^SDL" "^ft2build\\.h$" "^freetype/" "^FT_[A-Z0-9_]+_H$"
    "^sys/" "^unistd\\.h$" "^pthread\\.h$" "^dirent\\.h$" "^fcntl\\.h$" "^poll\\.h$" "^spawn\\.h$"
    "^strings\\.h$" "^dlfcn\\.h$" "^termios\\.h$" "^sched\\.h$" "^semaphore\\.h$" "^pwd\\.h$" "^grp\\.h$"
    "^libgen\\.h$" "^syslog\\.h$" "^glob\\.h$" "^fnmatch\\.h$" "^aio\\.h$" "^mqueue\\.h$" "^utime\\.h$"
    "^netdb\\.h$" "^ifaddrs\\.h$" "^netinet/" "^arpa/" "^net/")

# The include targets of a file: what stands between the brackets or quotes, or a macro name.
# Targets in quotes that name a file of the source tree are kept apart from the others.
function(include_targets file system_out own_out)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  set(system)
  set(own)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"]?)([^>\" \t]+)")
      continue()
    endif()
    set(target "${CMAKE_MATCH_2}")
    if(CMAKE_MATCH_1 STREQUAL "\"" AND (EXISTS "${ROOT}/${target}" OR EXISTS "${ROOT}/src/${target}")
       AND NOT IS_DIRECTORY "${ROOT}/src/${target}")
      list(APPEND own "${target}")
    else()
      list(APPEND system "${target}")
    endif()
  endforeach()
  set(${system_out} "${system}" PARENT_SCOPE)
  set(${own_out} "${own}" PARENT_SCOPE)
endfunction()

# The floors of src/, bottom to top. A higher floor reaches a lower one by including it; a lower
# one reaches a higher one only through a port it declares itself.
set(floor_runtime 0)
set(floor_net 1)
set(floor_model 2)
set(floor_link 3)
set(floor_widgets 3)
set(floor_panels 4)
set(floor_screen 5)
set(floor_map 6)
set(floor_app 7)

set(faults)
file(GLOB_RECURSE src_files "${ROOT}/src/*.h" "${ROOT}/src/*.cpp")
foreach(file IN LISTS src_files)
  file(RELATIVE_PATH where "${ROOT}" "${file}")
  string(REGEX REPLACE "^src/([^/]+)/.*" "\\1" from "${where}")
  if(NOT DEFINED floor_${from} AND NOT from STREQUAL "config")
    list(APPEND faults "${where}: src/${from} has no floor in cmake/CheckLayering.cmake")
  endif()
  include_targets("${file}" targets own)
  foreach(target IN LISTS own)
    if(NOT target MATCHES "^([^/]+)/")
      continue()
    endif()
    set(to "${CMAKE_MATCH_1}")
    if(NOT IS_DIRECTORY "${ROOT}/src/${to}")
      continue()  # platform/, assets/
    endif()
    if(to STREQUAL from)
      continue()
    endif()
    if(DEFINED floor_${from} AND DEFINED floor_${to} AND floor_${to} LESS floor_${from})
      continue()
    endif()
    if(from STREQUAL "config" OR to STREQUAL "config")
      list(APPEND faults "${where} includes ${target}: config stands apart from the floors")
    else()
      list(APPEND faults "${where} includes ${target}: ${from} includes only the floors below it")
    endif()
  endforeach()
  # A quoted include that the folder-less lookup misses but the including folder holds would
  # slip past the floors.
  get_filename_component(dir "${file}" DIRECTORY)
  foreach(target IN LISTS targets)
    if(target MATCHES "\\.\\." OR (NOT target MATCHES "/" AND EXISTS "${dir}/${target}"))
      list(APPEND faults "${where} includes ${target}: name src/ headers by their folder")
    endif()
    foreach(pattern IN LISTS system_headers)
      if(target MATCHES "${pattern}")
        list(APPEND faults "${where} includes ${target}: only platform/ talks to the system")
      endif()
    endforeach()
  endforeach()
endforeach()

file(GLOB_RECURSE platform_files "${ROOT}/platform/*.h" "${ROOT}/platform/*.cpp")
foreach(file IN LISTS platform_files)
  include_targets("${file}" system targets)
  foreach(target IN LISTS targets)
    if(target MATCHES "^src/" OR EXISTS "${ROOT}/src/${target}")
      file(RELATIVE_PATH where "${ROOT}" "${file}")
      list(APPEND faults "${where} includes ${target}: platform/ never includes src/")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Layering broken:\n  ${text}")
endif()
