// The module's exported entry points, the only names the library exports (exports.map). The
// start-up at load is ModuleLoad.cpp.

#include "ModuleLifecycle.h"

#define TALQO_EXPORT extern "C" __attribute__((visibility("default")))

// Adopts the host's open database handle (a data::DatabaseHandle* of the process's default
// session) and synchronises the connection parameters and the language. The first and third
// arguments are not read. Errors propagate to the host.
TALQO_EXPORT void DBSync(void * /*ignored*/, void *handle, void * /*ignored*/)
{
    talqo::module::ModuleLifecycle::dbSync(handle);
}

// Creates and shows a new deboning production query window; a nonzero modal flag returns once the
// window has closed, zero returns at once. The first argument is not read.
TALQO_EXPORT void Ex_F_ConsultaEntradaProducaoDesossa(void * /*ignored*/, unsigned char modal)
{
    talqo::module::ModuleLifecycle::openQueryWindow(modal != 0);
}

// Frees the module's windows and shared instances; the host unloads the library next.
TALQO_EXPORT void LibExit()
{
    talqo::module::ModuleLifecycle::libExit();
}
