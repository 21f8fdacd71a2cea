# The layering the folders promise, checked on the sources: run with
#   cmake -DSOURCE_DIR=<repo> -P check_layers.cmake
# Each rule names the files that break it, so a move that breaks the layers fails here first.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
set(faults)

foreach(file IN LISTS sources)
  file(READ ${SOURCE_DIR}/${file} text)
  # The core and the tools never include the desktop library.
  if(NOT file MATCHES "^src/(ui|app)/" AND text MATCHES "#include \"ui/")
    list(APPEND faults "${file}: a file outside src/ui/ includes a file under src/ui/")
  endif()
  # Only the serial links talk to the serial-port class.
  if(text MATCHES "#include <QSerialPort" AND NOT file MATCHES "^src/device/(SerialPort|TerminalPort)\\.")
    list(APPEND faults "${file}: includes QSerialPort outside the serial ports' own files")
  endif()
  # Only the page host finds the page host.
  if(text MATCHES "qobject_cast<CConfigView" AND NOT file STREQUAL "src/ui/shell/ConfigView.cpp")
    list(APPEND faults "${file}: looks for the page host by casting")
  endif()
  # The device blocks' lengths are written once, in their catalogue (500, the limits block,
  # is also a coefficient and a coordinate, so only the two that mean nothing else are checked).
  if(NOT file STREQUAL "src/device/DeviceBlocks.h")
    string(REGEX REPLACE "//[^\n]*" "" code "${text}")
    if(code MATCHES "[^0-9x.](1308|512)[^0-9.]")
      list(APPEND faults "${file}: a device block length written outside src/device/DeviceBlocks.h")
    endif()
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n" message)
  message(FATAL_ERROR "Layering broken:\n${message}")
endif()
message(STATUS "Layers hold in ${SOURCE_DIR}")
