# Fails when a file of core/ or of its tests includes a header of a layer above core or declares
# one of the window classes: the score store and its arithmetic build and test without a window.
file(GLOB files ${CORE_DIR}/*.h ${CORE_DIR}/*.cpp ${CORE_TESTS_DIR}/*.h ${CORE_TESTS_DIR}/*.cpp)
set(found "")
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX
    "^#include \"(windowmodels|documents|render|rowwindow|mainwindow|component)/|^(class|struct) +(frm[A-Z]|[Vv]x[A-Z]|[A-Za-z]*Window[ ;{:])")
  foreach(line IN LISTS lines)
    string(APPEND found "\n  ${file}: ${line}")
  endforeach()
endforeach()
if(NOT files)
  message(FATAL_ERROR "no files in ${CORE_DIR}")
endif()
if(found)
  message(FATAL_ERROR "core/ reaches a window layer:${found}")
endif()
