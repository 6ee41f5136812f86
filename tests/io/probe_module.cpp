// A module for the module loader's test, built twice: once as the program's own and once as a
// stand-in for a library planted where the loader must not look.
#include <QtGlobal>

extern "C" Q_DECL_EXPORT int quillmark_probe_module() { return QUILLMARK_PROBE_VALUE; }
