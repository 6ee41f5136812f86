# The warnings every target of this project is built with: one INTERFACE target, quillmark_warnings,
# linked into every target made after this file is included (link_libraries), the tests, the
# benchmarks and the fuzzers among them. QUILLMARK_WERROR=ON (make test, .ci/run, the presets)
# turns every warning into an error; a plain build of `make run` only shows them, so that a newer
# compiler's new warning never stops a player's build.
#
# -Wconversion without its sign part (-Wno-sign-conversion, which clang's -Wconversion includes):
# levels and list positions are int throughout, and every index into a std::array would need a
# cast that says nothing.
#
# The Qt guards make every conversion between text and bytes visible: u"..."_s, QStringLiteral or
# QLatin1StringView for a literal, and toUtf8()/toLocal8Bit() for bytes; connect() refuses a
# signal whose arguments would be narrowed on the way to the slot. A target with the property
# QUILLMARK_LITERAL_TEXT (the test programs, which compare with many literal texts) may still pass
# a string literal as a QString: QT_RESTRICTED_CAST_FROM_ASCII, which refuses every other char*.
option(QUILLMARK_WERROR "Treat compiler warnings as errors" OFF)

if(NOT TARGET quillmark_warnings)
  add_library(quillmark_warnings INTERFACE)
  target_compile_options(quillmark_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion
    $<$<BOOL:${QUILLMARK_WERROR}>:-Werror>)
  target_compile_definitions(quillmark_warnings INTERFACE
    $<IF:$<BOOL:$<TARGET_PROPERTY:QUILLMARK_LITERAL_TEXT>>,QT_RESTRICTED_CAST_FROM_ASCII,QT_NO_CAST_FROM_ASCII>
    QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endif()
link_libraries(quillmark_warnings)
