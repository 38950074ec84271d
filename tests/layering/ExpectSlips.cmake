# cmake -DCHECK=<CheckLayering.cmake> -DTREE=<tree with slips> -P ExpectSlips.cmake
execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${TREE}" -P "${CHECK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed a tree with slips:\n${out}")
endif()

set(slips
    "src/model/Low.h includes app/Top.h"            # upward
    "src/link/Side.h includes widgets/Drawn.h"      # sideways, one floor
    "src/widgets/Drawn.h includes ../model/Low.h"   # past the folder table
    "src/app/Top.cpp includes Top.h"                # folder-less
    "src/config/Cfg.h includes model/Low.h"         # config stands apart
    "src/extra/Stray.h: src/extra has no floor")
set(allowed
    "src/link/Side.h includes model/Low.h"
    "src/app/Top.h includes model/Low.h"
    "src/app/Top.h includes link/Side.h")
foreach(line IN LISTS slips)
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The check missed \"${line}\":\n${out}")
  endif()
endforeach()
foreach(line IN LISTS allowed)
  string(FIND "${out}" "${line}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "The check refused a downward include \"${line}\":\n${out}")
  endif()
endforeach()
