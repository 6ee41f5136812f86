# The Windows build: cross-compiled on Linux with MinGW-w64 (cmake/mingw-w64-x86_64.cmake) against
# the Qt that scripts/build-qt-windows.sh makes, its programs run under Wine. Included by the top
# CMakeLists.txt after Qt is found; does nothing for other platforms.
if(NOT WIN32)
  return()
endif()

# The MinGW runtime that every program here needs beside it (or on the search path).
set(QUILLMARK_MINGW_DLLS "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
  endif()
  list(APPEND QUILLMARK_MINGW_DLLS "${path}")
endforeach()

# Where the Qt DLLs and plugins are.
get_filename_component(QUILLMARK_QT_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)
set(QUILLMARK_QT_BIN "${QUILLMARK_QT_PREFIX}/bin")

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  # Programs built here (the tests, and the programs gtest_discover_tests lists) run through
  # wine-run, which finds the DLLs through WINEPATH and keeps Wine quiet. It uses $WINEPREFIX when
  # set, else a prefix of this build folder's own.
  find_program(QUILLMARK_WINE NAMES wine wine64 wine-stable)
  if(QUILLMARK_WINE)
    set(wine_path "${QUILLMARK_QT_BIN}")
    foreach(dll IN LISTS QUILLMARK_MINGW_DLLS)
      get_filename_component(dir "${dll}" DIRECTORY)
      list(APPEND wine_path "${dir}")
    endforeach()
    list(REMOVE_DUPLICATES wine_path)
    set(windows_path "")
    foreach(dir IN LISTS wine_path)
      string(REPLACE "/" "\\" dir "Z:${dir}")
      string(APPEND windows_path "${dir};")
    endforeach()
    # The shell script quotes each value in single quotes; none of these paths holds one.
    set(QUILLMARK_WINEPATH "${windows_path}")
    set(QUILLMARK_DEFAULT_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                       WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-run")
  endif()
endif()

# GoogleTest, built from Debian's sources (package googletest) with this build's compiler.
macro(quillmark_windows_gtest)
  set(QUILLMARK_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built with the project for Windows")
  if(NOT EXISTS "${QUILLMARK_GTEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest sources in ${QUILLMARK_GTEST_SOURCE_DIR} (package googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${QUILLMARK_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endmacro()

# The release: dist/quillmark-<version>-windows-x64.zip (cmake/windows-deploy.cmake), with the
# documents that come with the program beside it.
include(${CMAKE_CURRENT_LIST_DIR}/Documents.cmake)
find_program(QUILLMARK_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump)
find_program(QUILLMARK_STRIP NAMES x86_64-w64-mingw32-strip strip)
set(QUILLMARK_DIST_DIR "${CMAKE_SOURCE_DIR}/dist" CACHE PATH "Where the Windows release is written")
add_custom_target(windows_zip
  COMMAND ${CMAKE_COMMAND}
    -DEXE=$<TARGET_FILE:quillmark>
    -DQT_PREFIX=${QUILLMARK_QT_PREFIX}
    "-DMINGW_DLLS=${QUILLMARK_MINGW_DLLS}"
    -DOBJDUMP=${QUILLMARK_OBJDUMP}
    -DSTRIP=${QUILLMARK_STRIP}
    -DREADME=${CMAKE_CURRENT_LIST_DIR}/windows-readme.txt
    "-DDOCUMENTS=${QUILLMARK_DOCUMENT_FILES}"
    -DVERSION=${PROJECT_VERSION}
    -DDIST=${QUILLMARK_DIST_DIR}
    -P ${CMAKE_CURRENT_LIST_DIR}/windows-deploy.cmake
  DEPENDS quillmark ${QUILLMARK_DOCUMENT_FILES}
  VERBATIM)

