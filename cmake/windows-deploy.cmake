# Makes the Windows release: a folder that runs as it is (the program, the Qt and MinGW DLLs it
# needs, the platform plugin and the style, all stripped, the documents that come with the
# program, the licences with a note of where every part's source is, and a read-me), zipped. Run by the
# windows_zip target (cmake/windows.cmake) as
#   cmake -DEXE=... -DQT_PREFIX=... -DMINGW_DLLS=... -DOBJDUMP=... -DSTRIP=... -DREADME=...
#         -DDOCUMENTS=... -DLICENSES=<source>=<name in the folder>;... -DVERSION=... -DDIST=... -P windows-deploy.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var EXE QT_PREFIX MINGW_DLLS OBJDUMP STRIP README DOCUMENTS LICENSES VERSION DIST)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "windows-deploy.cmake needs -D${var}=...")
  endif()
endforeach()

set(name "quillmark-${VERSION}-windows-x64")
set(stage "${DIST}/${name}")
file(REMOVE_RECURSE "${stage}" "${DIST}/${name}.zip")
file(MAKE_DIRECTORY "${stage}/platforms" "${stage}/styles")

# Qt loads these by itself at start-up, from folders of these names beside the program.
set(plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll)

# Where a DLL the program needs can come from; anything else is Windows' own.
set(search "${QT_PREFIX}/bin")
foreach(dll IN LISTS MINGW_DLLS)
  get_filename_component(dir "${dll}" DIRECTORY)
  list(APPEND search "${dir}")
endforeach()

# Copies a file into the folder and follows the DLLs it imports.
set(done "")
function(deploy source destination)
  get_filename_component(key "${destination}" NAME)
  string(TOLOWER "${key}" key)
  list(FIND done "${key}" seen)
  if(NOT seen EQUAL -1)
    return()
  endif()
  list(APPEND done "${key}")
  set(done "${done}" PARENT_SCOPE)
  file(COPY_FILE "${source}" "${stage}/${destination}")
  execute_process(COMMAND "${OBJDUMP}" -p "${source}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${source}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
  foreach(line IN LISTS imports)
    string(REGEX REPLACE "DLL Name: " "" dll "${line}")
    string(STRIP "${dll}" dll)
    foreach(dir IN LISTS search)
      if(EXISTS "${dir}/${dll}")
        deploy("${dir}/${dll}" "${dll}")
        break()
      endif()
    endforeach()
  endforeach()
  set(done "${done}" PARENT_SCOPE)
endfunction()

deploy("${EXE}" quillmark.exe)
foreach(plugin IN LISTS plugins)
  deploy("${QT_PREFIX}/plugins/${plugin}" "${plugin}")
endforeach()

# Debug information stays behind: only what runs goes into the release.
file(GLOB_RECURSE binaries "${stage}/*.exe" "${stage}/*.dll")
foreach(binary IN LISTS binaries)
  execute_process(COMMAND "${STRIP}" --strip-unneeded "${binary}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${STRIP} failed on ${binary}")
  endif()
endforeach()

# The guides, suck.txt and stats.htm, byte for byte: they are Windows text already.
foreach(document IN LISTS DOCUMENTS)
  file(COPY "${document}" DESTINATION "${stage}")
endforeach()

# The licences and SOURCES.txt, in Windows' own line ends so that Notepad shows them as they are.
foreach(pair IN LISTS LICENSES)
  string(REGEX MATCH "^([^=]+)=(.+)$" matched "${pair}")
  if(NOT matched OR NOT EXISTS "${CMAKE_MATCH_1}")
    message(FATAL_ERROR "no licence text at ${CMAKE_MATCH_1} (for ${CMAKE_MATCH_2})")
  endif()
  set(licence_name "${CMAKE_MATCH_2}")
  file(READ "${CMAKE_MATCH_1}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${stage}/${licence_name}" "${text}")
endforeach()

# The read-me in Windows' own line ends.
file(READ "${README}" text)
string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${stage}/README.txt" "${text}")

file(GLOB_RECURSE files RELATIVE "${DIST}" "${stage}/*")
list(SORT files)
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${name}.zip" --format=zip ${files}
  WORKING_DIRECTORY "${DIST}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${DIST}/${name}.zip")
endif()
file(SIZE "${DIST}/${name}.zip" size)
math(EXPR kb "${size} / 1024")
message(STATUS "Wrote ${DIST}/${name}.zip (${kb} KB): ${files}")

# The installer beside the zip, of the same folder (dist/windows/quillmark.nsi): the lists of what
# it installs and what its uninstaller removes are made here from the folder, so that the
# uninstaller removes exactly the files installed and nothing a player saved beside them.
if(MAKENSIS)
  set(install "")
  set(remove "")
  set(folders "")
  file(GLOB_RECURSE installed RELATIVE "${stage}" "${stage}/*")
  list(SORT installed)
  set(current_dir "-")
  foreach(file IN LISTS installed)
    get_filename_component(dir "${file}" DIRECTORY)
    string(REPLACE "/" "\\" windows_file "${file}")
    if(NOT dir STREQUAL current_dir)
      string(REPLACE "/" "\\" windows_dir "${dir}")
      if(dir)
        string(APPEND install "SetOutPath \"$INSTDIR\\${windows_dir}\"\n")
        list(APPEND folders "${windows_dir}")
      else()
        string(APPEND install "SetOutPath \"$INSTDIR\"\n")
      endif()
      set(current_dir "${dir}")
    endif()
    string(APPEND install "File \"${stage}/${file}\"\n")
    string(APPEND remove "Delete \"$INSTDIR\\${windows_file}\"\n")
  endforeach()
  string(APPEND install "SetOutPath \"$INSTDIR\"\n")
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    string(APPEND remove "RMDir \"$INSTDIR\\${folder}\"\n")
  endforeach()
  set(lists "${DIST}/${name}-installer")
  file(MAKE_DIRECTORY "${lists}")
  file(WRITE "${lists}/install.nsh" "${install}")
  file(WRITE "${lists}/remove.nsh" "${remove}")
  set(setup "${DIST}/${name}-setup.exe")
  file(REMOVE "${setup}")
  execute_process(COMMAND "${MAKENSIS}" -V2 -DVERSION=${VERSION} -DVERSION_QUAD=${VERSION_QUAD}
      "-DPUBLISHER=${PUBLISHER}" "-DSTAGE=${stage}" "-DICON=${ICON}"
      "-DFILES=${lists}/install.nsh" "-DREMOVE=${lists}/remove.nsh" "-DOUTFILE=${setup}"
      "${NSIS_SCRIPT}"
    RESULT_VARIABLE failed)
  file(REMOVE_RECURSE "${lists}")
  if(failed OR NOT EXISTS "${setup}")
    message(FATAL_ERROR "makensis could not write ${setup}")
  endif()
  file(SIZE "${setup}" size)
  math(EXPR kb "${size} / 1024")
  message(STATUS "Wrote ${setup} (${kb} KB)")
endif()
