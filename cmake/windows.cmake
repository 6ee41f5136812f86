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

# The release: dist/quillmark-<version>-windows-x64.zip and the installer
# dist/quillmark-<version>-windows-x64-setup.exe (cmake/windows-deploy.cmake), with the documents
# that come with the program beside it.
include(${CMAKE_CURRENT_LIST_DIR}/Documents.cmake)
find_program(QUILLMARK_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump)
find_program(QUILLMARK_STRIP NAMES x86_64-w64-mingw32-strip strip)
set(QUILLMARK_DIST_DIR "${CMAKE_SOURCE_DIR}/dist" CACHE PATH "Where the Windows release is written")
# The licences that ship with the release: Quillmark's own, Qt's (LGPL-3.0, built on the GPL-3.0),
# the GCC runtime's and MinGW-w64's (as Debian's packages of them give them), and SOURCES.txt, which
# names the Debian source package and version each part was built from. The Qt version is the one
# scripts/build-qt-windows.sh builds.
file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/build-qt-windows.sh qt_version_line
  REGEX "^src_version=")
string(REGEX REPLACE "^src_version=" "" QUILLMARK_QT_DEBIAN_VERSION "${qt_version_line}")
# The Debian source package that holds `file`, as "name, version v".
function(quillmark_debian_source file out)
  execute_process(COMMAND dpkg-query -S ${file} OUTPUT_VARIABLE owner ERROR_QUIET
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX REPLACE ":.*" "" owner "${owner}")
  set(source "")
  if(owner)
    execute_process(COMMAND dpkg-query -W "-f=\${source:Package}, version \${source:Version}"
      ${owner} OUTPUT_VARIABLE source ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  if(NOT source)
    set(source "unknown (${file} belongs to no Debian package here)")
  endif()
  set(${out} "${source}" PARENT_SCOPE)
endfunction()
list(GET QUILLMARK_MINGW_DLLS 0 gcc_dll)
list(GET QUILLMARK_MINGW_DLLS 2 pthread_dll)
get_filename_component(pthread_dll "${pthread_dll}" REALPATH)
quillmark_debian_source("${gcc_dll}" QUILLMARK_GCC_SOURCE)
quillmark_debian_source("${pthread_dll}" QUILLMARK_MINGW_SOURCE)
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/SOURCES.txt.in
  ${CMAKE_BINARY_DIR}/windows/SOURCES.txt @ONLY)
set(QUILLMARK_WINDOWS_LICENSES
  "${PROJECT_SOURCE_DIR}/LICENSE=licenses/Quillmark.txt"
  "/usr/share/common-licenses/LGPL-3=licenses/Qt-LGPL-3.0.txt"
  "/usr/share/common-licenses/GPL-3=licenses/GPL-3.0.txt"
  "/usr/share/doc/gcc-mingw-w64-base/copyright=licenses/GCC-runtime.txt"
  "/usr/share/doc/mingw-w64-common/copyright=licenses/MinGW-w64.txt"
  "${CMAKE_BINARY_DIR}/windows/SOURCES.txt=SOURCES.txt")

# The installer beside the zip (dist/windows/quillmark.nsi), made with makensis (package nsis),
# with the program's own icon.
find_program(QUILLMARK_MAKENSIS makensis REQUIRED)
set(QUILLMARK_WINDOWS_ICO ${CMAKE_BINARY_DIR}/windows/quillmark.ico)
set(patch 0)
if(PROJECT_VERSION_PATCH)
  set(patch ${PROJECT_VERSION_PATCH})
endif()
set(QUILLMARK_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${patch}.0")
set(QUILLMARK_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${patch},0")

# Made at the end of the top folder, when the publisher's settings (info/CMakeLists.txt) are known.
set(QUILLMARK_WINDOWS_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
function(quillmark_windows_release_target)
  add_custom_target(windows_zip
    COMMAND ${CMAKE_COMMAND}
      -DEXE=$<TARGET_FILE:quillmark>
      -DQT_PREFIX=${QUILLMARK_QT_PREFIX}
      "-DMINGW_DLLS=${QUILLMARK_MINGW_DLLS}"
      -DOBJDUMP=${QUILLMARK_OBJDUMP}
      -DSTRIP=${QUILLMARK_STRIP}
      -DREADME=${QUILLMARK_WINDOWS_CMAKE_DIR}/windows-readme.txt
      "-DDOCUMENTS=${QUILLMARK_DOCUMENT_FILES}"
      "-DLICENSES=${QUILLMARK_WINDOWS_LICENSES}"
      -DMAKENSIS=${QUILLMARK_MAKENSIS}
      -DNSIS_SCRIPT=${PROJECT_SOURCE_DIR}/dist/windows/quillmark.nsi
      -DICON=${QUILLMARK_WINDOWS_ICO}
      -DVERSION_QUAD=${QUILLMARK_VERSION_QUAD}
      "-DPUBLISHER=${QUILLMARK_MAKER_NAME}"
      -DVERSION=${PROJECT_VERSION}
      -DDIST=${QUILLMARK_DIST_DIR}
      -P ${QUILLMARK_WINDOWS_CMAKE_DIR}/windows-deploy.cmake
    DEPENDS quillmark ${QUILLMARK_DOCUMENT_FILES}
    VERBATIM)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL quillmark_windows_release_target)

# quillmark.exe's resources (dist/windows/quillmark.rc.in): the icon at 16 to 256 pixels, made
# from the window's own pictures with icotool (icoutils; 256 kept as PNG, as Windows wants it),
# the version information and the manifest. Called from app/CMakeLists.txt for the program.
enable_language(RC)
function(quillmark_windows_resources target)
  find_program(QUILLMARK_ICOTOOL icotool REQUIRED) # package icoutils
  set(out ${CMAKE_BINARY_DIR}/windows)
  set(QUILLMARK_ICO ${QUILLMARK_WINDOWS_ICO})
  set(QUILLMARK_MANIFEST ${out}/quillmark.manifest)
  set(assets ${PROJECT_SOURCE_DIR}/assets)
  add_custom_command(OUTPUT ${QUILLMARK_ICO}
    COMMAND ${QUILLMARK_ICOTOOL} -c -o ${QUILLMARK_ICO} ${assets}/icon16.png ${assets}/icon32.png
      ${assets}/icon48.png ${assets}/icon128.png --raw=${assets}/icon256.png
    DEPENDS ${assets}/icon16.png ${assets}/icon32.png ${assets}/icon48.png ${assets}/icon128.png
      ${assets}/icon256.png
    COMMENT "Making quillmark.ico" VERBATIM)
  string(REPLACE "\"" "\"\"" QUILLMARK_RC_MAKER "${QUILLMARK_MAKER_NAME}")
  configure_file(${PROJECT_SOURCE_DIR}/dist/windows/quillmark.manifest ${QUILLMARK_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/dist/windows/quillmark.rc.in ${out}/quillmark.rc @ONLY)
  set_source_files_properties(${out}/quillmark.rc PROPERTIES
    OBJECT_DEPENDS "${QUILLMARK_ICO};${QUILLMARK_MANIFEST}")
  target_sources(${target} PRIVATE ${out}/quillmark.rc)
endfunction()

# make test-windows: quillmark.exe's resources read back (scripts/check-windows-exe.sh). Deferred
# to the end of the top folder, where testing is enabled.
function(quillmark_windows_release_tests)
  if(QUILLMARK_BUILD_TESTS)
    add_test(NAME Windows.ExeResources
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-windows-exe.sh $<TARGET_FILE:quillmark>
        ${PROJECT_VERSION})
    set_tests_properties(Windows.ExeResources PROPERTIES LABELS windows)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL quillmark_windows_release_tests)
