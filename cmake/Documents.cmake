# The documents that come with the program: the four profession guides and suck.txt, opened in the
# text editor, and stats.htm, opened in the browser (app/reference_screens.cpp). Text documents
# are Windows-1252 with CR LF line ends, as Notepad and the players' editors expect. They lie
# beside the program in the build tree, in share/quillmark when installed (cmake/Install.cmake)
# and beside quillmark.exe in the Windows zip and installer (cmake/windows.cmake).
set(QUILLMARK_DOCUMENTS guidec.txt guidemage.txt guidement.txt guidearc.txt suck.txt stats.htm)
set(QUILLMARK_DOCUMENTS_DIR "${PROJECT_SOURCE_DIR}/dist/documents" CACHE PATH
  "Folder holding the documents that come with the program (guidec.txt, suck.txt, stats.htm, ...)")

# The documents of QUILLMARK_DOCUMENTS_DIR, as full paths; a publisher's folder may leave some out.
set(QUILLMARK_DOCUMENT_FILES)
foreach(document IN LISTS QUILLMARK_DOCUMENTS)
  if(EXISTS ${QUILLMARK_DOCUMENTS_DIR}/${document})
    list(APPEND QUILLMARK_DOCUMENT_FILES ${QUILLMARK_DOCUMENTS_DIR}/${document})
  endif()
endforeach()

# Copies the documents beside `target` in the build tree (wherever its program lands), so that a
# program run from there finds them as an installed one does. Each build compares and copies only
# what changed.
function(quillmark_documents_beside target)
  add_custom_target(${target}_documents ALL
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUILLMARK_DOCUMENT_FILES}
      $<TARGET_FILE_DIR:${target}>
    COMMENT "Documents beside ${target}" VERBATIM)
  add_dependencies(${target}_documents ${target})
endfunction()
